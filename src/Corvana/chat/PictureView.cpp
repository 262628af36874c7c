/*
 * Paints one picture centred in the widget with rounded corners and turns a left click into a
 * signal. Painting goes through scaledPixmap, which rescales only when the needed size changes.
 */
#include "chat/PictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PictureView::PictureView(QImage image, ContentMode mode, int cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_mode(mode)
    , m_cornerRadius(cornerRadius) {}

QPixmap PictureView::scaledPixmap(QSize logicalSize) {
    // Works in device pixels to stay sharp: a 100 x 100 view at ratio 2 needs 200 x 200.
    const QSize target = logicalSize * devicePixelRatioF();
    const Qt::AspectRatioMode aspect =
        m_mode == ContentMode::AspectFill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    // A 400 x 200 picture in a 100 x 100 target becomes 200 x 100 when filling and 100 x 50 when
    // fitting.
    const QSize wanted = m_image.size().scaled(target, aspect);
    // Size is enough as the cache key, since nothing replaces the image after construction.
    if (m_scaled.isNull() || m_scaled.size() != wanted) {
        m_scaled = QPixmap::fromImage(
            m_image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    return m_scaled;
}

void PictureView::paintEvent(QPaintEvent*) {
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QPixmap pixmap = scaledPixmap(size());
    const QSizeF shown = pixmap.deviceIndependentSize();
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2,
                        shown.width(), shown.height());
    // The corners are rounded where the picture actually is: the whole view
    // when it is filled, the picture's own rectangle when it is fitted.
    const QRectF visible = target.intersected(QRectF(rect()));
    QPainterPath clip;
    clip.addRoundedRect(visible, m_cornerRadius, m_cornerRadius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(clip);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    // Other buttons are passed on to the parent widget.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the view cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit tapped();
        return;
    }
    event->ignore();
}
