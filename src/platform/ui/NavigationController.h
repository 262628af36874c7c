#pragma once

// A navigation stack: screens pushed on top of each other, the top one
// shown under a navigation bar that follows its title and items. Push and
// pop slide (animated) or switch at once. The stack owns its screens.
// Escape goes back (pops the top screen, animated) when no widget inside took
// the key and nothing is presented over the stack.

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class NavigationBar;
class QParallelAnimationGroup;

class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr int transitionMilliseconds = 250;

    explicit NavigationController(ViewController* root, QWidget* parent = nullptr);

    // Takes ownership and shows `screen` on top.
    void pushViewController(ViewController* screen, bool animated);
    // Removes the top screen (never the root) and returns it; it is deleted
    // later (deleteLater). Null when only the root is left.
    ViewController* popViewController(bool animated);
    void popToRootViewController(bool animated);
    // Rewrites the stack: screens that are not in `screens` any more are
    // deleted later, new ones are taken over; the transition slides as a push
    // when the new top was not in the stack, as a pop otherwise. An empty
    // list is ignored. While the top slides in, a rewrite that keeps it lets
    // the slide finish (push, then take the screens beneath out).
    void setViewControllers(QList<ViewController*> screens, bool animated);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;

signals:
    // After every change of the stack (the same top included).
    void topViewControllerChanged(ViewController* top);

public:
    NavigationBar* navigationBar() const { return m_bar; }

protected:
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Direction { Forward, Backward };

    void transition(ViewController* from, ViewController* to, Direction direction, bool animated,
                    QList<ViewController*> removed);
    void finishRunningTransition();
    void rewriteBeneathSlidingTop(const QList<ViewController*>& removed);
    void adopt(ViewController* screen);
    void followTop();
    void updateBar();
    QRect contentRect() const;

    NavigationBar* m_bar;
    QWidget* m_content;
    QList<QPointer<ViewController>> m_stack;
    QPointer<QParallelAnimationGroup> m_animation;
    QMetaObject::Connection m_titleConnection;
    QMetaObject::Connection m_itemsConnection;
};
