/*
 * Slides a list card to the left to uncover a red area with a delete button. An event filter on
 * the card turns mouse and touch input into pointerPressed(), pointerMoved() and
 * pointerReleased(), while scrolled() handles wheel events; both paths feed handlePan() with the
 * translation since the gesture began. handlePan() moves the card through setOffset() and lets
 * endsOpen() decide where setShowingDelete() takes it. m_offset is where the card is now and
 * m_isShowingDelete the state it rests in or heads for, so the two can disagree during a drag or a
 * slide.
 */
#include "platform/ui/SwipeableCardCell.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/PressedCardAnimation.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int selectionRingWidth = 2;
constexpr int deleteIconSize = 22;
constexpr qreal cornerRadius = 12;
// The release velocity comes from the movement of this last stretch of time.
constexpr qint64 velocityWindowMilliseconds = 100;
// A tilt wheel's notch (120 units) moves the card this far.
constexpr qreal pixelsPerWheelNotch = 30;

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < 128;
}

// The card's surface: a step away from the list's background toward the
// text colour, so that it reads as a raised grey in light and dark palettes.
QColor secondaryBackground(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const qreal amount = isDark(palette) ? 0.12 : 0.05;
    // Each channel moves the given share of the way from base to text. White with black text gives
    // 1 - 0.05 = 0.95, a light grey; black with white text gives 0.12, a dark one.
    return QColor::fromRgbF(
        static_cast<float>(base.redF() + (text.redF() - base.redF()) * amount),
        static_cast<float>(base.greenF() + (text.greenF() - base.greenF()) * amount),
        static_cast<float>(base.blueF() + (text.blueF() - base.blueF()) * amount));
}

// A plain rounded rectangle in one colour: the card and the red area. The
// card also shows the mouse over it (a touch of the text colour) and the
// keyboard selection (an accent ring).
class RoundedRectView : public QWidget {
public:
    explicit RoundedRectView(QWidget* parent)
        : QWidget(parent) {}
    void setColour(const QColor& colour) {
        m_colour = colour;
        update();
    }
    // The attribute does two jobs: Qt repaints the widget when the mouse enters or leaves, and
    // paintEvent() reads it to tell the card from the red area.
    void setShowsHover(bool shows) { setAttribute(Qt::WA_Hover, shows); }
    void setRinged(bool ringed) {
        m_ringed = ringed;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = m_colour;
        if (testAttribute(Qt::WA_Hover) && underMouse()) {
            const QColor tint = palette().color(QPalette::WindowText);
            fill = QColor::fromRgbF(fill.redF() * 0.95F + tint.redF() * 0.05F,
                                    fill.greenF() * 0.95F + tint.greenF() * 0.05F,
                                    fill.blueF() * 0.95F + tint.blueF() * 0.05F);
        }
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        if (!m_ringed)
            return;
        // A stroke is centred on its path, so half its width would fall outside the widget. With a
        // ring of 2 the path moves in by 1 and its radius drops to 11, which puts the outer edge
        // of the ring on the card's own corner of 12.
        const qreal inset = selectionRingWidth / 2.0;
        painter.setPen(QPen(SystemColors::blue(), selectionRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                cornerRadius - inset, cornerRadius - inset);
    }

private:
    QColor m_colour;
    bool m_ringed = false;
};

} // namespace

// Swipe rules ------------------------------------------------------------------

qreal SwipeableCardCell::dragOffset(qreal translation, bool wasOpen) {
    // The translation counts from the press, so an open card adds its resting place: no movement
    // leaves it at -deleteButtonWidth. The clamp stops the card at its closed place on the right
    // and at the full red area on the left.
    const qreal offset = wasOpen ? translation - deleteButtonWidth : translation;
    return std::clamp(offset, -static_cast<qreal>(deleteAreaWidth), 0.0);
}

bool SwipeableCardCell::endsOpen(qreal translation, qreal velocity, bool wasOpen) {
    // Left is negative. Distance or speed alone is enough to open, so a card pulled far enough
    // opens even if it is moving back at release. An open card is easier to close: any rightward
    // speed does it, whatever the distance.
    if (!wasOpen)
        return translation < -openingDistance || velocity < -openingVelocity;
    return translation < closingDistance && velocity <= 0;
}

// Construction -----------------------------------------------------------------

SwipeableCardCell::SwipeableCardCell(QWidget* parent)
    : CollectionViewCell(parent)
    , m_deleteBackgroundView(new RoundedRectView(this))
    , m_swipeDeleteButton(new QToolButton(m_deleteBackgroundView))
    , m_containerView(new RoundedRectView(this))
    , m_pressedAnimation(new PressedCardAnimation(m_containerView))
    , m_slideAnimation(new QVariantAnimation(this))
    , m_scrollPause(new QTimer(this)) {
    m_deleteBackgroundView->setObjectName(QStringLiteral("deleteBackgroundView"));
    m_deleteBackgroundView->hide(); // it shows only beside a card slid open
    m_swipeDeleteButton->setObjectName(QStringLiteral("swipeDeleteButton"));
    m_swipeDeleteButton->setIcon(Symbols::icon(QStringLiteral("trash.fill"), Qt::white));
    m_swipeDeleteButton->setIconSize(QSize(deleteIconSize, deleteIconSize));
    m_swipeDeleteButton->setAutoRaise(true);
    m_swipeDeleteButton->setFocusPolicy(Qt::NoFocus); // the Delete key serves the keyboard
    m_swipeDeleteButton->setCursor(Qt::PointingHandCursor);
    m_swipeDeleteButton->setToolTip(Localizable::tr("Delete"));
    m_swipeDeleteButton->setAccessibleName(Localizable::tr("Delete"));
    m_swipeDeleteButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 40); }"
                       "QToolButton:pressed { background: rgba(255, 255, 255, 70); }"));
    connect(m_swipeDeleteButton, &QToolButton::clicked, this,
            &SwipeableCardCell::swipeDeleteTapped);

    m_containerView->setObjectName(QStringLiteral("containerView"));
    static_cast<RoundedRectView*>(m_containerView)->setShowsHover(true);
    // Without this attribute Qt would send the card mouse events made from the touches instead of
    // the touches themselves.
    m_containerView->setAttribute(Qt::WA_AcceptTouchEvents);
    m_containerView->setCursor(Qt::PointingHandCursor);
    // The filter sits on the card only, so clicks on the delete button, which belongs to the red
    // area, do not pass through it.
    m_containerView->installEventFilter(this);

    m_slideAnimation->setDuration(slideMilliseconds);
    m_slideAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slideAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& offset) { setOffset(offset.toReal()); });

    m_scrollPause->setSingleShot(true);
    m_scrollPause->setInterval(scrollPanPauseMilliseconds);
    // A wheel without scroll phases never reports an end, so this pause finishes the pan. The wait
    // does not lower velocity(), which measures between the timestamps of the samples and not up
    // to now.
    connect(m_scrollPause, &QTimer::timeout, this, [this] {
        m_scrollPanning = false;
        handlePan(Qt::GestureFinished, m_scrollTranslation, velocity());
    });
    applyColours();
}

void SwipeableCardCell::prepareForReuse() {
    // Both actions go first, so nothing that follows can run one that belongs to the previous
    // content.
    deleteAction = nullptr;
    tapAction = nullptr;
    pointerCancelled();
    m_scrollPause->stop();
    m_scrollPanning = false;
    // This has to follow pointerCancelled(), which may start a slide back to the open state; the
    // call without animation stops it and puts the card at 0 at once.
    setShowingDelete(false, false);
    m_pressedAnimation->reset();
}

void SwipeableCardCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    static_cast<RoundedRectView*>(m_containerView)->setRinged(selected);
}

// Sliding ----------------------------------------------------------------------

void SwipeableCardCell::setShowingDelete(bool open, bool animated) {
    // The state changes when the slide starts, not when it ends, so a click during the slide
    // already acts on the new state.
    m_isShowingDelete = open;
    m_pressedAnimation->setEnabled(!open);
    const qreal target = open ? -deleteButtonWidth : 0.0;
    // A slide still running would overwrite the offset set below with its next step.
    m_slideAnimation->stop();
    if (!animated || m_offset == target) {
        setOffset(target);
        return;
    }
    // Starting from the present offset lets a card released in mid-drag, or caught in mid-slide,
    // go on without a jump.
    m_slideAnimation->setStartValue(m_offset);
    m_slideAnimation->setEndValue(target);
    m_slideAnimation->start();
}

void SwipeableCardCell::handlePan(Qt::GestureState state, qreal translation, qreal velocity) {
    switch (state) {
    case Qt::GestureStarted:
        m_slideAnimation->stop();
        // The state at the start is kept for the whole gesture, because dragOffset() and
        // endsOpen() both measure the translation against it.
        m_wasOpen = m_isShowingDelete;
        // A drag is no longer a press, so the pressed look ends here.
        m_pressedAnimation->setPressed(false);
        break;
    case Qt::GestureUpdated:
        setOffset(dragOffset(translation, m_wasOpen));
        break;
    case Qt::GestureFinished:
    // A cancelled gesture is judged like a finished one here. pointerCancelled() does not come
    // this way: it returns the card to m_wasOpen directly.
    case Qt::GestureCanceled:
        setShowingDelete(endsOpen(translation, velocity, m_wasOpen), true);
        break;
    case Qt::NoGesture:
        break;
    }
}

// The action may reload the list, which clears the action: it runs from a copy.
void SwipeableCardCell::swipeDeleteTapped() {
    if (const std::function<void()> action = deleteAction)
        action();
}

void SwipeableCardCell::setOffset(qreal offset) {
    m_offset = offset;
    // The widget moves in whole pixels while m_offset keeps the fraction. Only the position
    // changes here; the size is set in placeSwipeParts().
    m_containerView->move(qRound(m_offset), 0);
    // Hiding the red area hides the button inside it too, so a closed card has no delete button to
    // click.
    m_deleteBackgroundView->setVisible(m_offset < 0);
}

// Input ------------------------------------------------------------------------

bool SwipeableCardCell::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_containerView)
        return CollectionViewCell::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // button() is NoButton for a move, so the chain below tests moves by event type and not by
        // this flag.
        const bool left = mouse->button() == Qt::LeftButton;
        if (event->type() == QEvent::MouseButtonPress && left)
            pointerPressed(mouse->globalPosition(), mouse->timestamp());
        else if (event->type() == QEvent::MouseMove)
            pointerMoved(mouse->globalPosition(), mouse->timestamp());
        else if (left)
            pointerReleased(mouse->globalPosition(), mouse->timestamp());
        else
            return false; // other buttons: the list's (context menu)
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (event->type() == QEvent::TouchCancel || touch->points().isEmpty()) {
            pointerCancelled();
            return true;
        }
        // Only the first touch point drives the card; further fingers have no effect.
        const QPointF position = touch->points().constFirst().globalPosition();
        if (event->type() == QEvent::TouchBegin)
            pointerPressed(position, touch->timestamp());
        else if (event->type() == QEvent::TouchUpdate)
            pointerMoved(position, touch->timestamp());
        else
            pointerReleased(position, touch->timestamp());
        // Qt sends the updates and the end of a touch to the widget that took its beginning, so
        // TouchBegin has to be reported as handled.
        return true;
    }
    case QEvent::Wheel:
        return scrolled(*static_cast<QWheelEvent*>(event));
    // The second press of a double click has an event type of its own and ends up here, so the
    // release after it finds no press and does not run tapAction again.
    default:
        return false;
    }
}

void SwipeableCardCell::pointerPressed(QPointF position, qint64 timestamp) {
    m_pointer = Pointer::Pressed;
    m_pressPosition = position;
    m_samples.clear();
    // The zero sample gives velocity() a starting point, so even a flick with a single move has
    // two samples to measure.
    addSample(0, timestamp);
    m_pressedAnimation->setPressed(true); // no effect while the card is open
}

// A move beyond the drag distance decides: mostly horizontal, the card
// follows; mostly vertical, the press is neither a swipe nor a click.
void SwipeableCardCell::pointerMoved(QPointF position, qint64 timestamp) {
    const QPointF delta = position - m_pressPosition;
    if (m_pointer == Pointer::Pressed) {
        // With a drag distance of 10, a move of 6 across and 3 down adds up to 9 and is still a
        // press; 7 across and 3 down reaches 10 and starts a swipe. An even 5 and 5 counts as
        // vertical.
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        if (std::abs(delta.x()) <= std::abs(delta.y())) {
            // This sets m_pointer to None, so later moves stop at the check below and the release
            // does not count as a click.
            pointerCancelled();
            return;
        }
        m_pointer = Pointer::Panning;
        handlePan(Qt::GestureStarted);
    }
    if (m_pointer != Pointer::Panning)
        return;
    // The move that started the pan also gets here, so the card catches up with the whole distance
    // since the press.
    addSample(delta.x(), timestamp);
    handlePan(Qt::GestureUpdated, delta.x());
}

void SwipeableCardCell::pointerReleased(QPointF position, qint64 timestamp) {
    // The state is cleared before any action runs. An action may cause this cell to be reused, and
    // pointerCancelled() must then find no gesture under way.
    const Pointer pointer = std::exchange(m_pointer, Pointer::None);
    m_pressedAnimation->setPressed(false);
    if (pointer == Pointer::Panning) {
        const qreal translation = position.x() - m_pressPosition.x();
        addSample(translation, timestamp);
        handlePan(Qt::GestureFinished, translation, velocity());
    } else if (pointer == Pointer::Pressed) {
        // A click on an open card only closes it; tapAction runs for a closed card alone.
        if (m_isShowingDelete)
            setShowingDelete(false, true);
        else if (const std::function<void()> action = tapAction) // see swipeDeleteTapped()
            action();
    }
}

void SwipeableCardCell::pointerCancelled() {
    // m_wasOpen belongs to a pan that has started. A plain press has not moved the card, so there
    // is no slide to undo.
    if (std::exchange(m_pointer, Pointer::None) == Pointer::Panning)
        setShowingDelete(m_wasOpen, true);
    m_pressedAnimation->setPressed(false);
}

// A horizontal touchpad swipe drives the card like a drag; it ends when the
// scroll phase ends or after a short pause. Vertical scrolling is the list's.
bool SwipeableCardCell::scrolled(const QWheelEvent& event) {
    if (event.phase() == Qt::ScrollMomentum)
        return m_scrollPanning || m_isShowingDelete; // the coasting of a swipe already ended
    // Touchpads report pixels. A plain wheel reports only angles, and one notch becomes 120 * 30 /
    // 120 = 30 pixels.
    const QPointF delta = event.pixelDelta().isNull()
                              ? QPointF(event.angleDelta()) * pixelsPerWheelNotch / 120
                              : QPointF(event.pixelDelta());
    if (!m_scrollPanning) {
        // The direction is judged only when no pan is under way. Once the card follows, events
        // that are mostly vertical stay with it until the pan ends, and the list does not scroll.
        if (std::abs(delta.x()) <= std::abs(delta.y()))
            return false;
        m_scrollPanning = true;
        m_scrollTranslation = 0;
        m_samples.clear();
        addSample(0, static_cast<qint64>(event.timestamp()));
        handlePan(Qt::GestureStarted);
    }
    m_scrollTranslation += delta.x();
    addSample(m_scrollTranslation, static_cast<qint64>(event.timestamp()));
    handlePan(Qt::GestureUpdated, m_scrollTranslation);
    if (event.phase() == Qt::ScrollEnd) {
        // With the timer left running, the same pan would be finished a second time.
        m_scrollPause->stop();
        m_scrollPanning = false;
        handlePan(Qt::GestureFinished, m_scrollTranslation, velocity());
    } else {
        // Each event starts the pause afresh, so it counts from the last movement.
        m_scrollPause->start();
    }
    return true;
}

void SwipeableCardCell::addSample(qreal translation, qint64 timestamp) {
    m_samples.append({timestamp, translation});
    // Old samples go, but two always remain. With samples at 0 ms (0), 50 ms (-40) and a release
    // at 250 ms (-40), the first is dropped and the other two give a speed of 0: a card held still
    // before release is not a flick.
    while (m_samples.size() > 2 &&
           timestamp - m_samples.constFirst().first > velocityWindowMilliseconds)
        m_samples.removeFirst();
}

// Pixels per second over the recent samples; 0 without movement over time.
qreal SwipeableCardCell::velocity() const {
    if (m_samples.size() < 2)
        return 0;
    const qint64 elapsed = m_samples.constLast().first - m_samples.constFirst().first;
    if (elapsed <= 0)
        return 0;
    // From 0 to -60 pixels within 80 ms gives -60 * 1000 / 80 = -750, a fast move to the left.
    return (m_samples.constLast().second - m_samples.constFirst().second) * 1000 /
           static_cast<qreal>(elapsed);
}

// Layout -----------------------------------------------------------------------

void SwipeableCardCell::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    placeSwipeParts();
    // The contents come second, when the card already has its new size.
    layoutCard();
}

void SwipeableCardCell::changeEvent(QEvent* event) {
    CollectionViewCell::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The card's colour is mixed from the palette, so a change between light and dark needs it
        // computed again.
        applyColours();
        applyCardColours();
    }
}

// The card spans the cell at its offset; the red area lies behind its
// trailing end with the button centred in the part an open card uncovers.
void SwipeableCardCell::placeSwipeParts() {
    const int cellWidth = width();
    const int cellHeight = height();
    // The current offset is kept, so resizing the cell does not close an open card.
    m_containerView->setGeometry(qRound(m_offset), 0, cellWidth, cellHeight);
    m_deleteBackgroundView->setGeometry(cellWidth - deleteAreaWidth, 0, deleteAreaWidth,
                                        cellHeight);
    // The x position is relative to the red area, whose last deleteButtonWidth pixels an open card
    // uncovers. If the area were 120 wide, that part 80 and the button 40, x would be 120 - 40 -
    // 20 = 60, which centres the button on 80, midway between 40 and 120.
    m_swipeDeleteButton->setGeometry(deleteAreaWidth - deleteButtonWidth / 2 - deleteButtonSize / 2,
                                     (cellHeight - deleteButtonSize) / 2, deleteButtonSize,
                                     deleteButtonSize);
}

void SwipeableCardCell::applyColours() {
    // The casts hold because the constructor creates both views as RoundedRectView; a replacement
    // of another type would break them here and in setSelected().
    static_cast<RoundedRectView*>(m_containerView)->setColour(secondaryBackground(palette()));
    static_cast<RoundedRectView*>(m_deleteBackgroundView)->setColour(SystemColors::red());
}

QLabel* SwipeableCardCell::makeTextLabel(const char* name, int pixelSize, QFont::Weight weight) {
    // As a child of the card, the label slides along with it.
    auto* label = new QLabel(containerView());
    label->setObjectName(QString::fromLatin1(name));
    // Text that looks like markup is shown literally instead of being formatted.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(systemFont(pixelSize, weight));
    // The mouse passes through the label to the card, where the event filter picks up the press.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
