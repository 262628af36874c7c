#pragma once

// InlineMarkdown: the styled form of a paragraph's, heading's or table
// cell's source. Inline code is set aside first and comes back untouched in
// a monospace font on a light background; the rest has its formulas made
// readable, then links and bold styled as in every answer, then italics,
// underscore bold, strikethrough and backslash escapes.

#include "rendering/StyledText.h"

#include <QColor>
#include <QString>

class InlineMarkdown {
public:
    InlineMarkdown() = delete;

    // The looks the styling needs besides the base attributes.
    struct Look {
        TextAttributes base;
        QColor codeBackground;
    };

    static StyledText styled(const QString& source, const Look& look);
};
