/*
 * Paints a symbol, a word and a group of dots side by side in one widget. The timer calls step(),
 * which gives the symbol a new target scale and lights the next dot; m_symbolAnimation then moves
 * m_symbolScale towards that target, and each change asks for a repaint. sizeHint() and
 * paintEvent() add up the same widths, so a change to one needs the same change in the other.
 */
#include "chat/ThinkingIndicator.h"
#include "platform/SystemColors.h"

#include "platform/Localizable.h"
#include "platform/ui/Symbols.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
const PulsingDots::Style thinkingDotsStyle{.diameter = 6,
                                           .spacing = 6,
                                           .activeScale = 1.3,
                                           .inactiveOpacity = 0.3,
                                           .color = SystemColors::purple()};
constexpr int symbolSize = 18;
constexpr int textPixelSize = 14;
constexpr qreal symbolToText = 6;
constexpr qreal textToDots = 8;
constexpr qreal padding = 4;
} // namespace

ThinkingIndicator::ThinkingIndicator(QWidget* parent)
    : QWidget(parent)
    , m_dots(thinkingDotsStyle, this)
    , m_text(Localizable::tr("Thinking")) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(stepIntervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ThinkingIndicator::step);
    connect(&m_dots, &PulsingDots::changed, this, qOverload<>(&QWidget::update));
    // Shorter than the timer's interval (300 ms against 350), so a pulse normally ends before the
    // next step.
    m_symbolAnimation.setDuration(symbolAnimationMilliseconds);
    m_symbolAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    // The animation only yields progress from 0 to 1; the real range is in m_symbolScaleFrom and
    // m_symbolScaleTo, which step() sets anew. Halfway from 1.0 to 1.15 the scale is 1.075.
    m_symbolAnimation.setStartValue(0.0);
    m_symbolAnimation.setEndValue(1.0);
    connect(&m_symbolAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& progress) {
                m_symbolScale = std::lerp(m_symbolScaleFrom, m_symbolScaleTo, progress.toReal());
                update();
            });
}

void ThinkingIndicator::startAnimating() {
    // Resets first, so that a restart also begins at normal size; the first step comes one
    // interval later.
    stopAnimating();
    m_timer.start();
}

void ThinkingIndicator::stopAnimating() {
    m_timer.stop();
    // Stopped before the scale is set, or a later value would overwrite it.
    m_symbolAnimation.stop();
    m_symbolEnlarged = false;
    m_symbolScale = 1.0;
    m_dots.reset();
    update();
}

void ThinkingIndicator::step() {
    m_symbolEnlarged = !m_symbolEnlarged;
    // start() does nothing on a running animation, hence the stop. The new range begins at the
    // present scale, so an interrupted pulse does not jump, and it must be set before start(),
    // whose first values already use it.
    m_symbolAnimation.stop();
    m_symbolScaleFrom = m_symbolScale;
    m_symbolScaleTo = m_symbolEnlarged ? enlargedSymbolScale : 1.0;
    m_symbolAnimation.start();
    m_dots.lightNextDot();
}

QFont ThinkingIndicator::textFont() const {
    QFont font = this->font();
    font.setPixelSize(textPixelSize);
    font.setWeight(QFont::Medium);
    return font;
}

// The symbol's box leaves room for its enlarged size, so that the text beside
// it does not move while it pulses.
QSizeF ThinkingIndicator::symbolBox() const {
    // 18 * 1.15 = 20.7 on each side.
    const qreal side = symbolSize * enlargedSymbolScale;
    return {side, side};
}

QSize ThinkingIndicator::sizeHint() const {
    const QFontMetricsF metrics(textFont());
    const QSizeF dots = m_dots.size();
    const qreal width = symbolBox().width() + symbolToText + metrics.horizontalAdvance(m_text) +
                        textToDots + dots.width();
    const qreal height = std::max({symbolBox().height(), metrics.height(), dots.height()});
    return {int(std::ceil(width + 2 * padding)), int(std::ceil(height + 2 * padding))};
}

void ThinkingIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal centreY = height() / 2.0;
    qreal x = padding;

    const QSizeF box = symbolBox();
    // Rendered for the enlarged size, so that the pulse stays sharp.
    const QPixmap symbol =
        Symbols::pixmap(QStringLiteral("brain"), SystemColors::purple(),
                        QSize(symbolSize, symbolSize), devicePixelRatioF() * enlargedSymbolScale);
    painter.save();
    // Moving the origin to the middle of the box before scaling makes the symbol grow about its
    // own centre; restore() then keeps the scale off the text and dots.
    painter.translate(x + box.width() / 2, centreY);
    painter.scale(m_symbolScale, m_symbolScale);
    painter.drawPixmap(QRectF(-symbolSize / 2.0, -symbolSize / 2.0, symbolSize, symbolSize), symbol,
                       QRectF(symbol.rect()));
    painter.restore();
    x += box.width() + symbolToText;

    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(SystemColors::purple());
    // The point is the baseline's: with an ascent of 13 and a descent of 3 it lies 5 below the
    // middle, and the text reaches 8 to either side.
    painter.drawText(QPointF(x, centreY + (metrics.ascent() - metrics.descent()) / 2), m_text);
    x += metrics.horizontalAdvance(m_text) + textToDots;

    m_dots.paint(painter, {x, centreY - m_dots.size().height() / 2});
}

void ThinkingIndicator::changeEvent(QEvent* event) {
    // The pixel size and weight are fixed, but another family still changes the text's width.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
