#pragma once

// PhotoAreaView: the square photo area of the analysis screen. It shows its
// photo whole on a light grey square (the square alone while empty) with a
// widget of the screen's pinned to its top-right corner. A picture dropped on
// it (a picture file or picture data) is offered with pictureDropped(); its
// context menu offers "Paste Picture" while the clipboard holds a picture.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QMimeData;

class PhotoAreaView : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 12;
    static constexpr int cornerMargin = 12;

    explicit PhotoAreaView(QWidget* parent = nullptr);

    // The picture that mime data carries: picture data, else the first local
    // file that holds a readable picture.
    static std::optional<QImage> picture(const QMimeData* data);

    const QImage& photo() const { return m_photo; }
    bool isEmpty() const { return m_photo.isNull(); }
    void setPhoto(const QImage& photo);

    // Kept at the top-right corner, cornerMargin inside.
    void setCornerWidget(QWidget* widget);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {320, 320}; }

signals:
    void pictureDropped(const QImage& picture);
    void pastePictureRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void placeCornerWidget();

    QImage m_photo;
    QPixmap m_scaled; // the photo at the size it was last drawn
    QPointer<QWidget> m_cornerWidget;
};
