/*
 * Draws one dot from two animated values, its fill and its scale, and repaints whenever either is
 * set.
 */
#include "security/PinDot.h"

#include <QPainter>

#include <cmath>

PinDot::PinDot(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color) {
    // Room for the grown dot, so that growing never moves its neighbours.
    const int side = int(std::ceil(diameter * largestScale));
    // 24 times 1.2 is 28.8, which is rounded up to 29.
    setFixedSize(side, side);
}

void PinDot::setFill(qreal fill) {
    m_fill = fill;
    update();
}

void PinDot::setScale(qreal scale) {
    m_scale = scale;
    update();
}

void PinDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor color = m_color;
    // The fill multiplies the colour's own alpha: 0.5 at a fill of 0.2 gives 0.1.
    color.setAlphaF(float(m_color.alphaF() * m_fill));
    painter.setBrush(color);
    const qreal size = diameter * m_scale;
    QRectF circle(0, 0, size, size);
    circle.moveCenter(QRectF(rect()).center());
    painter.drawEllipse(circle);
}
