#pragma once

// ElidedText: a text wrapped into a limited number of lines, the last line
// ending in an ellipsis when text is left over (a row title of at most two
// lines, for example).

#include <QFont>
#include <QString>
#include <QStringList>

class ElidedText {
public:
    // The lines of `text` wrapped at `width` pixels in `font` (at word
    // boundaries where possible), at most `maximumLines` of them. Line breaks
    // inside the text count as blanks: the result is one paragraph. An empty
    // text gives one empty line.
    static QStringList lines(const QString& text, const QFont& font, int width, int maximumLines);
};
