/*
 * Plays a vector animation by turning timer ticks into frame numbers and painting the current
 * frame. setAnimation() loads the data, and advance() moves the frame on through
 * setCurrentFrame(), which schedules a repaint. paintEvent() renders through renderFrame() only
 * when the frame or pixel size differs from the cached image. Changes to playing, visibility or
 * the animation itself go through updateTimer(), the one place that starts or stops the timer.
 */
#include "platform/ui/LottieView.h"

#include "platform/Logging.h"

#include <QFile>
#include <QPainter>
#include <QRectF>

#include <rlottie.h>

#include <algorithm>
#include <cmath>

LottieView::LottieView(QWidget* parent)
    : QWidget(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LottieView::advance);
}

// Defined here because the header only forward-declares rlottie::Animation, and the unique_ptr
// needs the complete type to delete it.
LottieView::~LottieView() = default;

bool LottieView::setAnimation(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcPlatformUi).noquote()
            << QStringLiteral("Animation \"") + path + QStringLiteral("\" not found");
        return false;
    }
    const QByteArray json = file.readAll();
    // The final false turns off rlottie's cache, so loading the same path again parses the bytes
    // just read.
    auto animation = rlottie::Animation::loadFromData(json.toStdString(), path.toStdString(),
                                                      std::string(), false);
    if (!animation || animation->totalFrame() == 0) {
        qCInfo(lcPlatformUi).noquote()
            << QStringLiteral("Animation \"") + path + QStringLiteral("\" cannot be read");
        return false;
    }
    // Replaced only after the new data has proved usable; a failed load leaves the old animation
    // playing.
    m_animation = std::move(animation);
    m_frame = 0;
    // Forces a new rendering: the cached image may also be of frame 0, but from the previous
    // animation.
    m_renderedFrame = -1;
    updateTimer();
    updateGeometry();
    update();
    return true;
}

void LottieView::play() {
    m_playing = true;
    updateTimer();
}

void LottieView::stop() {
    m_playing = false;
    updateTimer();
}

int LottieView::frameCount() const {
    return m_animation ? static_cast<int>(m_animation->totalFrame()) : 0;
}

double LottieView::frameRate() const {
    return m_animation ? m_animation->frameRate() : 0.0;
}

void LottieView::setCurrentFrame(int frame) {
    const int count = frameCount();
    if (count == 0)
        return;
    // The second modulo handles negative numbers: with 60 frames, -1 becomes 59, and 60 becomes 0.
    m_frame = ((frame % count) + count) % count;
    update();
}

QImage LottieView::renderFrame(int frame, QSize pixelSize) const {
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!m_animation || pixelSize.isEmpty())
        return image;
    size_t width = 0;
    size_t height = 0;
    m_animation->size(width, height);
    QSize fitted(static_cast<int>(width), static_cast<int>(height));
    // An animation without a size of its own fills the whole image.
    if (fitted.isEmpty())
        fitted = pixelSize;
    fitted.scale(pixelSize, Qt::KeepAspectRatio);
    // Scaling can round a side down to zero: 1000 x 1 fitted into 100 x 100 has no height left.
    if (fitted.isEmpty())
        return image;
    QImage frameImage(fitted, QImage::Format_ARGB32_Premultiplied);
    frameImage.fill(Qt::transparent);
    // The surface points straight at frameImage's pixels, so that image must stay alive and
    // unchanged in size until renderSync() returns.
    rlottie::Surface surface(
        reinterpret_cast<uint32_t*>(frameImage.bits()), static_cast<size_t>(fitted.width()),
        static_cast<size_t>(fitted.height()), static_cast<size_t>(frameImage.bytesPerLine()));
    m_animation->renderSync(static_cast<size_t>(frame), surface);
    QPainter painter(&image);
    painter.drawImage((pixelSize.width() - fitted.width()) / 2,
                      (pixelSize.height() - fitted.height()) / 2, frameImage);
    return image;
}

QSize LottieView::sizeHint() const {
    return {200, 200};
}

void LottieView::paintEvent(QPaintEvent*) {
    if (!m_animation)
        return;
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a fractional ratio leaves no uncovered edge: 101 units at 1.5 need 152
    // pixels.
    const QSize pixelSize(static_cast<int>(std::ceil(width() * ratio)),
                          static_cast<int>(std::ceil(height() * ratio)));
    if (m_renderedFrame != m_frame || m_rendered.size() != pixelSize) {
        m_rendered = renderFrame(m_frame, pixelSize);
        m_rendered.setDevicePixelRatio(ratio);
        m_renderedFrame = m_frame;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_rendered);
}

void LottieView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTimer();
}

void LottieView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

void LottieView::advance() {
    setCurrentFrame(m_frame + 1);
}

// The timer runs only while there is something to play and to see.
void LottieView::updateTimer() {
    // A rate of 60 gives an interval of 17 ms. The lower bound of 1 ms keeps very high rates from
    // rounding to 0, which would fire on every pass of the event loop.
    const double rate = frameRate();
    if (!m_playing || rate <= 0 || !isVisible()) {
        m_timer.stop();
        return;
    }
    m_timer.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
    if (!m_timer.isActive())
        m_timer.start();
}
