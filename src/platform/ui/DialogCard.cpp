/*
 * Paints a rounded card in the palette's base colour, and offers two static helpers for the
 * dialogs around it: one dims a backdrop, the other builds a text label.
 */
#include "platform/ui/DialogCard.h"

#include <QLabel>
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
    // The temporary painter ends with this statement, so the caller can open its own painter on
    // backdrop afterwards. Alpha 102 of 255 is 40 %.
    QPainter(&backdrop).fillRect(backdrop.rect(), QColor(0, 0, 0, 102));
}

QLabel* DialogCard::makeLabel(const QString& text, int pixelSize, bool bold, QWidget* parent,
                              const QColor& color) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    if (bold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    // With a null parent, a label that has text would open here as a window of its own.
    label->setVisible(!text.isEmpty());
    return label;
}
