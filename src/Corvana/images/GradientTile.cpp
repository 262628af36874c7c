/*
 * Paints a gradient card with a shadow, a symbol and a title, all sized from the widget's current
 * rectangle. cardRect is the base: type size, symbol size and title width derive from it, and
 * titleFont then lowers the type size until the title fits. Nothing of this is cached, so a resize
 * or a new text takes effect at the next paint. Presses by mouse or key reach m_pressedAnimation
 * through the button's pressed and released signals.
 */
#include "images/GradientTile.h"

#include "platform/ui/ElidedText.h"
#include "platform/ui/PressedCardAnimation.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr qreal cornerRadius = 16;
// Room around the card for its shadow, which falls a little downwards.
constexpr int shadowMargin = 8;
constexpr int shadowDrop = 3;
constexpr int shadowLayers = 6;
constexpr int textMargin = 12;
constexpr int symbolTitleGap = 10;
constexpr int focusRingWidth = 3;
// Lines wrapped without a limit, to see how many a title needs.
constexpr int unlimitedLines = 1000;

bool fits(const QString& title, const QFont& font, int width) {
    const QStringList lines = ElidedText::lines(title, font, width, unlimitedLines);
    const QFontMetrics metrics(font);
    // The line count alone is not enough: a single word can be wider than the tile, so each line's
    // width is checked too.
    return lines.size() <= GradientTile::maximumTitleLines &&
           std::all_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
               return metrics.horizontalAdvance(line) <= width;
           });
}

} // namespace

GradientTile::GradientTile(const QString& title, QString symbolName, QColor startColour,
                           QColor endColour, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbolName(std::move(symbolName))
    , m_startColour(startColour)
    , m_endColour(endColour)
    , m_pressedAnimation(new PressedCardAnimation(this, pressedOpacity, pressMilliseconds)) {
    setText(title);
    // Set once from the constructor's title; a later setText changes what is drawn but not the
    // accessible name.
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The animation is the context object of both connections, so they end with it.
    connect(this, &QAbstractButton::pressed, m_pressedAnimation,
            [this] { m_pressedAnimation->setPressed(true); });
    connect(this, &QAbstractButton::released, m_pressedAnimation,
            [this] { m_pressedAnimation->setPressed(false); });
}

QFont GradientTile::titleFont(const QString& title, const QFont& full, int textWidth) {
    const int fullSize = full.pixelSize();
    // Rounded up so that the size never drops below the minimum scale: a full size of 24 gives
    // 16.8, hence 17, and the sizes tried run from 24 down to 17. The full font must have a pixel
    // size, since pixelSize() is -1 for one set in points.
    const int smallest = static_cast<int>(std::ceil(fullSize * minimumTitleScale));
    QFont font = full;
    for (int size = fullSize; size >= smallest; --size) {
        font.setPixelSize(size);
        if (fits(title, font, textWidth))
            return font;
    }
    // No size fitted. The smallest is used anyway, and paintEvent limits the title to the
    // permitted number of lines.
    font.setPixelSize(smallest);
    return font;
}

QFont GradientTile::currentTitleFont() const {
    return titleFont(text(), fullTitleFont(), titleWidth());
}

QRect GradientTile::cardRect() const {
    // The card sits higher than the middle to leave room for the dropped shadow. A 200 x 200
    // widget gives a 184 x 184 card at (8, 5), and the widest shadow ring, 8 pixels out and 3
    // down, then ends exactly at the widget's edges.
    return rect().adjusted(shadowMargin, shadowMargin - shadowDrop, -shadowMargin,
                           -shadowMargin - shadowDrop);
}

// Type and symbol grow with the tile, so that a wide window gets large tiles
// with large type.
QFont GradientTile::fullTitleFont() const {
    // A 184 pixel wide card gets 184 / 9 = 20 pixels; the clamp keeps narrow tiles readable and
    // wide ones from growing without end.
    return systemFont(std::clamp(cardRect().width() / 9, 15, 24), QFont::DemiBold);
}

int GradientTile::symbolSize() const {
    // The shorter side counts, so a wide but low tile does not get a symbol too tall for it. A 184
    // x 184 card gives 46.
    return std::clamp(std::min(cardRect().width(), cardRect().height()) / 4, 28, 64);
}

int GradientTile::titleWidth() const {
    // At least 1, so a tile narrower than its margins does not pass a zero or negative width to
    // the wrapping.
    return std::max(1, cardRect().width() - 2 * textMargin);
}

void GradientTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();

    // The soft shadow: faint rounded rings growing outwards, below the card.
    painter.setPen(Qt::NoPen);
    for (int layer = shadowLayers; layer >= 1; --layer) {
        // The rings overlap, so their faint black adds up towards the card and thins out at the
        // rim. The growth runs from 8 pixels for the outermost layer to about 1.3 for the
        // innermost.
        const qreal grow = layer * static_cast<qreal>(shadowMargin) / shadowLayers;
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(card.translated(0, shadowDrop).adjusted(-grow, -grow, grow, grow),
                                cornerRadius + grow, cornerRadius + grow);
    }

    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    gradient.setColorAt(0, m_startColour);
    gradient.setColorAt(1, m_endColour);
    painter.setBrush(gradient);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
    if (hasFocus()) {
        // The pen is centred on its path, so moving the path in by half the pen's width keeps the
        // whole ring on the card.
        const qreal inset = focusRingWidth / 2.0;
        painter.setPen(QPen(QColor(255, 255, 255, 200), focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                                cornerRadius - inset);
    }

    // Symbol and title, centred together.
    const QFont font = currentTitleFont();
    const QStringList lines = ElidedText::lines(text(), font, titleWidth(), maximumTitleLines);
    const QFontMetrics metrics(font);
    const int titleHeight = static_cast<int>(lines.size()) * metrics.lineSpacing();
    const int symbol = symbolSize();
    // Symbol, gap and title are centred on the card, not on the widget. With a 46 pixel symbol and
    // a title 48 high, the block is 104 high; on a card centred at y = 97 it starts at 45.
    const int top = qRound(card.center().y()) - (symbol + symbolTitleGap + titleHeight) / 2;
    const QPixmap icon =
        Symbols::pixmap(m_symbolName, Qt::white, QSize(symbol, symbol), devicePixelRatioF());
    painter.drawPixmap(QRect(qRound(card.center().x()) - symbol / 2, top, symbol, symbol), icon);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect titleRect(qRound(card.left()) + textMargin, top + symbol + symbolTitleGap,
                          titleWidth(), titleHeight);
    // The lines are joined with explicit breaks so that the text is drawn with the same wrapping
    // its height was measured from.
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop, lines.join(QLatin1Char('\n')));
}

// Enter and Return press the tile as Space does.
void GradientTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // animateClick emits pressed at once and released and clicked a moment later, so the press
        // animation has time to show; click() would send them all together.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
