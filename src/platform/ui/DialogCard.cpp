#include "platform/ui/DialogCard.h"

#include <QPainter>
#include <QPainterPath>

void DialogCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, palette().base());
}

void DialogCard::paintDimming(QWidget& backdrop) {
    QPainter(&backdrop).fillRect(backdrop.rect(), QColor(0, 0, 0, 102));
}
