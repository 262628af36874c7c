/*
 * Turns parsed blocks into the content of QTextDocuments. Prose is appended at a cursor: a block
 * format first sets indent and spacing, then the marker and the styled inline text go in. Tables
 * and code blocks clear their document and refill it inside one edit block, after fonts, widths or
 * tab stops have been worked out. Nothing is kept between calls except what lies in the document
 * itself, so whether a prose block is the first is read back from it, and cutting it back with
 * truncate lets appendProse carry on from there.
 */
#include "rendering/MarkdownDocument.h"

#include "rendering/InlineMarkdown.h"
#include "rendering/SyntaxHighlighter.h"
#include "rendering/UtilityFunctions.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace {

constexpr int listIndent = 22;
constexpr int paragraphSpacing = 8;
constexpr int tightListSpacing = 2;
constexpr int headingSpacing = 12;
constexpr int tableCellPadding = 6;
constexpr qreal widestTableColumn = 320;

// How much larger than the application's font the body text is drawn (the
// reader's chosen text size): headings and code keep their proportion to it.
qreal bodyScale(const QFont& bodyFont) {
    const QFont normal = QGuiApplication::font();
    // Qt reports -1 for the unit a font was not sized in, so each unit is tried only when both
    // fonts have it. Body 15 px against normal 12 px gives 1.25; with mixed units no ratio can be
    // formed and 1.0 leaves the sizes alone.
    if (bodyFont.pixelSize() > 0 && normal.pixelSize() > 0)
        return qreal(bodyFont.pixelSize()) / normal.pixelSize();
    if (bodyFont.pointSizeF() > 0 && normal.pointSizeF() > 0)
        return bodyFont.pointSizeF() / normal.pointSizeF();
    return 1.0;
}

// A single "#" is the largest; the others as every answer sizes them.
int headingPixelSize(int level, const QFont& bodyFont) {
    const int normal = level == 1 ? 24 : UtilityFunctions::headingPixelSize(level);
    // Level 1 at a scale of 1.25 gives 24 * 1.25 = 30 pixels.
    return int(std::lround(normal * bodyScale(bodyFont)));
}

QFont codeFont(const QFont& bodyFont) {
    QFont monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const qreal scale = bodyScale(bodyFont);
    // The fixed font is scaled in the unit it came with. Rounding a small pixel size could reach
    // 0, which QFont refuses, hence the floor of 1.
    if (monospace.pixelSize() > 0)
        monospace.setPixelSize(std::max(1, int(std::lround(monospace.pixelSize() * scale))));
    else if (monospace.pointSizeF() > 0)
        monospace.setPointSizeF(monospace.pointSizeF() * scale);
    return monospace;
}

InlineMarkdown::Look inlineLook(const MarkdownDocument::Look& look, const QColor& color) {
    return {{look.bodyFont, color}, look.codeBackground};
}

StyledText proseText(const MarkdownBlock& block, const MarkdownDocument::Look& look) {
    const QColor color = block.quoteDepth > 0 ? look.secondaryText : look.text;
    // A rule is ordinary text, a row of 15 horizontal line characters, so proseFormat indents and
    // spaces it like a paragraph.
    if (block.kind == MarkdownBlock::Kind::Rule)
        return StyledText(QString(15, QChar(0x2500)), {look.bodyFont, color});
    StyledText styled = InlineMarkdown::styled(block.text, inlineLook(look, color));
    if (block.kind == MarkdownBlock::Kind::Heading) {
        // The string replaces itself with keptFrom at 0, so each run keeps its own link, colour
        // and family, and just weight and size are set over it. Without keptFrom the whole heading
        // would take on the attributes of its first character.
        styled.rewrite(
            {{0, styled.string().size(), styled.string(),
              AttributeChange{.bold = true,
                              .pixelSize = headingPixelSize(block.headingLevel, look.bodyFont)},
              styled.string().size(), 0}});
    }
    return styled;
}

// Lists and quotes indent their blocks; an item's first block starts with
// its marker, hanging to the left of the text.
QTextBlockFormat proseFormat(const MarkdownBlock& block, const MarkdownDocument::Look& look,
                             bool first) {
    QTextBlockFormat format;
    // A block two list items deep inside one quote gets 2 * 22 + 1 * 14 = 58.
    const qreal left =
        block.listDepth * listIndent + block.quoteDepth * MarkdownDocument::quoteIndent;
    format.setLeftMargin(left);
    if (!block.listMarker.isEmpty()) {
        // The negative indent pulls the first line left by the marker's width, so the text after
        // it lines up with the wrapped lines. It is capped at the left margin to keep the marker
        // inside the document: with a margin of 22, a marker 15 wide starts at 7, while one 30
        // wide starts at 0 and pushes its first line's text 8 past the wrapped lines.
        const qreal marker =
            QFontMetricsF(look.bodyFont).horizontalAdvance(block.listMarker + u' ');
        format.setTextIndent(-std::min(marker, left));
    }
    // The heading test comes first, so a heading inside a tight list still gets the heading's
    // space.
    int top = paragraphSpacing;
    if (block.kind == MarkdownBlock::Kind::Heading)
        top = headingSpacing;
    else if (block.inTightList && block.listDepth > 0)
        top = tightListSpacing;
    format.setTopMargin(first ? 0 : top);
    // Left unset outside quotes; intProperty then reads as 0, which is the right depth.
    if (block.quoteDepth > 0)
        format.setProperty(MarkdownDocument::quoteDepthProperty, block.quoteDepth);
    return format;
}

qreal naturalWidth(const StyledText& cell) {
    qreal widest = 0;
    for (const StyledText::Run& run : cell.runs()) {
        const QFontMetricsF metrics(run.attributes.font);
        for (const QString& line : cell.string().sliced(run.start, run.length).split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

} // namespace

MarkdownDocument::Look MarkdownDocument::Look::from(const QPalette& palette,
                                                    const QFont& bodyFont) {
    // Lightness runs from 0 to 255, so the middle decides. The result picks the code background
    // here and the token colours in writeCode.
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    QColor secondary = palette.color(QPalette::WindowText);
    secondary.setAlphaF(0.6f);
    QColor separator = secondary;
    // This replaces the 0.6 taken over from secondary; the two alphas are not multiplied.
    separator.setAlphaF(0.25f);
    return {bodyFont,
            palette.color(QPalette::WindowText),
            secondary,
            separator,
            dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 15),
            dark};
}

void MarkdownDocument::appendProse(QTextCursor& cursor, const MarkdownBlock& block,
                                   const Look& look) {
    // Must be asked before anything is inserted. An empty QTextDocument already has one block,
    // which the first prose block takes over; inserting another would leave a blank line on top.
    // Later blocks start with an empty character format so that they do not inherit the look of
    // the text before them.
    const bool first = cursor.document()->isEmpty();
    const QTextBlockFormat format = proseFormat(block, look, first);
    if (first)
        cursor.setBlockFormat(format);
    else
        cursor.insertBlock(format, QTextCharFormat());
    if (!block.listMarker.isEmpty()) {
        QTextCharFormat marker;
        marker.setFont(look.bodyFont);
        marker.setForeground(block.quoteDepth > 0 ? look.secondaryText : look.text);
        cursor.insertText(block.listMarker + u' ', marker);
    }
    // Breaks inside the block stay within one paragraph, so its margins and quote depth cover all
    // its lines and its start position marks the whole of it for truncate.
    proseText(block, look).insertAt(cursor, StyledText::LineBreaks::WithinParagraph);
}

void MarkdownDocument::truncate(QTextDocument& document, int position) {
    // The first block has no break before it to select. Clearing also drops its block format, and
    // appendProse then treats the document as new.
    if (position <= 0) {
        document.clear();
        return;
    }
    // With "abc" and "de" as blocks, the second starts at 4; selecting from 3 to the end removes
    // the break and "de". If the break stayed, an empty paragraph would remain and the next block
    // would go below it.
    QTextCursor cursor(&document);
    cursor.setPosition(position - 1); // the break before the block goes too
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void MarkdownDocument::writeTable(QTextDocument& document, const MarkdownBlock& block,
                                  const Look& look) {
    document.clear();
    const MarkdownBlock::Table& table = block.table;
    const int columns = int(table.alignments.size());
    if (columns == 0 || table.rows.isEmpty())
        return;
    // All cells are styled and measured before the table is made, because the column widths are
    // part of the format that insertTable takes.
    QList<QList<StyledText>> cells;
    QList<qreal> widths(columns, 0);
    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        QList<StyledText>& styledRow = cells.emplace_back();
        for (int column = 0; column < columns; ++column) {
            // The alignments fix the number of columns: value() gives an empty string where a row
            // is too short, and surplus cells are not read.
            const QString source = table.rows[row].value(column);
            StyledText cell = InlineMarkdown::styled(source, inlineLook(look, look.text));
            if (row == 0)
                cell.rewrite({{0, cell.string().size(), cell.string(),
                               AttributeChange{.bold = true}, cell.string().size(), 0}});
            // Measured after the header's bold is set, since bold glyphs can be wider.
            widths[column] = std::max(widths[column], naturalWidth(cell));
            styledRow.append(std::move(cell));
        }
    }
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(look.separator);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(tableCellPadding);
    format.setCellSpacing(0);
    format.setHeaderRowCount(1);
    // Text 100.4 wide gives 101 + 12 + 2 = 115; text 500 wide is cut to the limit and gives 320 +
    // 12 + 2 = 334.
    QList<QTextLength> constraints;
    // A column's width holds its cells' padding and a border.
    for (const qreal width : widths)
        constraints.append(
            QTextLength(QTextLength::FixedLength,
                        std::ceil(std::min(width, widestTableColumn)) + 2 * tableCellPadding + 2));
    format.setColumnWidthConstraints(constraints);
    // Cells wrap within their columns; the table is as wide as they are.
    QTextOption wrapping = document.defaultTextOption();
    // Breaking inside a word is the fallback for one longer than its column, such as a URL, which
    // could not wrap otherwise.
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(wrapping);
    QTextCursor cursor(&document);
    cursor.beginEditBlock(); // one layout for the whole table
    QTextTable* textTable = cursor.insertTable(int(cells.size()), columns, format);
    for (int row = 0; row < cells.size(); ++row) {
        for (int column = 0; column < columns; ++column) {
            QTextCursor cellCursor = textTable->cellAt(row, column).firstCursorPosition();
            QTextBlockFormat alignment;
            alignment.setAlignment(table.alignments[column]);
            // A new cell holds one empty block. The text's line breaks stay within that block, so
            // this alignment reaches all of the cell's lines.
            cellCursor.setBlockFormat(alignment);
            cells[row][column].insertAt(cellCursor, StyledText::LineBreaks::WithinParagraph);
        }
    }
    cursor.endEditBlock();
}

void MarkdownDocument::writeCode(QTextDocument& document, const MarkdownBlock& block,
                                 const Look& look) {
    document.clear();
    const QString& code = block.text;
    const QFont monospace = codeFont(look.bodyFont);
    QTextOption option = document.defaultTextOption();
    // A tab stop is four spaces of the code font, so it follows the scaled size.
    option.setTabStopDistance(QFontMetricsF(monospace).horizontalAdvance(u' ') * 4);
    document.setDefaultTextOption(option);
    QTextCharFormat plain;
    plain.setFont(monospace);
    plain.setForeground(look.text);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    const SyntaxHighlighter* highlighter = SyntaxHighlighter::forLanguage(block.language);
    qsizetype written = 0;
    // Inserts the code from written up to end and moves written there, so gaps between tokens are
    // filled and nothing is inserted twice. Tokens must come in order without overlap, or the
    // slice length would turn negative. For "int x;" with a token at 0 of length 3, the calls
    // insert nothing, then "int" coloured, then " x;" plain.
    const auto write = [&](qsizetype end, const QTextCharFormat& format) {
        cursor.insertText(code.sliced(written, end - written), format);
        written = end;
    };
    if (highlighter) {
        for (const SyntaxHighlighter::Token& token : highlighter->tokens(code)) {
            write(token.start, plain);
            QTextCharFormat coloured = plain;
            coloured.setForeground(SyntaxHighlighter::color(token.kind, look.dark));
            write(token.start + token.length, coloured);
        }
    }
    // Writes what follows the last token, or the whole code when the language has no highlighter.
    write(code.size(), plain);
    cursor.endEditBlock();
}
