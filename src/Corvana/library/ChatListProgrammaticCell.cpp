/*
 * Lays out a list row by hand: a title over an optional subtitle, with a chevron at the right
 * edge. The full title is kept apart from the label, which holds only the lines that fit, so each
 * new width breaks the text afresh. The height reported to the list and the placing of the labels
 * share the same helpers for text width and title height, which keeps them in step. The labels
 * draw themselves over the background painted by the cell.
 */
#include "library/ChatListProgrammaticCell.h"
#include "platform/SystemColors.h"

#include "platform/ui/ElidedText.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 12;
constexpr int lineGap = 3;
constexpr int chevronSize = 14;
constexpr int chevronGap = 12;
constexpr qreal cornerRadius = 10;

} // namespace

ChatListProgrammaticCell::ChatListProgrammaticCell(QWidget* parent)
    : CollectionViewCell(parent)
    , m_titleLabel(new QLabel(this))
    , m_subtitleLabel(new QLabel(this))
    , m_chevron(new QLabel(this)) {
    // Makes Qt repaint the cell when the mouse enters or leaves, which a background that follows
    // the mouse depends on.
    setAttribute(Qt::WA_Hover);
    // Titles are the user's own text: never read as markup.
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(systemFont(titlePixelSize, QFont::Medium));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_subtitleLabel->setObjectName(QStringLiteral("subtitleLabel"));
    m_subtitleLabel->setTextFormat(Qt::PlainText);
    m_subtitleLabel->setFont(systemFont(subtitlePixelSize, QFont::Normal));
    QPalette subtitlePalette = m_subtitleLabel->palette();
    // Which of the two roles a label draws with depends on its parent's background.
    subtitlePalette.setColor(QPalette::WindowText, SystemColors::grey());
    subtitlePalette.setColor(QPalette::Text, SystemColors::grey());
    m_subtitleLabel->setPalette(subtitlePalette);
    // Starts hidden, so a cell that has not been configured yet reserves no height for a subtitle.
    m_subtitleLabel->hide();
    m_chevron->setObjectName(QStringLiteral("disclosureIndicator"));
    m_chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), SystemColors::grey(),
                                         QSize(chevronSize, chevronSize),
                                         qApp->devicePixelRatio()));
    // Clicks go through the labels to the list, which reports the row.
    for (QLabel* label : {m_titleLabel, m_subtitleLabel, m_chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChatListProgrammaticCell::configure(const QString& title, const QString& subtitle) {
    m_title = title;
    m_subtitleLabel->setText(subtitle);
    m_subtitleLabel->setVisible(!subtitle.isEmpty());
    // Called directly because a reused cell may keep its size and then gets no resize event. The
    // title and the subtitle's visibility must be set before this and before the new height is
    // announced.
    placeContents();
    updateGeometry();
}

void ChatListProgrammaticCell::prepareForReuse() {
    configure({}, {});
}

int ChatListProgrammaticCell::textWidth(int cellWidth) const {
    // At a width of 320 this leaves 320 - 32 - 14 - 12 = 262 for the text. The floor of 1 keeps
    // the width positive in a cell too narrow for its margins.
    return std::max(1, cellWidth - 2 * horizontalPadding - chevronSize - chevronGap);
}

int ChatListProgrammaticCell::titleHeight(int cellWidth) const {
    const QFont& titleFont = m_titleLabel->font();
    const auto lines = static_cast<int>(
        ElidedText::lines(m_title, titleFont, textWidth(cellWidth), maximumTitleLines).size());
    return lines * QFontMetrics(titleFont).lineSpacing();
}

int ChatListProgrammaticCell::heightForWidth(int width) const {
    int height = verticalPadding + titleHeight(width) + verticalPadding;
    // Asks isHidden() and not isVisible(), which would also be false while the list itself is not
    // on screen. With two title lines of 20 and a subtitle line of 16, the height is 12 + 40 + 12
    // + 3 + 16 = 83.
    if (!m_subtitleLabel->isHidden())
        height += lineGap + QFontMetrics(m_subtitleLabel->font()).lineSpacing();
    return height;
}

QSize ChatListProgrammaticCell::sizeHint() const {
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

void ChatListProgrammaticCell::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    placeContents();
}

void ChatListProgrammaticCell::placeContents() {
    const int available = textWidth(width());
    // The text is already broken into lines and elided, so the label only has to honour the line
    // breaks.
    m_titleLabel->setText(
        ElidedText::lines(m_title, m_titleLabel->font(), available, maximumTitleLines)
            .join(QLatin1Char('\n')));
    // The bottom edge includes the top padding: a title 40 high ends at 52, and the subtitle
    // starts at 55.
    const int titleBottom = verticalPadding + titleHeight(width());
    m_titleLabel->setGeometry(horizontalPadding, verticalPadding, available,
                              titleBottom - verticalPadding);
    m_subtitleLabel->setGeometry(horizontalPadding, titleBottom + lineGap, available,
                                 QFontMetrics(m_subtitleLabel->font()).lineSpacing());
    m_chevron->setGeometry(width() - horizontalPadding - chevronSize, (height() - chevronSize) / 2,
                           chevronSize, chevronSize);
}

void ChatListProgrammaticCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hairline between rows is as long as the text.
    paintRowBackground(painter, cornerRadius, horizontalPadding);
}
