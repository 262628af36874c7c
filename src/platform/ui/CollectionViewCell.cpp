/*
 * Keeps a list row's pressed and selected flags and paints the background that follows from them.
 * A setter returns early when nothing changes; otherwise it asks for a repaint, setHighlighted()
 * through the virtual highlightChanged(), and paintRowBackground() reads the flags again.
 */
#include "platform/ui/CollectionViewCell.h"

#include "platform/SystemColors.h"

#include <QPainter>

CollectionViewCell::CollectionViewCell(QWidget* parent)
    : QWidget(parent) {}

void CollectionViewCell::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    highlightChanged();
}

void CollectionViewCell::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void CollectionViewCell::paintRowBackground(QPainter& painter, qreal cornerRadius,
                                            int inset) const {
    const QColor text = palette().color(QPalette::WindowText);
    QColor fill;
    if (isSelected()) {
        fill = SystemColors::blue();
        fill.setAlphaF(isHighlighted() ? 0.24F : 0.16F);
    } else if (isHighlighted() || underMouse()) {
        fill = text;
        fill.setAlphaF(isHighlighted() ? 0.12F : 0.05F);
    }
    // The fill stays invalid for an idle row, which therefore gets the hairline instead of a tint.
    if (fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        return;
    }
    QColor hairline = text;
    hairline.setAlphaF(0.1F);
    painter.setPen(QPen(hairline, 0));
    // Centres the line in the last pixel row: a height of 44 gives y = 43.5.
    const qreal y = height() - 0.5;
    painter.drawLine(QPointF(inset, y), QPointF(width() - inset, y));
}
