/*
 * Paints a search row directly, without child widgets. configure() stores the texts and the match
 * range, and both heightForWidth() and paintEvent() pass them through layOutLine() at the same
 * text width. The measured row and the painted one therefore wrap alike, including the extra width
 * of the bold match.
 */
#include "library/SearchResultCell.h"

#include "platform/SystemColors.h"
#include "platform/ui/SystemFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 10;
constexpr int lineGap = 3;
constexpr qreal cornerRadius = 10;

QFont titleFont() {
    return systemFont(SearchResultCell::titlePixelSize, QFont::DemiBold);
}

QFont lineFont() {
    return systemFont(SearchResultCell::linePixelSize, QFont::Normal);
}

int textWidth(int cellWidth) {
    return std::max(1, cellWidth - 2 * horizontalPadding);
}

} // namespace

SearchResultCell::SearchResultCell(QWidget* parent)
    : CollectionViewCell(parent) {
    // Makes Qt repaint the row when the mouse enters or leaves.
    setAttribute(Qt::WA_Hover);
}

void SearchResultCell::configure(const QString& title, const QString& line, qsizetype matchStart,
                                 qsizetype matchLength) {
    m_title = title;
    m_line = line;
    m_matchStart = matchStart;
    m_matchLength = matchLength;
    // Both calls are needed: the new text may change the row's height, and it must be repainted
    // even if the size stays the same.
    updateGeometry();
    update();
}

void SearchResultCell::prepareForReuse() {
    configure({}, {}, 0, 0);
}

int SearchResultCell::layOutLine(QTextLayout& layout, int width) const {
    QTextCharFormat match;
    match.setFontWeight(QFont::Bold);
    QColor accent = SystemColors::blue();
    accent.setAlphaF(0.22F);
    match.setBackground(accent);
    layout.setText(m_line);
    layout.setFont(lineFont());
    // The range counts from the start of m_line, and formats must be set before the layout begins
    // because bold text affects wrapping.
    layout.setFormats({{static_cast<int>(m_matchStart), static_cast<int>(m_matchLength), match}});
    QTextOption option;
    // Breaks inside a word when it is wider than the row, such as a long path.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    qreal y = 0;
    for (; count < maximumLineCount; ++count) {
        // An invalid line means the text is used up; text beyond the third line gets no line and
        // is not drawn.
        QTextLine next = layout.createLine();
        if (!next.isValid())
            break;
        next.setLineWidth(width);
        next.setPosition(QPointF(0, y));
        y += next.height();
    }
    layout.endLayout();
    return std::max(count, 1);
}

// With line spacings of 20 for the title and 18 for the text, two lines give 10 + 20 + 3 + 36 + 10
// = 79.
int SearchResultCell::heightForWidth(int width) const {
    QTextLayout layout;
    const int lines = layOutLine(layout, textWidth(width));
    return verticalPadding + QFontMetrics(titleFont()).lineSpacing() + lineGap +
           lines * QFontMetrics(lineFont()).lineSpacing() + verticalPadding;
}

QSize SearchResultCell::sizeHint() const {
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

void SearchResultCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hairline between rows is as long as the text.
    paintRowBackground(painter, cornerRadius, horizontalPadding);

    const QColor text = palette().color(QPalette::WindowText);
    const int width = textWidth(this->width());
    const QFontMetrics titleMetrics(titleFont());
    painter.setPen(text);
    painter.setFont(titleFont());
    // drawText() takes the baseline at this point, hence the added ascent.
    painter.drawText(QPoint(horizontalPadding, verticalPadding + titleMetrics.ascent()),
                     titleMetrics.elidedText(m_title, Qt::ElideRight, width));

    QTextLayout layout;
    layOutLine(layout, width);
    QColor secondary = text;
    secondary.setAlphaF(0.75F);
    // The layout draws with this pen, so the match shares the softer colour and stands out by
    // weight and background.
    painter.setPen(secondary);
    layout.draw(&painter,
                QPointF(horizontalPadding, verticalPadding + titleMetrics.lineSpacing() + lineGap));
}
