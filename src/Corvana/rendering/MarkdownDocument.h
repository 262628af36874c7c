#pragma once

// MarkdownDocument: writes an answer's blocks into text documents. Prose
// (paragraphs, headings, rules, with their list markers and quote levels)
// goes one block after the other into a document; a table and a code block
// each fill a document of their own, which their views scroll sideways.

#include "rendering/MarkdownBlocks.h"

#include <QColor>
#include <QFont>
#include <QTextFormat>

class QPalette;
class QTextCursor;
class QTextDocument;

class MarkdownDocument {
public:
    MarkdownDocument() = delete;

    struct Look {
        QFont bodyFont;
        QColor text;
        QColor secondaryText; // block quotes
        QColor separator;     // table borders
        QColor codeBackground;
        bool dark = false;

        static Look from(const QPalette& palette, const QFont& bodyFont);
    };

    // The quote depth of a prose block, kept in its block format for the
    // view that draws the quote bars.
    static constexpr int quoteDepthProperty = QTextFormat::UserProperty + 1;
    // How far in from the text's left edge one level of quote bar is drawn.
    static constexpr int quoteIndent = 14;

    // Appends a paragraph, heading or rule at the cursor, at the end of its
    // document, after the last block (into the first when it is empty).
    static void appendProse(QTextCursor& cursor, const MarkdownBlock& block, const Look& look);
    // Cuts the document back to what it held before the block that starts
    // at position (a position appendProse's block started at).
    static void truncate(QTextDocument& document, int position);

    // The document holds only the table: its header row bold, its columns
    // aligned as the table says and as wide as their text up to a limit.
    static void writeTable(QTextDocument& document, const MarkdownBlock& block, const Look& look);
    // The document holds only the code, monospace, coloured by language.
    static void writeCode(QTextDocument& document, const MarkdownBlock& block, const Look& look);
};
