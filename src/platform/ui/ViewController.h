#pragma once

// A screen: a widget whose contents are built lazily (viewDidLoad runs once,
// before it first appears), with appearance callbacks, a title and bar items
// shown by the navigation stack that holds it, and modal presentation of
// other screens over the whole window. A screen fills its background with the
// palette's window colour; overlays that let the window show through (alerts,
// previews over a dimmed window) turn that off with setAutoFillBackground(false).

#include "platform/ui/BarButtonItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NavigationController;

class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // Runs viewDidLoad() the first time it is called; later calls do nothing.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_viewLoaded; }

    // Shown by the navigation bar while this screen is on top of its stack.
    // As on the phone, the first right-hand item is the rightmost one.
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QList<BarButtonItem> rightBarButtonItems() const { return m_rightBarButtonItems; }
    void setRightBarButtonItems(QList<BarButtonItem> items);

    // The navigation stack holding this screen (directly or through a
    // container screen such as a tab container), or null.
    NavigationController* navigationController() const;

    // Presents `screen` modally over the whole window of this screen: it
    // becomes an overlay that covers the window's contents, follows the
    // window's size and stays on top of everything. This screen takes
    // ownership. When this screen already presents another one, `screen` is
    // presented over the topmost of that chain. The screen beneath does not
    // disappear (it stays visible under the overlay), but it no longer gets
    // the keyboard: the focus moves into `screen` and stays inside it (Tab
    // cycles there, focus given to a widget beneath comes back), keys it
    // leaves unused go no further, and the focus returns where it was once
    // `screen` is dismissed. animated = a cross-dissolve (~250 ms). The completion runs once the
    // screen is shown, always from the event loop, never inside this call.
    void present(ViewController* screen, bool animated, std::function<void()> completion = {});

    // Dismisses the screen this one presented (and every screen above it),
    // or this one when it is presented itself and presents nothing. The
    // dismissed screens are deleted afterwards (deleteLater). The completion
    // runs once they are gone from the screen, always from the event loop.
    void dismiss(bool animated, std::function<void()> completion = {});

    ViewController* presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const { return m_presenting; }

    // The topmost presented screen of the given window (the window's root
    // screen when nothing is presented): where app-wide sheets and previews
    // are presented from. Null when the window holds no screen at all.
    static ViewController* topmostPresented(QWidget* window);
    // A screen presented over this one's window hides it (keyboard shortcuts
    // of the screen below then do nothing): true unless the topmost presented
    // screen is this one or holds it.
    bool isCoveredByPresentedScreen() const;

    // Appearance transitions, driven by containers (navigation stack,
    // presentation) so that "will" and "did" bracket an animation. Each
    // callback runs once per transition: repeated calls for the state the
    // screen is already in do nothing. A screen that is shown or hidden
    // outside a container transition gets both callbacks at once.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

signals:
    void titleChanged(const QString& title);
    void rightBarButtonItemsChanged();

protected:
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // Escape was pressed while this screen is presented. Return true when the
    // screen took its cancel path (e.g. dismissed itself); the default has
    // no cancel path and returns false. The key goes no further either way.
    virtual bool cancelRequested();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Where the keyboard goes when the screen is presented, and when focus
    // strays beneath it: by default the first widget inside that takes Tab.
    virtual void focusFirstChild();

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController* topmostInChain();
    void attachAsOverlay(QWidget* window);
    void keepFocusInside(QWidget* focused);
    void fade(bool in, bool animated, std::function<void()> finished);
    void removePresentation(bool animated, std::function<void()> completion);
    void finishRemoval();

    bool m_viewLoaded = false;
    bool m_beingDismissed = false;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    QString m_title;
    QList<BarButtonItem> m_rightBarButtonItems;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<QWidget> m_focusBeforePresentation;
};
