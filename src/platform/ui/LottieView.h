#pragma once

// LottieView: plays a Lottie (JSON) animation with rlottie, looping at the
// animation's own frame rate and fitted into the view with its aspect ratio
// kept, centred. Frames are rendered at the view's device pixel size, only
// while the view is visible; the current frame is drawn on every paint, so a
// view that never runs its timer (an offscreen picture) still shows one.

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace rlottie {
class Animation;
}

class LottieView : public QWidget {
    Q_OBJECT

public:
    explicit LottieView(QWidget* parent = nullptr);
    ~LottieView() override;

    // Loads the animation kept at path (a file or a ":/" resource) and shows
    // its first frame; false, with a console line, when it cannot be read.
    bool setAnimation(const QString& path);
    bool hasAnimation() const { return m_animation != nullptr; }

    // Loops the animation while the view is visible, until stop().
    void play();
    void stop();
    bool isPlaying() const { return m_playing; }

    int frameCount() const;
    double frameRate() const;
    int currentFrame() const { return m_frame; }
    // Shows frame (wrapped into the animation's frames) without playing.
    void setCurrentFrame(int frame);

    // frame rendered to fit an image of pixelSize, transparent around it.
    QImage renderFrame(int frame, QSize pixelSize) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();
    void updateTimer();

    std::unique_ptr<rlottie::Animation> m_animation;
    QTimer m_timer;
    int m_frame = 0;
    bool m_playing = false;
    // The last frame drawn, kept while neither frame nor size changes.
    QImage m_rendered;
    int m_renderedFrame = -1;
};
