#pragma once

// PictureView: a picture drawn into a rounded rectangle, either filling it
// (cropped) or fitting inside it, that reports a click as tapped(). The scaled
// rendering is kept between paints, so that scrolling past large pictures
// stays cheap.

#include <QImage>
#include <QPixmap>
#include <QWidget>

class PictureView : public QWidget {
    Q_OBJECT

public:
    enum class ContentMode { AspectFill, AspectFit };

    PictureView(QImage image, ContentMode mode, int cornerRadius, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap scaledPixmap(QSize logicalSize);

    QImage m_image;
    ContentMode m_mode;
    int m_cornerRadius;
    QPixmap m_scaled;
};
