/*
 * Draws one photo fitted into a rounded square and turns drops and the menu choice into signals.
 * It never takes a dropped or pasted picture as its own photo: that changes only through
 * setPhoto(). Drops and the clipboard check share picture(), so both accept the same content.
 * Painting keeps a scaled copy in m_scaled and rebuilds it when the size in device pixels changes.
 */
#include "images/PhotoAreaView.h"

#include "platform/Localizable.h"
#include "platform/ui/PhotoPicker.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {
const QColor emptyColour(0xE5, 0xE5, 0xEA); // light grey
} // namespace

PhotoAreaView::PhotoAreaView(QWidget* parent)
    : QWidget(parent) {
    setAcceptDrops(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

std::optional<QImage> PhotoAreaView::picture(const QMimeData* data) {
    if (!data)
        return std::nullopt;
    // Picture data that does not convert to an image falls through to the URLs.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    // Entries that are remote, unreadable or not pictures are skipped: a text file followed by a
    // PNG gives the PNG.
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        if (const std::optional<QByteArray> bytes = PhotoPicker::readImage(url.toLocalFile())) {
            const QImage image = QImage::fromData(*bytes);
            if (!image.isNull())
                return image;
        }
    }
    return std::nullopt;
}

void PhotoAreaView::setPhoto(const QImage& photo) {
    m_photo = photo;
    // paintEvent() compares sizes only, so without this a new photo of the same proportions would
    // still show the old pixels.
    m_scaled = QPixmap();
    update();
}

void PhotoAreaView::setCornerWidget(QWidget* widget) {
    m_cornerWidget = widget;
    // setParent() hides the widget, hence the show() at the end. The area owns the widget from
    // here on.
    widget->setParent(this);
    placeCornerWidget();
    widget->show();
}

void PhotoAreaView::placeCornerWidget() {
    // Resizes can come before a corner widget is set or after it was deleted.
    if (!m_cornerWidget)
        return;
    // A widget of fixed size may hint at less than it takes.
    const QSize size = m_cornerWidget->sizeHint().expandedTo(m_cornerWidget->minimumSize());
    // In an area 320 wide, a widget 32 wide starts at 320 - 12 - 32 = 276.
    m_cornerWidget->setGeometry(width() - cornerMargin - size.width(), cornerMargin, size.width(),
                                size.height());
    m_cornerWidget->raise();
}

void PhotoAreaView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCornerWidget();
}

void PhotoAreaView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(square, emptyColour);
    if (m_photo.isNull())
        return;
    // Counted in device pixels: a 4000 x 3000 photo in a 320 x 320 area at ratio 2 gives 640 x
    // 480. The minimum of 1 x 1 keeps a very thin photo from being scaled to nothing.
    const QSize wanted =
        m_photo.size().scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio).expandedTo({1, 1});
    if (m_scaled.size() != wanted) {
        m_scaled = QPixmap::fromImage(
            m_photo.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(devicePixelRatioF());
    }
    // Back in widget units, that 640 x 480 copy is 320 x 240 and is drawn 40 below the top edge.
    const QSizeF shown = m_scaled.deviceIndependentSize();
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2,
                        shown.width(), shown.height());
    // Keeps the photo's corners inside the rounded square.
    painter.setClipPath(square);
    painter.drawPixmap(target, m_scaled, QRectF(m_scaled.rect()));
}

void PhotoAreaView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* paste = menu.addAction(Localizable::tr("Paste Picture"), this,
                                    &PhotoAreaView::pastePictureRequested);
    // The clipboard picture is decoded just to learn whether there is one; the signal carries no
    // picture.
    paste->setEnabled(picture(QGuiApplication::clipboard()->mimeData()).has_value());
    menu.exec(event->globalPos());
}

void PhotoAreaView::dragEnterEvent(QDragEnterEvent* event) {
    // The drop itself checks the content; here the kind of data is enough.
    if (event->mimeData()->hasImage() || event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void PhotoAreaView::dropEvent(QDropEvent* event) {
    const std::optional<QImage> dropped = picture(event->mimeData());
    // Files of another kind get past dragEnterEvent() and end here without a signal.
    if (!dropped)
        return;
    event->acceptProposedAction();
    emit pictureDropped(*dropped);
}
