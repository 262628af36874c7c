/*
 * Runs two strands side by side. For the waiting, viewDidLoad() goes on at once or leaves a
 * callback with the remote configuration, and both ways end in proceed(), which arms one timer.
 * For the picture, layoutImage() computes the mark's place on loading, on each resize and when the
 * pulse is built, while show and hide events resume and pause the pulse. The pulse changes only
 * the label's geometry, so its frames need no new drawing of the SVG.
 */
#include "shell/IntroViewController.h"

#include "AppLogging.h"
#include "platform/ui/LayoutResource.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
const QString imagePath = QStringLiteral(":/images/IntroAI.svg");

// Scales and centres in floating point and rounds once at the end, so the centre does not drift: a
// square of 240 at 4/3 becomes one of 320 that reaches 40 further on each side.
QRect scaledAboutCentre(const QRect& rect, qreal scale) {
    const QSizeF size = QSizeF(rect.size()) * scale;
    QRectF scaled(QPointF(), size);
    scaled.moveCenter(QRectF(rect).center());
    return scaled.toRect();
}
} // namespace

IntroViewController::IntroViewController(RemoteConfigValues& remoteConfig, QWidget* parent)
    : ViewController(parent)
    , m_remoteConfig(remoteConfig) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = LayoutResource::instantiate(QStringLiteral("Main"),
                                                   QStringLiteral("IntroViewController"), this);
    if (content) {
        layout->addWidget(content);
        m_introImageView = content->findChild<QLabel*>(QStringLiteral("introImageView"));
    }
    // Without its layout the screen still waits and goes on, just without the mark.
    if (!m_introImageView) {
        qCInfo(lcUi).noquote() << QStringLiteral(
            "Layout resource \"Main/IntroViewController\" lacks the image view");
        // A substitute label keeps the pointer non-null, which the layout and pulse code rely on
        // without checking.
        m_introImageView = new QLabel(this);
    }
}

bool IntroViewController::isPulsing() const {
    return m_pulse && m_pulse->state() == QAbstractAnimation::Running;
}

QRect IntroViewController::imageGeometry(QSize screenSize) {
    // A width of 400 gives a side of 240; a width of 1000 would give 600 and is held at 280. The
    // height plays no part in the size.
    const int side =
        std::min(static_cast<int>(std::lround(0.6 * screenSize.width())), maximumImageWidth);
    QRect rect(0, 0, side, side);
    rect.moveCenter(QRect(QPoint(), screenSize).center());
    return rect;
}

void IntroViewController::viewDidLoad() {
    m_introImageView->setScaledContents(true);
    layoutImage();
    if (m_remoteConfig.fetchComplete) {
        proceed();
        return;
    }
    // The configuration can outlive this screen and still hold the callback, so the callback keeps
    // a guarded pointer and does nothing once the screen is gone.
    const QPointer<IntroViewController> self(this);
    m_remoteConfig.loadingDoneCallback = [self] {
        if (self)
            self->proceed();
    };
}

void IntroViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // A later appearance must not build a second group over the same label; showEvent() resumes
    // the existing one.
    if (m_hasStartedAnimation)
        return;
    m_hasStartedAnimation = true;
    startPulse();
}

void IntroViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    layoutImage();
}

// The pulse runs only while the screen can be seen.
void IntroViewController::showEvent(QShowEvent* event) {
    ViewController::showEvent(event);
    if (m_pulse && m_pulse->state() == QAbstractAnimation::Paused)
        m_pulse->resume();
}

void IntroViewController::hideEvent(QHideEvent* event) {
    ViewController::hideEvent(event);
    if (isPulsing())
        m_pulse->pause();
}

// Asks the shell to go on, proceedDelayMilliseconds from now, once in the
// screen's life however often the fetch reports back.
void IntroViewController::proceed() {
    if (m_proceedScheduled)
        return;
    m_proceedScheduled = true;
    QTimer::singleShot(proceedDelayMilliseconds, this, &IntroViewController::proceedRequested);
}

void IntroViewController::startPulse() {
    m_pulse = new QSequentialAnimationGroup(this);
    // Growing, then shrinking back: their ends are set by layoutImage.
    for (int step = 0; step < 2; ++step) {
        auto* animation = new QPropertyAnimation(m_introImageView, "geometry", m_pulse);
        animation->setDuration(pulseMilliseconds);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        m_pulse->addAnimation(animation);
    }
    m_pulse->setLoopCount(-1);
    // Called with m_pulse already set, so that both animations have their start and end values
    // before the group starts.
    layoutImage();
    m_pulse->start();
}

// Places the mark for the current size; a running pulse follows the new place.
void IntroViewController::layoutImage() {
    const QRect rest = imageGeometry(size());
    const QRect grown = scaledAboutCentre(rest, pulseScale);
    if (m_pulse) {
        // The casts and indexes rest on startPulse() adding exactly two property animations,
        // growing first.
        auto* growing = static_cast<QPropertyAnimation*>(m_pulse->animationAt(0));
        auto* shrinking = static_cast<QPropertyAnimation*>(m_pulse->animationAt(1));
        growing->setStartValue(rest);
        growing->setEndValue(grown);
        shrinking->setStartValue(grown);
        shrinking->setEndValue(rest);
    }
    // While the pulse runs, the geometry belongs to the animation, and setting it here as well
    // would make the mark jump. A paused or missing pulse leaves it to this line.
    if (!isPulsing())
        m_introImageView->setGeometry(rest);
    showImage();
}

// Draws the mark once at the largest size the pulse shows it, aspect-fit and
// centred in a square; the view scales it down smoothly.
void IntroViewController::showImage() {
    const qreal ratio = devicePixelRatioF();
    // Counted in device pixels: a resting side of 240 at a device pixel ratio of 2 gives 240 * 4/3
    // * 2 = 640.
    const int side =
        static_cast<int>(std::ceil(imageGeometry(size()).width() * pulseScale * ratio));
    // A picture of the right width is kept, so resizing a window whose mark is already at its
    // maximum draws nothing anew. A screen without width has nothing to draw.
    if (side <= 0 ||
        (!m_introImageView->pixmap().isNull() && m_introImageView->pixmap().width() == side))
        return;
    QSvgRenderer renderer(imagePath);
    if (!renderer.isValid())
        return;
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    // The painter has to let go of the pixmap before the label takes its copy.
    painter.end();
    m_introImageView->setPixmap(picture);
}
