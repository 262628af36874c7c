/*
 * Draws and sizes the rows of the history list: entry cards with a thumbnail beside their text,
 * and section titles. configure() fills a card with the entry's texts and image url and empties
 * the picture, which arrives later through setThumbnail(). Height and placement both rest on
 * textWidth(), so the height a card reports for a width matches the geometry layoutCard() gives
 * its labels. Reuse drops the url and the picture, so a pooled card no longer answers for its old
 * entry.
 */
#include "images/HistoryCell.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int padding = 12;
constexpr int thumbnailGap = 12;
constexpr int styleGap = 4;
constexpr qreal thumbnailCornerRadius = 8;

} // namespace

// RoundedImageView -------------------------------------------------------------

RoundedImageView::RoundedImageView(qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius) {}

void RoundedImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

// The clip is set before anything is drawn, so the grey and the picture both get the rounded
// corners. The grey goes down first and stays visible wherever the picture does not reach.
void RoundedImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.setClipPath(frame);
    painter.fillRect(rect(), QColor(0xE5, 0xE5, 0xEA)); // light grey
    if (m_image.isNull())
        return;
    // Only the proportions of the picture count here: 160 x 80 in an 80 x 80 view becomes 80 x 40,
    // drawn at (0, 20).
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                       fitted);
    painter.drawImage(target, m_image);
}

// HistoryCell ------------------------------------------------------------------

HistoryCell::HistoryCell(QWidget* parent)
    : SwipeableCardCell(parent)
    , m_thumbnailImageView(new RoundedImageView(thumbnailCornerRadius, containerView()))
    , m_itemDescriptionLabel(makeTextLabel("itemDescriptionLabel", promptPixelSize, QFont::Normal))
    , m_styleLabel(makeTextLabel("styleLabel", stylePixelSize, QFont::Medium)) {
    m_thumbnailImageView->setObjectName(QStringLiteral("thumbnailImageView"));
    // Presses on the picture pass through to the card beneath it.
    m_thumbnailImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_itemDescriptionLabel->setWordWrap(true);
    QPalette stylePalette = m_styleLabel->palette();
    // Which of the two roles a label draws with depends on its parent's background.
    stylePalette.setColor(QPalette::WindowText, SystemColors::blue());
    stylePalette.setColor(QPalette::Text, SystemColors::blue());
    m_styleLabel->setPalette(stylePalette);
}

std::optional<QString> HistoryCell::styleText(const HistoryItem& item) {
    if (item.type != HistoryItemType::generated)
        return std::nullopt;
    return item.style.value_or(Localizable::tr("Photo"));
}

void HistoryCell::configure(const HistoryItem& item) {
    m_imageUrl = item.imageUrl;
    // A reused card would otherwise show the previous entry's picture until the new one is ready.
    m_thumbnailImageView->setImage({});
    m_itemDescriptionLabel->setText(item.prompt);
    const std::optional<QString> style = styleText(item);
    m_styleLabel->setText(style.value_or(QString()));
    // Visibility is settled before the layout calls below, because textHeight() counts the style
    // line only while it is not hidden.
    m_styleLabel->setVisible(style.has_value());
    layoutCard();
    updateGeometry();
}

void HistoryCell::setThumbnail(const QImage& thumbnail) {
    m_thumbnailImageView->setImage(thumbnail);
}

void HistoryCell::prepareForReuse() {
    SwipeableCardCell::prepareForReuse();
    // A thumbnail that finishes late is matched by url, so a pooled card must not keep the old
    // one.
    m_imageUrl.clear();
    m_thumbnailImageView->setImage({});
}

// Layout -----------------------------------------------------------------------

int HistoryCell::textWidth(int cellWidth) const {
    // A card 320 wide leaves 320 - 24 - 80 - 12 = 204 for text. From 116 down the result would be
    // zero or less, so it is held at 1.
    return std::max(1, cellWidth - 2 * padding - thumbnailSize - thumbnailGap);
}

int HistoryCell::textHeight(int cellWidth) const {
    const int width = textWidth(cellWidth);
    int height = m_itemDescriptionLabel->heightForWidth(width);
    // isHidden() and not isVisible(): the latter is also false while the card itself is not shown,
    // and the card is measured before that.
    if (!m_styleLabel->isHidden())
        height += styleGap + m_styleLabel->fontMetrics().height();
    return height;
}

int HistoryCell::heightForWidth(int width) const {
    // A short text still gives 12 + 80 + 12 = 104, the thumbnail with its padding.
    return padding + std::max(thumbnailSize, textHeight(width)) + padding;
}

QSize HistoryCell::sizeHint() const {
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

// Uses the card's present width. configure() calls it directly, since a new prompt can change the
// wrapped height, and so the place of the style line, without any resize.
void HistoryCell::layoutCard() {
    m_thumbnailImageView->setGeometry(padding, padding, thumbnailSize, thumbnailSize);
    const int textLeft = padding + thumbnailSize + thumbnailGap;
    const int width = textWidth(this->width());
    const int promptHeight = m_itemDescriptionLabel->heightForWidth(width);
    m_itemDescriptionLabel->setGeometry(textLeft, padding, width, promptHeight);
    m_styleLabel->setGeometry(textLeft, padding + promptHeight + styleGap, width,
                              m_styleLabel->fontMetrics().height());
}

// HistorySectionHeaderCell -----------------------------------------------------

HistorySectionHeaderCell::HistorySectionHeaderCell(QWidget* parent)
    : CollectionViewCell(parent)
    , m_titleLabel(new QLabel(this)) {
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(systemFont(titlePixelSize, QFont::DemiBold));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(m_titleLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

void HistorySectionHeaderCell::setTitle(const QString& title) {
    m_titleLabel->setText(title);
}
