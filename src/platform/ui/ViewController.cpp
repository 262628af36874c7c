/*
 * Runs the life of a screen and its modal presentation inside one window. present() links a screen
 * to the topmost one of the chain, makes it a child of the window and fades it in; dismiss() picks
 * a target, which removePresentation() unlinks, fades out and hands to finishRemoval(). The links
 * m_presented and m_presenting and the flag m_beingDismissed are the shared state that the focus,
 * key and lookup methods read. Appearance callbacks come in pairs: beginAppearanceTransition()
 * sets a passing state, and endAppearanceTransition() acts on nothing else.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

constexpr int fadeMilliseconds = 250;

// Keeps a presented screen covering its window as the window is resized.
class WindowSizeFollower : public QObject {
public:
    // The overlay is the QObject parent, so the follower is deleted with it and Qt then drops the
    // event filter from the window.
    WindowSizeFollower(QWidget* overlay, QWidget* window)
        : QObject(overlay)
        , m_overlay(overlay) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The parent is asked for at each event, so a window the overlay has since left no longer
        // sizes it. A resize to 1024x768 gives the overlay the geometry (0, 0, 1024, 768).
        if (event->type() == QEvent::Resize && watched == m_overlay->parentWidget())
            m_overlay->setGeometry(m_overlay->parentWidget()->rect());
        // False lets the window go on to handle its own resize.
        return false;
    }

private:
    QWidget* m_overlay;
};

// Tests the Tab bit alone: Qt::StrongFocus contains it and passes, Qt::ClickFocus does not.
bool takesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
}

} // namespace

ViewController::ViewController(QWidget* parent)
    : QWidget(parent) {
    setAutoFillBackground(true);
}

ViewController::~ViewController() {
    // QWidget's destructor moves the focus away, after this class is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // What this screen presented cannot outlive it: nothing could dismiss it.
    if (m_presented)
        m_presented->deleteLater();
}

void ViewController::loadViewIfNeeded() {
    if (m_viewLoaded)
        return;
    // Set before the call, so a viewDidLoad() that leads back here does not run a second time.
    m_viewLoaded = true;
    viewDidLoad();
}

void ViewController::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(m_title);
}

void ViewController::setRightBarButtonItems(QList<BarButtonItem> items) {
    m_rightBarButtonItems = std::move(items);
    emit rightBarButtonItemsChanged();
}

NavigationController* ViewController::navigationController() const {
    // A presented screen hangs directly under the window, so a stack found among its ancestors
    // would not be one that holds it.
    if (m_presenting)
        return nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* navigation = qobject_cast<NavigationController*>(ancestor))
            return navigation;
        // A presented screen is the top of its own hierarchy.
        if (auto* screen = qobject_cast<ViewController*>(ancestor); screen && screen->m_presenting)
            return nullptr;
    }
    return nullptr;
}

// Stops below a screen that is on its way out, so nothing new is presented from a screen about to
// be deleted.
ViewController* ViewController::topmostInChain() {
    ViewController* top = this;
    while (top->m_presented && !top->m_presented->m_beingDismissed)
        top = top->m_presented;
    return top;
}

void ViewController::present(ViewController* screen, bool animated,
                             std::function<void()> completion) {
    // A set m_presenting means the screen is already up; presenting it again would overwrite its
    // presenter and its saved focus.
    if (!screen || screen == this || screen->m_presenting)
        return;
    // If A already presents B, then A.present(C) makes B the host: B.m_presented is C and
    // C.m_presenting is B.
    ViewController* host = topmostInChain();
    host->m_presented = screen;
    screen->m_presenting = host;
    // Must be read before focusFirstChild() moves the focus, or finishRemoval() would have nothing
    // beneath to return it to.
    screen->m_focusBeforePresentation = QApplication::focusWidget();
    screen->attachAsOverlay(host->window());
    // Has to come before show(): showEvent() acts only in the state Disappeared, so with Appearing
    // already set it leaves viewDidAppear() to the end of the fade.
    screen->beginAppearanceTransition(true, animated);
    screen->show();
    screen->raise();
    screen->focusFirstChild();
    connect(qApp, &QApplication::focusChanged, screen,
            [screen](QWidget*, QWidget* focused) { screen->keepFocusInside(focused); });
    QPointer<ViewController> presented = screen;
    screen->fade(true, animated, [presented, completion = std::move(completion)] {
        presented->endAppearanceTransition();
        if (completion)
            completion();
    });
}

// QWidget::setParent() hides the widget, which is why present() calls show() afterwards.
void ViewController::attachAsOverlay(QWidget* window) {
    setParent(window);
    setGeometry(window->rect());
    new WindowSizeFollower(this, window);
}

// Focus that moves to another widget of the window while this screen is the
// topmost one presented there (a screen beneath focusing one of its widgets,
// say) comes straight back: the keyboard stays with the topmost screen.
void ViewController::keepFocusInside(QWidget* focused) {
    // The focus stays where it is when it is nowhere, inside this screen or in another window. The
    // last test matters with stacked screens: without it two of them would keep pulling the focus
    // from each other.
    if (!focused || focused == this || isAncestorOf(focused) || focused->window() != window() ||
        topmostPresented(window()) != this)
        return;
    focusFirstChild();
}

// With the focus outside, the search starts at this screen and finds its first Tab widget. If
// there is none, the screen takes the focus itself, so that Escape still reaches its
// keyPressEvent().
void ViewController::focusFirstChild() {
    if (!focusNextPrevChild(true))
        setFocus(Qt::OtherFocusReason);
}

void ViewController::fade(bool in, bool animated, std::function<void()> finished) {
    if (!animated) {
        // Even without animation the end comes from the event loop, and with this screen as the
        // timer's context it is dropped if the screen is destroyed first.
        QTimer::singleShot(0, this, std::move(finished));
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(in ? 0.0 : 1.0);
    setGraphicsEffect(effect);
    // The widget owns the effect and the effect owns the animation, so replacing or clearing the
    // effect ends the animation too.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(fadeMilliseconds);
    animation->setStartValue(in ? 0.0 : 1.0);
    animation->setEndValue(in ? 1.0 : 0.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QPropertyAnimation::finished, this,
            [this, in, finished = std::move(finished)] {
                // Hide before dropping the effect so a fading-out screen never flashes back.
                if (!in)
                    hide();
                setGraphicsEffect(nullptr);
                finished();
            });
    animation->start();
}

// With A presenting B and B presenting C, A.dismiss() removes B and C, while B.dismiss() and
// C.dismiss() both remove C alone. A screen already being dismissed is not chosen again.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    ViewController* target = nullptr;
    if (m_presented && !m_presented->m_beingDismissed)
        target = m_presented;
    else if (m_presenting && !m_beingDismissed)
        target = this;
    if (!target) {
        // With nothing to dismiss the completion still runs, tied to the application object
        // because it does not depend on this screen living on.
        if (completion)
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(completion));
        return;
    }
    target->removePresentation(animated, std::move(completion));
}

void ViewController::removePresentation(bool animated, std::function<void()> completion) {
    // Screens presented above this one go at once; this one fades.
    for (ViewController* above = m_presented; above; above = above->m_presented) {
        if (above->m_beingDismissed)
            continue;
        above->m_beingDismissed = true;
        // Beginning the transition first puts the state at Disappearing, so the hide() in
        // finishRemoval() does not make hideEvent() run the callbacks as well.
        above->beginAppearanceTransition(false, false);
        above->finishRemoval();
    }
    // From here on the lookups pass over this screen and Escape is ignored, though it stays
    // visible until the fade ends.
    m_beingDismissed = true;
    // The presenter may present again right away, even while this one fades.
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    beginAppearanceTransition(false, animated);
    fade(false, animated, [this, completion = std::move(completion)] {
        finishRemoval();
        if (completion)
            completion();
    });
}

// When B and C above it go together, C first returns the focus into B, and B's own removal then
// returns it to the widget used before B. The saved widget may have been deleted or hidden
// meanwhile, hence the test. Deletion is deferred because callers are still running code of this
// object.
void ViewController::finishRemoval() {
    hide();
    endAppearanceTransition();
    if (m_focusBeforePresentation && m_focusBeforePresentation->isVisible())
        m_focusBeforePresentation->setFocus(Qt::OtherFocusReason);
    deleteLater();
}

bool ViewController::isCoveredByPresentedScreen() const {
    const ViewController* top = topmostPresented(window());
    // With nothing presented, the topmost screen is the root, which has no presenter, so the
    // answer is false.
    return top && top->presentingViewController() && top != this && !top->isAncestorOf(this);
}

ViewController* ViewController::topmostPresented(QWidget* window) {
    if (!window)
        return nullptr;
    // Lets callers pass a widget inside the window as well as the window itself.
    window = window->window();
    // Presented screens are children of the window, raised in presentation order.
    const QObjectList& children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* screen = qobject_cast<ViewController*>(*it);
        if (screen && screen->m_presenting && !screen->m_beingDismissed)
            return screen;
    }
    // With nothing presented the root is sought in widening steps: the window itself, its direct
    // children, then a search through all descendants.
    if (auto* root = qobject_cast<ViewController*>(window))
        return root;
    for (QObject* child : children) {
        auto* screen = qobject_cast<ViewController*>(child);
        if (screen && !screen->m_presenting)
            return screen;
    }
    return window->findChild<ViewController*>();
}

// A transition can turn round midway: from Disappearing it goes straight to Appearing, and
// viewDidDisappear() is then not called for the part cut short.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        loadViewIfNeeded();
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        m_appearance = Appearance::Appearing;
        m_transitionAnimated = animated;
        viewWillAppear(animated);
        return;
    }
    if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
        return;
    m_appearance = Appearance::Disappearing;
    m_transitionAnimated = animated;
    viewWillDisappear(animated);
}

// The state is settled before the callback, so a callback that starts another transition begins
// from the final state. In a settled state the call does nothing.
void ViewController::endAppearanceTransition() {
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    }
}

void ViewController::viewDidLoad() {}
void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

bool ViewController::cancelRequested() {
    return false;
}

void ViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and do
    // not count as appearing.
    if (event->spontaneous() || m_appearance != Appearance::Disappeared)
        return;
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
}

void ViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // A screen that goes (popped, say) takes what it presented with it: the
    // overlay would otherwise stay over the window and keep its keyboard.
    if (m_presented)
        dismiss(false);
    // In Appearing or Disappearing someone else is driving the transition and will end it.
    if (m_appearance != Appearance::Appeared)
        return;
    beginAppearanceTransition(false, false);
    endAppearanceTransition();
}

// A presented screen is modal for the keyboard: a key that nothing inside it
// used stops here instead of going on to the window beneath.
void ViewController::keyPressEvent(QKeyEvent* event) {
    if (!m_presenting) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Only a bare Escape cancels; with Shift held, for example, the key is merely swallowed. The
    // flag prevents a second cancel during the fade-out.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_beingDismissed)
        cancelRequested();
    event->accept();
}

bool ViewController::focusNextPrevChild(bool next) {
    if (!m_presenting)
        return QWidget::focusNextPrevChild(next);
    // Keyboard focus cycles inside a presented screen, never into the window beneath.
    QWidget* start = QApplication::focusWidget();
    // isAncestorOf() is false for the screen itself, so focus on the screen also starts the search
    // there.
    if (!start || !isAncestorOf(start))
        start = this;
    QWidget* candidate = start;
    // The chain runs through the whole window, so widgets outside are stepped over: with fields 1,
    // 2 and 3 inside and the focus on 3, Tab lands on 1. The start is tried last, so a lone field
    // keeps the focus and the result is still true.
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != this && isAncestorOf(candidate) && takesTabFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return false;
}
