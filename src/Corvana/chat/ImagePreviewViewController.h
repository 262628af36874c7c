#pragma once

// ImagePreviewViewController: one picture over the whole window on a dark,
// slightly see-through background, with a close button at the top trailing
// corner and a toolbar at the bottom to copy, share or save it. A click on the
// background (outside the picture, the close button and the toolbar) or Escape
// closes it.

#include "platform/ui/ViewController.h"

#include <QImage>
#include <QRect>

class PictureView;
class QToolButton;

class ImagePreviewViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr qreal backgroundOpacity = 0.9;
    static constexpr qreal maximumWidthFraction = 0.95;
    static constexpr qreal maximumHeightFraction = 0.75;
    // The picture's centre sits this far above the window's centre.
    static constexpr int centreOffset = 30;
    static constexpr int toolbarButtonSpacing = 40;

    explicit ImagePreviewViewController(QImage image, QWidget* parent = nullptr);

    // Presents a preview of image, cross-dissolving, from the topmost presented
    // screen of from's window. Null (and nothing shown) when that window holds
    // no screen.
    static ImagePreviewViewController* open(QWidget* from, const QImage& image);

    const QImage& image() const { return m_image; }

    // Created when the view loads.
    PictureView* imageView() const { return m_imageView; }
    QToolButton* closeButton() const { return m_closeButton; }
    QWidget* bottomToolbar() const { return m_bottomToolbar; }
    QToolButton* copyImageButton() const { return m_copyImageButton; }
    QToolButton* shareImageButton() const { return m_shareImageButton; }
    QToolButton* saveImageButton() const { return m_saveImageButton; }

    // Where the picture is shown in a preview of the given size: its natural
    // size, scaled down to fit the allowed share of the window when larger.
    static QRect imageRect(QSize pictureSize, QSize windowSize);

    void backgroundTapped(QPoint position);
    void closeTapped();
    void copyImageTapped();
    void shareImageTapped();
    void saveImageTapped();
    // The end of a save: confirms it, or reports the failure.
    void imageSaved(bool saved);

protected:
    void viewDidLoad() override;
    bool cancelRequested() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QToolButton* makeToolbarButton(const QString& symbolName, const QString& title);
    void placeViews();

    const QImage m_image;
    PictureView* m_imageView = nullptr;
    QToolButton* m_closeButton = nullptr;
    QWidget* m_bottomToolbar = nullptr;
    QToolButton* m_copyImageButton = nullptr;
    QToolButton* m_shareImageButton = nullptr;
    QToolButton* m_saveImageButton = nullptr;
    bool m_backgroundPressed = false;
};
