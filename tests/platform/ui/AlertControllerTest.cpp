// Alerts and action sheets: their text fields, actions, keyboard, check
// marks and taps.

#include "platform/ui/AlertController.h"
#include "WaitUntil.h"
#include "platform/ui/ViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Style = AlertAction::Style;

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// Counts the keys that reach it. Delete asks to confirm, as a list's row does,
// from inside the key press.
class KeyCounter : public QWidget {
public:
    explicit KeyCounter(QWidget* parent)
        : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
    }

    int presses = 0;
    std::function<void()> deleteRequested;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The Delete that asks to confirm is left out of the count, so presses can stay at 0 from
        // that key until the alert is gone.
        if (event->key() == Qt::Key_Delete && deleteRequested)
            deleteRequested();
        else
            ++presses;
        // An accepted key does not travel up to the parents, so a KeyPressWatcher on the window
        // does not count what this widget has used.
        event->accept();
    }
};

// Counts the key presses that reach the watched widget, its own or passed on
// to it by a child that left them unused.
class KeyPressWatcher : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::KeyPress ? 1 : 0;
        // False passes the event on to the watched widget, so watching changes nothing for it.
        return false;
    }
};

// A shown, active window with a root screen; alerts are presented from it
// and every handler run is recorded by its action's title.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = new ViewController;
        beneath = new QLineEdit(root); // focus must not wander here while an alert is up
        auto* layout = new QVBoxLayout(&window);
        // The layout hands root to window, which deletes it, and beneath with it, when the fixture
        // ends.
        layout->addWidget(root);
        window.resize(400, 600);
        window.show();
        window.activateWindow();
        // A widget has the focus only inside the active window, so the focus checks depend on this
        // wait. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    AlertAction action(const char* title, Style style = Style::Default) {
        const QString name = text(title);
        // Captures the title by value, as the handler runs after this call has returned; the
        // fixture behind this has to outlive the alert.
        const auto handler = [this, name] {
            // Handlers run once the alert is off the screen.
            EXPECT_EQ(root->presentedViewController(), nullptr) << name.toStdString();
            ran.append(name);
        };
        return {name, style, handler, false, {}};
    }
    // Builds and presents an alert without animation. The list comes by value and is detached by
    // the loop below, so moving the actions out of it leaves a caller's table of cases intact.
    AlertController* presentAlert(QList<AlertAction> actions,
                                  AlertController::Style style = AlertController::Style::Alert) {
        auto* alert = new AlertController(text("Rename"), text("Choose a new name"), style);
        for (AlertAction& each : actions)
            alert->addAction(std::move(each));
        root->present(alert, false);
        // The pointer dangles once the dismissed alert is deleted, so tests that go on after that
        // keep it in a QPointer.
        return alert;
    }
    // The first button with the title wins and an unknown title gives null, so titles within one
    // alert have to differ.
    QAbstractButton* button(AlertController* alert, const char* title) {
        for (QAbstractButton* candidate : alert->findChildren<QAbstractButton*>()) {
            if (candidate->text() == text(title))
                return candidate;
        }
        return nullptr;
    }
    // The QPointer comes by reference because it turns null by itself when the alert is destroyed.
    // True therefore means deleted, not merely hidden.
    bool gone(const QPointer<AlertController>& alert) {
        // The test's own event loop does not run deferred deletions by itself.
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return alert.isNull();
        });
    }

    QWidget window;
    ViewController* root = nullptr;
    QLineEdit* beneath = nullptr;
    // Titles in the order the handlers ran. Comparing the whole list also catches a handler that
    // ran twice or one that should not have run.
    QStringList ran;
};

TEST_F(AlertTest, TextFieldsHavePlaceholderAndClearButtonAndKeepTheFocusInside) {
    auto* alert = new AlertController(text("Rename Chat"), {});
    QLineEdit* name = alert->addTextField([](QLineEdit* field) {
        field->setPlaceholderText(QStringLiteral("Chat name"));
        field->setText(QStringLiteral("Old title"));
    });
    QLineEdit* second = alert->addTextField();
    // Cancel is added first, so the Return below has to find Save by its style, not by its
    // position.
    alert->addAction(action("Cancel", Style::Cancel));
    alert->addAction(action("Save"));
    EXPECT_EQ(alert->textFields(), (QList<QLineEdit*>{name, second}));
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Chat name"));
    EXPECT_TRUE(name->isClearButtonEnabled());

    // Gives the focus a place to return to; the last check of this test relies on it.
    beneath->setFocus();
    root->present(alert, true);
    ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }));
    EXPECT_EQ(name->selectedText(), QStringLiteral("Old title")); // typing replaces it
    QTest::keyClick(name, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_TRUE(button(alert, "Cancel")->hasFocus()); // then the buttons, left to right
    // The key goes to the button named here, whatever has the focus, so the hasFocus checks are
    // what prove each move.
    QTest::keyClick(button(alert, "Cancel"), Qt::Key_Tab);
    EXPECT_TRUE(button(alert, "Save")->hasFocus());
    QTest::keyClick(button(alert, "Save"), Qt::Key_Tab);
    EXPECT_TRUE(name->hasFocus()); // cycles inside the alert

    QTest::keyClicks(name, QStringLiteral("New title"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return ran == QStringList{text("Save")}; }));
    EXPECT_TRUE(beneath->hasFocus()); // focus returns where it was
}

TEST_F(AlertTest, ActionsDismissFirstThenRunTheirHandlerOnce) {
    QPointer<AlertController> alert =
        presentAlert({action("Cancel", Style::Cancel), action("Delete", Style::Destructive)});
    ASSERT_TRUE(waitUntil([&] { return alert->isVisible(); }));
    QTest::mouseClick(button(alert, "Delete"), Qt::LeftButton);
    // Index 0 is Cancel. The alert can still be called, since its deletion waits for the deferred
    // delete events that gone sends.
    alert->triggerAction(0); // a second action on the way out is ignored
    EXPECT_TRUE(gone(alert));
    EXPECT_EQ(ran, QStringList{text("Delete")});

    alert = presentAlert({action("OK")});
    // An ignored index must not use up the alert's one action: the next call still runs OK.
    alert->triggerAction(7); // out of range
    alert->triggerAction(0);
    EXPECT_TRUE(gone(alert));
    EXPECT_EQ(ran, (QStringList{text("Delete"), text("OK")}));
}

TEST_F(AlertTest, EnterRunsTheDefaultActionAndEscapeTheCancelAction) {
    struct Case {
        const char* name;
        QList<AlertAction> actions;
        Qt::Key key;
        QStringList expected; // empty: the alert stays
    };
    // In the delete case no action has the default style, and in the last case two have it, so
    // Enter has no single action to pick and the alert stays.
    const QList<Case> cases = {
        {"enter saves",
         {action("Cancel", Style::Cancel), action("Save")},
         Qt::Key_Return,
         {text("Save")}},
        {"escape cancels",
         {action("Cancel", Style::Cancel), action("Save")},
         Qt::Key_Escape,
         {text("Cancel")}},
        {"enter never deletes",
         {action("Cancel", Style::Cancel), action("Delete", Style::Destructive)},
         Qt::Key_Enter,
         {}},
        {"no cancel path", {action("OK")}, Qt::Key_Escape, {}},
        {"several defaults",
         {action("Copy"), action("Share"), action("Cancel", Style::Cancel)},
         Qt::Key_Return,
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // All cases share one fixture, so the titles of the previous case have to go.
        ran.clear();
        QPointer<AlertController> alert = presentAlert(test.actions);
        ASSERT_TRUE(waitUntil([&] { return alert->isVisible(); }));
        // The key is sent to whatever has the focus, so something must have it even when no button
        // does, as in the delete case.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), test.key);
        if (test.expected.isEmpty()) {
            // Gives a handler that was wrongly started the chance to run before the list is found
            // empty.
            ASSERT_TRUE(drainEvents());
            EXPECT_TRUE(ran.isEmpty());
            EXPECT_EQ(root->presentedViewController(), alert.data());
            // The alert is still up here; without this call gone would wait for a deletion that
            // nothing starts.
            root->dismiss(false);
        } else {
            EXPECT_TRUE(waitUntil([&] { return ran == test.expected; }));
        }
        EXPECT_TRUE(gone(alert));
    }
}

TEST_F(AlertTest, ButtonsAreArrangedByCountAndStyleAndCheckedActionsShowACheckMark) {
    struct Case {
        const char* name;
        QList<AlertAction> actions;
        AlertController::Style style;
        bool inRow;               // buttons side by side, else stacked
        const char* firstOrLeft;  // the first button in reading order
        const char* checkedTitle; // the action with a check mark, if any
    };
    AlertAction checked = action("GPT 5.2");
    checked.checked = true;
    // The order of adding differs from the order on screen: Save comes before Cancel in the first
    // case, and Cancel comes first in the second.
    const QList<Case> cases = {
        {"two share a row, cancel left",
         {action("Save"), action("Cancel", Style::Cancel)},
         AlertController::Style::Alert,
         true,
         "Cancel",
         nullptr},
        {"three are stacked, cancel last",
         {action("Cancel", Style::Cancel), action("A"), action("B")},
         AlertController::Style::Alert,
         false,
         "A",
         nullptr},
        {"sheet with a check mark",
         {action("GPT 3.5"), checked, action("Cancel", Style::Cancel)},
         AlertController::Style::ActionSheet,
         false,
         "GPT 3.5",
         "GPT 5.2"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QPointer<AlertController> alert = presentAlert(test.actions, test.style);
        ASSERT_TRUE(waitUntil([&] { return alert->isVisible(); }));
        QList<QAbstractButton*> buttons = alert->findChildren<QAbstractButton*>();
        // Sorts by position from top to bottom, then left to right, as findChildren knows nothing
        // of the layout. Positions are taken in the window because a sheet's cancel button has
        // another parent than the rest.
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            const QPoint pa = a->mapTo(a->window(), QPoint());
            const QPoint pb = b->mapTo(b->window(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        ASSERT_EQ(buttons.size(), test.actions.size());
        for (QAbstractButton* each : buttons)
            EXPECT_TRUE(each->isVisible() && each->height() > 0) << each->text().toStdString();
        EXPECT_EQ(buttons.first()->text(), text(test.firstOrLeft));
        const QPoint first = buttons.first()->mapTo(&window, QPoint());
        const QPoint second = buttons.at(1)->mapTo(&window, QPoint());
        EXPECT_EQ(first.y() == second.y(), test.inRow);
        if (!test.inRow) {
            EXPECT_EQ(buttons.last()->text(), text("Cancel"));
        }
        if (test.style == AlertController::Style::ActionSheet) {
            // The cancel button sits on its own card, below the others, at the bottom.
            EXPECT_FALSE(alert->card()->isAncestorOf(buttons.last()));
            // QRect::bottom() is the last pixel row inside the card: for a card from 400 to 499, a
            // button at 500 passes.
            EXPECT_GT(buttons.last()->mapTo(alert, QPoint()).y(),
                      alert->card()->geometry().bottom());
        } else {
            // Both centres round down the same way: an alert 400 wide and a card 270 wide at x 65
            // both give 199.
            EXPECT_EQ(alert->card()->geometry().center(), alert->rect().center());
        }
        const QList<QLabel*> marks = alert->findChildren<QLabel*>(QStringLiteral("checkmark"));
        ASSERT_EQ(marks.size(), test.checkedTitle ? 1 : 0);
        if (test.checkedTitle) {
            EXPECT_TRUE(marks.first()->isVisible());
            // The mark's parent has to be the button itself; any other kind of widget makes the
            // cast null.
            EXPECT_EQ(qobject_cast<QAbstractButton*>(marks.first()->parentWidget())->text(),
                      text(test.checkedTitle));
            EXPECT_FALSE(marks.first()->pixmap().isNull());
        }
        root->dismiss(false);
        EXPECT_TRUE(gone(alert));
    }
}

TEST_F(AlertTest, TapsOnTheDimmedWindowOrTheAlertReachTheTapHandler) {
    struct Case {
        const char* name;
        AlertController::Style style;
        bool withTapHandler;
        bool onCard;
        QStringList expected; // what ran: the tap handler ("tap") or an action
    };
    // With a tap handler, a tap on the dimmed window or on the card runs it. Without one, only a
    // sheet reacts, and only beside its card, where the tap counts as Cancel.
    const QList<Case> cases = {
        {"copied alert, dim", AlertController::Style::Alert, true, false, {text("tap")}},
        {"copied alert, card", AlertController::Style::Alert, true, true, {text("tap")}},
        {"plain alert ignores taps", AlertController::Style::Alert, false, false, {}},
        {"beside a sheet cancels",
         AlertController::Style::ActionSheet,
         false,
         false,
         {text("Cancel")}},
        {"on a sheet's card nothing", AlertController::Style::ActionSheet, false, true, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ran.clear();
        QPointer<AlertController> alert =
            new AlertController(text("Answer Copied"), {}, test.style);
        if (test.style == AlertController::Style::ActionSheet) {
            alert->addAction(action("Share"));
            alert->addAction(action("Cancel", Style::Cancel));
        }
        if (test.withTapHandler) {
            // The lambda refers to the loop's own alert, which holds because each pass waits for
            // the alert to be deleted before it ends.
            alert->setTapHandler([&] {
                ran.append(text("tap"));
                alert->dismiss(false);
            });
        }
        root->present(alert, false);
        ASSERT_TRUE(waitUntil([&] { return alert->isVisible(); }));
        // The card's top edge holds its title: no button there.
        const QPoint point =
            test.onCard ? alert->card()->geometry().topLeft() + QPoint(20, 6) : QPoint(5, 5);
        // Delivered where a real click lands: to the topmost widget at that point.
        QWidget* target = alert->childAt(point) ? alert->childAt(point) : alert.data();
        // childAt may return a nested child, so the point is converted to its coordinates: (85,
        // 206) in the alert is (20, 6) in a card at (65, 200).
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(alert, point));
        if (test.expected.isEmpty()) {
            ASSERT_TRUE(drainEvents());
            EXPECT_TRUE(ran.isEmpty());
            root->dismiss(false);
        } else {
            EXPECT_TRUE(waitUntil([&] { return ran == test.expected; }));
        }
        EXPECT_TRUE(gone(alert));
    }
}

// The alert opens on its default button, or with no button focused when there
// is none (a delete confirmation); Tab and Shift+Tab move between the buttons
// in their on-screen order, and Enter runs the focused one (Space does not).
TEST_F(AlertTest, TabMovesBetweenTheButtonsAndEnterRunsTheFocusedOne) {
    struct Case {
        const char* name;
        QList<AlertAction> actions;
        AlertController::Style style;
        const char* openFocus; // null: no button
        QList<QKeyCombination> moves;
        const char* chosen; // null: Enter runs nothing
    };
    const auto alertStyle = AlertController::Style::Alert;
    // Traces of the moves: Tab wraps from Save to Cancel and back to Save. With no button focused,
    // two Tabs go to Cancel and then Delete, or to Copy and then Share, while Shift+Tab starts
    // from the end, at Cancel.
    const QList<Case> cases = {
        {"the default button first",
         {action("Cancel", Style::Cancel), action("Save")},
         alertStyle,
         "Save",
         {},
         "Save"},
        {"Shift+Tab to cancel",
         {action("Cancel", Style::Cancel), action("Save")},
         alertStyle,
         "Save",
         {Qt::SHIFT | Qt::Key_Backtab},
         "Cancel"},
        {"Tab wraps around",
         {action("Cancel", Style::Cancel), action("Save")},
         alertStyle,
         "Save",
         {QKeyCombination(Qt::Key_Tab), QKeyCombination(Qt::Key_Tab)},
         "Save"},
        {"a delete confirmation opens with no button focused",
         {action("Cancel", Style::Cancel), action("Delete", Style::Destructive)},
         alertStyle,
         nullptr,
         {},
         nullptr},
        {"delete chosen with Tab",
         {action("Cancel", Style::Cancel), action("Delete", Style::Destructive)},
         alertStyle,
         nullptr,
         {QKeyCombination(Qt::Key_Tab), QKeyCombination(Qt::Key_Tab)},
         "Delete"},
        {"an action sheet's second action",
         {action("Copy"), action("Share"), action("Cancel", Style::Cancel)},
         AlertController::Style::ActionSheet,
         nullptr,
         {QKeyCombination(Qt::Key_Tab), QKeyCombination(Qt::Key_Tab)},
         "Share"},
        {"an action sheet's separate cancel button",
         {action("Copy"), action("Share"), action("Cancel", Style::Cancel)},
         AlertController::Style::ActionSheet,
         nullptr,
         {QKeyCombination(Qt::SHIFT | Qt::Key_Backtab)},
         "Cancel"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ran.clear();
        QPointer<AlertController> alert = presentAlert(test.actions, test.style);
        ASSERT_TRUE(waitUntil([&] { return alert->isVisible(); }));
        // The cast gives null when the focus is on something other than a button, which is what a
        // null openFocus stands for.
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        EXPECT_EQ(focused, test.openFocus ? button(alert, test.openFocus) : nullptr);
        for (const QKeyCombination move : test.moves)
            QTest::keyClick(QApplication::focusWidget(), move.key(), move.keyboardModifiers());
        // Qt's buttons are clicked by Space on their own, so this checks that the alert's buttons
        // do not act on it. It comes before Enter, while the alert is still up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(drainEvents());
        EXPECT_TRUE(ran.isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (test.chosen) {
            EXPECT_TRUE(waitUntil([&] { return ran == QStringList{text(test.chosen)}; }));
        } else {
            ASSERT_TRUE(drainEvents());
            EXPECT_TRUE(ran.isEmpty());
            root->dismiss(false);
        }
        EXPECT_TRUE(gone(alert));
    }
}

// Only the focused button wears the focus look.
TEST_F(AlertTest, TheFocusedButtonIsDrawnFocused) {
    QPointer<AlertController> alert =
        presentAlert({action("Cancel", Style::Cancel), action("Save")});
    // The pictures below are compared pixel by pixel, so they wait until the alert has no graphics
    // effect left.
    ASSERT_TRUE(waitUntil([&] { return alert->graphicsEffect() == nullptr; }));
    QAbstractButton* save = button(alert, "Save");
    QAbstractButton* cancel = button(alert, "Cancel");
    ASSERT_TRUE(save->hasFocus());
    const QImage saveFocused = save->grab().toImage();
    const QImage cancelPlain = cancel->grab().toImage();
    QTest::keyClick(save, Qt::Key_Tab);
    ASSERT_TRUE(cancel->hasFocus());
    // Both have to change: a look that Save kept after losing the focus would fail here.
    EXPECT_NE(save->grab().toImage(), saveFocused);
    EXPECT_NE(cancel->grab().toImage(), cancelPlain);
}

// Keys typed while an alert or a sheet is up, whether it is still fading in
// or shown, go to it and never to the focused widget behind it; once it is
// gone the keyboard is back where it was.
TEST_F(AlertTest, APresentedAlertTakesTheKeyboardUntilItIsGone) {
    const QList<AlertController::Style> styles = {AlertController::Style::Alert,
                                                  AlertController::Style::ActionSheet};
    // Return stands before Tab: once Tab has focused a button, Return would run it. Neither action
    // has the default style, so before that it runs nothing.
    const QList<Qt::Key> keys = {Qt::Key_Right, Qt::Key_Return, Qt::Key_Down,  Qt::Key_Space,
                                 Qt::Key_Tab,   Qt::Key_A,      Qt::Key_Delete};
    auto* list = new KeyCounter(root);
    // A child added to a visible parent stays hidden until shown, and a hidden widget cannot take
    // the focus.
    list->show();
    KeyPressWatcher windowKeys;
    window.installEventFilter(&windowKeys);
    QPointer<AlertController> alert;
    for (const AlertController::Style style : styles) {
        SCOPED_TRACE(style == AlertController::Style::Alert ? "alert" : "action sheet");
        ran.clear();
        list->presses = 0;
        windowKeys.presses = 0;
        // Set anew in each pass because it refers to that pass's style.
        list->deleteRequested = [&] {
            alert = new AlertController({}, text("Do you want to delete this chat?"), style);
            alert->addAction(action("Delete", Style::Destructive));
            alert->addAction(action("Cancel", Style::Cancel));
            root->present(alert, true);
        };
        list->setFocus();
        // Sent to the window, not to a widget, so that Qt's own routing picks the receiver. The
        // alert is created and presented while this key press is still being handled.
        QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
        ASSERT_FALSE(alert.isNull());
        for (const Qt::Key key : keys)
            QTest::keyClick(window.windowHandle(), key); // while it fades in
        ASSERT_TRUE(waitUntil([&] { return alert->graphicsEffect() == nullptr; }));
        list->setFocus(); // a screen beneath focusing its list
        // The call above must not win the keyboard back: this second round of keys is expected to
        // miss the list too.
        for (const Qt::Key key : keys)
            QTest::keyClick(window.windowHandle(), key);
        ASSERT_TRUE(drainEvents());
        // Fourteen keys were sent since the alert came up, seven in each round.
        EXPECT_EQ(list->presses, 0);
        EXPECT_EQ(windowKeys.presses, 0);
        EXPECT_EQ(root->presentedViewController(), alert.data());
        EXPECT_TRUE(ran.isEmpty());

        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return ran == QStringList{text("Cancel")}; }));
        EXPECT_TRUE(gone(alert));
        EXPECT_TRUE(list->hasFocus());
        // Shows that the counter does work, so the zeros above mean that no key arrived.
        QTest::keyClick(window.windowHandle(), Qt::Key_Right);
        EXPECT_EQ(list->presses, 1);
    }
}

} // namespace
