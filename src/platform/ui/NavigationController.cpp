/*
 * Manages a stack of screens of which the last is shown beneath a navigation bar. Push, pop and
 * replace first settle a running slide, then update m_stack, and then call transition(), which
 * reads the new top from it, refreshes the bar, sends the appearance callbacks and slides the
 * screens. One case differs: a rewrite that keeps a top still in motion lets the slide go on.
 * Screens are children of m_content, and those taken off the stack are deleted once the switch is
 * over. The stack's own appearance callbacks are passed on to the top screen.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/NavigationBar.h"

#include <QKeyEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QShortcut>

NavigationController::NavigationController(ViewController* root, QWidget* parent)
    : ViewController(parent)
    , m_bar(new NavigationBar(this))
    , m_content(new QWidget(this)) {
    connect(m_bar, &NavigationBar::backTapped, this, [this] { popViewController(true); });
    auto* back = new QShortcut(QKeySequence::Back, this);
    // Makes the shortcut work when the focus is on the stack or inside one of its screens, and not
    // elsewhere in the window.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { popViewController(true); });
    // The root is installed without transition(), so it gets no callbacks here; they come through
    // viewWillAppear() and viewDidAppear().
    if (root) {
        adopt(root);
        m_stack.append(root);
        root->show();
        followTop();
        updateBar();
    }
}

// Skips entries whose screen has been destroyed elsewhere, so counts and positions should be taken
// from this list and not from m_stack.
QList<ViewController*> NavigationController::viewControllers() const {
    QList<ViewController*> screens;
    for (const QPointer<ViewController>& screen : m_stack) {
        if (screen)
            screens.append(screen);
    }
    return screens;
}

ViewController* NavigationController::topViewController() const {
    const QList<ViewController*> screens = viewControllers();
    return screens.isEmpty() ? nullptr : screens.last();
}

void NavigationController::pushViewController(ViewController* screen, bool animated) {
    // A screen can be on the stack only once; pushing it again changes nothing.
    if (!screen || viewControllers().contains(screen))
        return;
    finishRunningTransition();
    // Read before the append, after which topViewController() would return the new screen.
    ViewController* from = topViewController();
    adopt(screen);
    m_stack.append(screen);
    transition(from, screen, Direction::Forward, animated, {});
}

// Returns null when only the root is left. The returned screen is already due for deletion, after
// the slide or, without one, through deleteLater(), so the caller must not keep it.
ViewController* NavigationController::popViewController(bool animated) {
    finishRunningTransition();
    QList<ViewController*> screens = viewControllers();
    if (screens.size() < 2)
        return nullptr;
    ViewController* from = screens.takeLast();
    m_stack = {screens.begin(), screens.end()};
    transition(from, screens.last(), Direction::Backward, animated, {from});
    return from;
}

void NavigationController::popToRootViewController(bool animated) {
    const QList<ViewController*> screens = viewControllers();
    if (screens.size() > 1)
        setViewControllers({screens.first()}, animated);
}

void NavigationController::setViewControllers(QList<ViewController*> screens, bool animated) {
    screens.removeAll(nullptr);
    QList<ViewController*> unique;
    // The first occurrence counts: {A, B, A} becomes {A, B}, with B on top.
    for (ViewController* screen : screens) {
        if (!unique.contains(screen))
            unique.append(screen);
    }
    // An empty request is ignored, so this call cannot empty the stack.
    if (unique.isEmpty())
        return;
    ViewController* to = unique.last();
    const bool topKeepsSliding = m_animation && topViewController() == to;
    if (!topKeepsSliding)
        finishRunningTransition();
    const QList<ViewController*> old = viewControllers();
    ViewController* from = old.isEmpty() ? nullptr : old.last();
    QList<ViewController*> removed;
    for (ViewController* screen : old) {
        if (!unique.contains(screen))
            removed.append(screen);
    }
    // Screens already on the stack are not adopted again, because setParent() would hide the one
    // being shown.
    for (ViewController* screen : unique) {
        if (!old.contains(screen))
            adopt(screen);
    }
    m_stack = {unique.begin(), unique.end()};
    if (topKeepsSliding) {
        rewriteBeneathSlidingTop(removed);
        return;
    }
    // A new top that was already on the stack counts as going back: {A, B, C} to {A} slides
    // backward and removes B and C, while {A, B} to {A, C} slides forward and removes B.
    const Direction direction = old.contains(to) ? Direction::Backward : Direction::Forward;
    // When the top stays the same, from is passed as null; otherwise the end of the transition
    // would hide the very screen that should remain.
    transition(from == to ? nullptr : from, to, direction, animated && from != to, removed);
}

// The top is still sliding in (a push followed at once by a rewrite of what
// lies beneath it): the slide goes on, and the screens taken out go when it
// ends, after their disappearance callbacks.
void NavigationController::rewriteBeneathSlidingTop(const QList<ViewController*>& removed) {
    updateBar();
    for (ViewController* screen : removed) {
        // Slots run in the order they were connected, so this follows the finish step connected in
        // transition(). Using the screen as context drops the connection if the screen is
        // destroyed earlier.
        connect(m_animation, &QAbstractAnimation::finished, screen, [screen] {
            screen->hide();
            screen->deleteLater();
        });
    }
}

void NavigationController::adopt(ViewController* screen) {
    // Also hands ownership to m_content.
    screen->setParent(m_content); // hides it until it is on top
    screen->setGeometry(m_content->rect());
}

// Switches the shown screen from `from` to `to` (either may be null, `to`
// may already be shown) and deletes `removed` once the switch is over.
// Appearance callbacks run only while the stack itself is visible; a hidden
// stack shows its top when it is shown.
void NavigationController::transition(ViewController* from, ViewController* to, Direction direction,
                                      bool animated, QList<ViewController*> removed) {
    // Both calls read m_stack, so callers must have updated it before they get here.
    followTop();
    updateBar();
    // Remembered for the finish step, so that each screen given a begin call gets its matching end
    // call even if the stack's visibility changes during the slide.
    const bool visible = isVisible();
    animated = animated && visible && from;
    to->loadViewIfNeeded(); // before the outgoing screen hears of the change
    if (visible) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    const QRect frame = m_content->rect();
    to->setGeometry(frame);
    to->show();
    QPointer<ViewController> outgoing = from;
    QPointer<ViewController> incoming = to;
    // Guarded pointers, because a screen may be destroyed by other code before the slide ends.
    const QList<QPointer<ViewController>> doomed(removed.begin(), removed.end());
    // Shared by both paths: run directly without animation, or when the group finishes. The
    // outgoing screen gets its end callback before it is deleted, and its geometry is reset
    // because the slide left it displaced.
    auto finish = [frame, outgoing, incoming, doomed, visible] {
        if (outgoing) {
            outgoing->hide();
            outgoing->setGeometry(frame);
            if (visible)
                outgoing->endAppearanceTransition();
        }
        if (incoming && visible)
            incoming->endAppearanceTransition();
        for (const QPointer<ViewController>& screen : doomed) {
            if (screen) {
                screen->hide();
                screen->deleteLater();
            }
        }
    };
    if (!animated) {
        finish();
        return;
    }

    // Pushing slides the new screen in from the right over the old one, which
    // drifts a little to the left; popping plays the same backwards.
    const int width = frame.width();
    const QPoint origin = frame.topLeft();
    const QPoint right = origin + QPoint(width, 0);
    // At a width of 390 the lower screen drifts 130 to the left, while the upper one travels the
    // full 390.
    const QPoint drift = origin - QPoint(width / 3, 0);
    auto* group = new QParallelAnimationGroup(this);
    const auto slide = [group](QWidget* widget, QPoint start, QPoint end) {
        auto* animation = new QPropertyAnimation(widget, "pos", group);
        animation->setDuration(transitionMilliseconds);
        animation->setStartValue(start);
        animation->setEndValue(end);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        group->addAnimation(animation);
    };
    // The screen that covers the full width must be on top: the incoming one on a push, the
    // outgoing one on a pop.
    if (direction == Direction::Forward) {
        to->raise();
        slide(to, right, origin);
        slide(from, origin, drift);
    } else {
        from->raise();
        slide(to, drift, origin);
        slide(from, origin, right);
    }
    // The incoming screen was shown at its final place above, so it is moved to its starting point
    // before the slide runs.
    to->move(direction == Direction::Forward ? right : drift);
    connect(group, &QParallelAnimationGroup::finished, this, finish);
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Jumping to the end stops the group, which emits finished and runs the finish step before this
// returns. Callers can then treat the previous switch as complete.
void NavigationController::finishRunningTransition() {
    if (m_animation)
        m_animation->setCurrentTime(m_animation->totalDuration());
}

void NavigationController::followTop() {
    // Drops the previous top's connections, so that a covered screen no longer refreshes the bar.
    disconnect(m_titleConnection);
    disconnect(m_itemsConnection);
    ViewController* top = topViewController();
    if (!top)
        return;
    m_titleConnection =
        connect(top, &ViewController::titleChanged, this, &NavigationController::updateBar);
    m_itemsConnection = connect(top, &ViewController::rightBarButtonItemsChanged, this,
                                &NavigationController::updateBar);
    // Also emitted when the top has not changed, as when setViewControllers() replaces only the
    // screens beneath a resting top.
    emit topViewControllerChanged(top);
}

void NavigationController::updateBar() {
    const QList<ViewController*> screens = viewControllers();
    if (screens.isEmpty())
        return;
    ViewController* top = screens.last();
    m_bar->setTitle(top->title());
    m_bar->setBackButton(screens.size() > 1,
                         screens.size() > 1 ? screens.at(screens.size() - 2)->title() : QString());
    m_bar->setRightItems(top->rightBarButtonItems());
}

QRect NavigationController::contentRect() const {
    // A stack lower than the bar gets an empty area instead of a negative height: 30 gives 0, not
    // -14.
    return QRect(0, NavigationBar::barHeight, width(),
                 std::max(0, height() - NavigationBar::barHeight));
}

void NavigationController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    // The slide's positions were computed for the old size, so it is ended before the screens are
    // laid out again.
    finishRunningTransition();
    m_bar->setGeometry(0, 0, width(), NavigationBar::barHeight);
    m_content->setGeometry(contentRect());
    // Covered screens are resized too, so a later pop has the right size to return to.
    for (ViewController* screen : viewControllers())
        screen->setGeometry(m_content->rect());
}

// Reached only when the focused widget and its parents below the stack left
// the key unused (a menu or a completer popup takes it before).
void NavigationController::keyPressEvent(QKeyEvent* event) {
    // With only the root left, or while a presented screen covers the stack, Escape goes on to the
    // base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        viewControllers().size() > 1 && !isCoveredByPresentedScreen()) {
        popViewController(true);
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

// These four overrides pass the stack's own appearance on to its top screen, with begin in the
// "will" callbacks and end in the "did" ones. Changes of the top while the stack is visible are
// handled by transition() instead.
void NavigationController::viewWillAppear(bool animated) {
    if (ViewController* top = topViewController())
        top->beginAppearanceTransition(true, animated);
}

void NavigationController::viewDidAppear(bool) {
    if (ViewController* top = topViewController())
        top->endAppearanceTransition();
}

void NavigationController::viewWillDisappear(bool animated) {
    if (ViewController* top = topViewController())
        top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool) {
    if (ViewController* top = topViewController())
        top->endAppearanceTransition();
}
