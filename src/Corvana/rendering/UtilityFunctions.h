#pragma once

// UtilityFunctions: stateless operations on answer text: formulas rewritten
// with Unicode symbols, the styled display text (links, bold, headings,
// rules) and the plain text read aloud.

#include "rendering/StyledText.h"

#include <QColor>
#include <QString>

class UtilityFunctions {
public:
    UtilityFunctions() = delete;

    // LaTeX-style formulas made readable: delimiters dropped, fractions and
    // roots in parentheses, symbols, superscripts and subscripts as Unicode.
    static QString convertLatexToReadableText(const QString& text);

    // The answer as displayed: formulas made readable, then markdown links,
    // bold text, headings (levels 2 to 6) and rules styled, in textColor and
    // the application font.
    static StyledText formattedAttributedText(const QString& text, const QColor& textColor);

    // Two of its steps on a styled text whose formulas are already readable:
    // markdown links become their labels, linked in system blue and
    // underlined; "**bold**" loses its markers in the bold body font.
    static void styleLinks(StyledText& styled);
    static void styleBold(StyledText& styled, const QFont& bodyFont);
    // A heading's bold size by level (2 to 6), and a link's look.
    static int headingPixelSize(int level);
    static AttributeChange linkLook(const QUrl& url);

    // The answer as read aloud: formulas made readable, markup removed.
    static QString plainTextForSpeech(const QString& text);
};
