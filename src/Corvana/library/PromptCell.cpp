/*
 * Builds a cell from a painted card with three labels on it and works out its height from the
 * wrapped title. configure() stores the entry, then refreshes icons, positions and size hint.
 * Measuring and placing share textWidth() and the same line breaking, so the height reported to
 * the list matches what placeContents() lays out. The card keeps no state of its own: it reads
 * hover, press and selection from the cell while painting, so a state change has to repaint the
 * card.
 */
#include "library/PromptCell.h"

#include "platform/SystemColors.h"
#include "platform/ui/ElidedText.h"
#include "platform/ui/PressedCardAnimation.h"
#include "platform/ui/Symbols.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 14;
constexpr int iconGap = 12;
constexpr int chevronSize = 14;
constexpr int chevronGap = 12;
constexpr int minimumCardHeight = 56;
constexpr int selectionRingWidth = 2;

const QColor orange(0xFF, 0x95, 0x00);

// The card: the secondary surface with rounded corners. Its look follows the
// cell's state (under the mouse, keyboard selection).
class CardView : public QWidget {
public:
    // Stores the reference without reading through it, because this runs while the cell is still
    // being constructed.
    explicit CardView(const CollectionViewCell& cell, QWidget* parent)
        : QWidget(parent)
        , m_cell(cell) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::AlternateBase);
        // A pressed card drops the hover tint, leaving the press animation as its feedback.
        if (m_cell.underMouse() && !m_cell.isHighlighted()) {
            // A touch of the text colour reads as "lighter" on dark and "darker" on light.
            QColor tint = palette().color(QPalette::WindowText);
            // Mixes 95% card colour with 5% text colour per channel: a fill of 0.10 under a text
            // colour of 1.0 becomes 0.145.
            fill = QColor::fromRgbF(fill.redF() * 0.95F + tint.redF() * 0.05F,
                                    fill.greenF() * 0.95F + tint.greenF() * 0.05F,
                                    fill.blueF() * 0.95F + tint.blueF() * 0.05F);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(card, PromptCell::cornerRadius, PromptCell::cornerRadius);
        if (m_cell.isSelected()) {
            // A pen is centred on its path, so insetting by half its width (1 of 2 pixels) keeps
            // the whole ring inside the widget. The radius shrinks equally, to 11, so the ring's
            // outer edge keeps the card's radius of 12.
            const qreal inset = selectionRingWidth / 2.0;
            painter.setPen(QPen(SystemColors::blue(), selectionRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                    PromptCell::cornerRadius - inset,
                                    PromptCell::cornerRadius - inset);
        }
    }

private:
    const CollectionViewCell& m_cell;
};

QColor tertiaryLabelColour(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.3F);
    return colour;
}

} // namespace

// Members are initialised in declaration order, so the container must stay declared ahead of the
// labels and the animation that take it.
PromptCell::PromptCell(QWidget* parent)
    : CollectionViewCell(parent)
    , m_containerView(new CardView(*this, this))
    , m_iconImageView(new QLabel(m_containerView))
    , m_titleLabel(new QLabel(m_containerView))
    , m_chevronImageView(new QLabel(m_containerView))
    , m_pressedAnimation(new PressedCardAnimation(m_containerView)) {
    // With this attribute Qt repaints the cell when the mouse enters or leaves, which the hover
    // tint relies on.
    setAttribute(Qt::WA_Hover);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_chevronImageView->setObjectName(QStringLiteral("chevronImageView"));
    // Markup characters in a title are shown as typed.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = QApplication::font();
    font.setPixelSize(titlePixelSize);
    font.setWeight(QFont::Medium);
    m_titleLabel->setFont(font);
    // Clicks go through the card to the list, which reports the row.
    m_containerView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Draws the first icons here, since configure() skips them when the flag equals its initial
    // false.
    updateIcons();
}

void PromptCell::configure(const QString& title, bool hasBlank) {
    m_title = title;
    if (m_hasBlank != hasBlank) {
        m_hasBlank = hasBlank;
        updateIcons();
    }
    // A new title may come without a resize, so the contents are placed here as well;
    // updateGeometry() then makes the layout ask for the height again.
    placeContents();
    updateGeometry();
}

void PromptCell::updateIcons() {
    // The application-wide ratio is the highest of the connected screens.
    const qreal ratio = qApp->devicePixelRatio();
    m_iconImageView->setPixmap(m_hasBlank ? Symbols::pixmap(QStringLiteral("text.cursor"), orange,
                                                            QSize(iconSize, iconSize), ratio)
                                          : Symbols::pixmap(QStringLiteral("bubble.left.fill"),
                                                            SystemColors::blue(),
                                                            QSize(iconSize, iconSize), ratio));
    m_chevronImageView->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"),
                                                  tertiaryLabelColour(palette()),
                                                  QSize(chevronSize, chevronSize), ratio));
}

void PromptCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    m_containerView->update();
}

void PromptCell::highlightChanged() {
    m_pressedAnimation->setPressed(isHighlighted());
    m_containerView->update();
}

// Resets the press animation and empties the title, so a reused cell shows nothing of its previous
// row.
void PromptCell::prepareForReuse() {
    m_pressedAnimation->reset();
    configure({}, false);
}

// Width left for the title between icon and chevron: a 320 pixel cell gives 320 - 32 - 22 - 12 -
// 12 - 14 = 228. The floor of 1 keeps very narrow cells from yielding zero or less.
int PromptCell::textWidth(int cellWidth) const {
    return std::max(1, cellWidth - 2 * horizontalPadding - iconSize - iconGap - chevronGap -
                           chevronSize);
}

int PromptCell::titleHeight(int cellWidth) const {
    const auto lines = static_cast<int>(
        ElidedText::lines(m_title, m_titleLabel->font(), textWidth(cellWidth), maximumTitleLines)
            .size());
    return lines * QFontMetrics(m_titleLabel->font()).lineSpacing();
}

// With a line spacing of 18, one line needs 28 + 18 = 46 and gets the minimum of 56, while two
// lines need 28 + 36 = 64.
int PromptCell::heightForWidth(int width) const {
    return std::max(minimumCardHeight, 2 * verticalPadding + titleHeight(width));
}

QSize PromptCell::sizeHint() const {
    // Measures for at least 320 pixels, so a cell that has no real width yet does not wrap its
    // title at a tiny one.
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

void PromptCell::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    placeContents();
}

// The palette changes with the light or dark look: the chevron follows the text colour.
void PromptCell::changeEvent(QEvent* event) {
    CollectionViewCell::changeEvent(event);
    // The chevron's colour is fixed in its pixmap, so it has to be drawn again.
    if (event->type() == QEvent::PaletteChange)
        updateIcons();
}

void PromptCell::placeContents() {
    m_containerView->setGeometry(rect());
    const int available = textWidth(width());
    // Joins the lines with explicit breaks, so the label shows the same lines that titleHeight()
    // counted.
    m_titleLabel->setText(
        ElidedText::lines(m_title, m_titleLabel->font(), available, maximumTitleLines)
            .join(QLatin1Char('\n')));
    // Everything is centred on this line: in a 64 pixel cell with a 36 pixel title, the title
    // starts at 32 - 18 = 14, exactly the vertical padding.
    const int middle = height() / 2;
    m_iconImageView->setGeometry(horizontalPadding, middle - iconSize / 2, iconSize, iconSize);
    const int titleLeft = horizontalPadding + iconSize + iconGap;
    const int titleHeightNow = titleHeight(width());
    m_titleLabel->setGeometry(titleLeft, middle - titleHeightNow / 2, available, titleHeightNow);
    m_chevronImageView->setGeometry(width() - horizontalPadding - chevronSize,
                                    middle - chevronSize / 2, chevronSize, chevronSize);
}
