/*
 * Fills the widget's whole area with one rounded rectangle and repaints it when the colour
 * changes.
 */
#include "chat/BubbleView.h"

#include <QPainter>
#include <QPainterPath>

BubbleView::BubbleView(QColor color, int cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_cornerRadius(cornerRadius) {}

void BubbleView::setColor(const QColor& color) {
    // Setting the same colour again returns here, which saves a needless repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void BubbleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, m_color);
}
