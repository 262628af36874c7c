#pragma once

// GeneratedPictureView: the square picture area of the generation screen. It
// starts with a placeholder (a photo symbol and a line of text) and shows a
// generated picture once there is one, cross-dissolving to it; a round share
// button sits in its top trailing corner while a picture is shown.

#include <QImage>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

class GeneratedPictureView : public QWidget {
    Q_OBJECT

public:
    static constexpr int dissolveMilliseconds = 300;
    static constexpr int shareButtonSide = 44;

    explicit GeneratedPictureView(QWidget* parent = nullptr);

    // The picture shown (the one being dissolved to, during a change).
    const std::optional<QImage>& picture() const { return m_picture; }
    // Dissolves to picture; finished runs once the transition has ended.
    void showPicture(const QImage& picture, std::function<void()> finished);

    QToolButton* shareButton() const { return m_shareButton; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintContent(QPainter& painter, const std::optional<QImage>& picture) const;

    std::optional<QImage> m_picture;
    std::optional<QImage> m_previousPicture;
    qreal m_dissolve = 1.0;
    QVariantAnimation m_dissolveAnimation;
    std::function<void()> m_dissolveFinished;
    QToolButton* m_shareButton;
};
