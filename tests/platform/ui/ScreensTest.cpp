// Screens: the navigation stack and its bar, modal presentation over the
// window, and the toast.

#include "WaitUntil.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A screen that writes its callbacks into a shared log as "<title>:<event>".
class RecordingScreen : public ViewController {
public:
    RecordingScreen(const QString& title, QStringList* log)
        : m_log(log) {
        setTitle(title);
    }

protected:
    void viewDidLoad() override { record(QStringLiteral("load")); }
    void viewWillAppear(bool) override { record(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { record(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { record(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { record(QStringLiteral("didDisappear")); }

private:
    void record(const QString& event) { m_log->append(title() + u':' + event); }

    QStringList* m_log;
};

// Waits until deleteLater has run for every pointer; the test's own event
// loop does not run deferred deletions by itself.
template <typename... Pointers> bool deleted(const Pointers&... pointers) {
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return (pointers.isNull() && ...);
    });
}

// A field that uses Escape itself (as an editor cancelling an edit would).
class EscapeConsumingField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            event->accept();
        else
            QLineEdit::keyPressEvent(event);
    }
};

QStringList events(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// A shown window holding a navigation stack whose root is "A".
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = new RecordingScreen(QStringLiteral("A"), &log);
        navigation = new NavigationController(root, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigation);
        window.resize(400, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    RecordingScreen* screen(const char* title) {
        return new RecordingScreen(QString::fromLatin1(title), &log);
    }
    NavigationBar* bar() const { return navigation->navigationBar(); }
    QString barTitle() const {
        return bar()->findChild<QLabel*>(QStringLiteral("navigationTitle"))->text();
    }
    // Waits until the stack shows `top` alone, in place, and every callback has run.
    bool settledOn(ViewController* top) {
        return waitUntil([&] {
            const QList<ViewController*> screens = navigation->viewControllers();
            bool othersHidden = true;
            for (ViewController* other : screens)
                othersHidden = othersHidden && (other == top || !other->isVisible());
            return navigation->topViewController() == top && top->isVisible() &&
                   top->pos() == QPoint(0, 0) && othersHidden &&
                   log.contains(top->title() + QStringLiteral(":didAppear"));
        });
    }

    QStringList log; // outlives the window, whose screens log until they are gone
    QWidget window;
    RecordingScreen* root = nullptr;
    NavigationController* navigation = nullptr;
};

TEST_F(NavigationTest, PushAndPopRunTheCallbacksInOrderWithAndWithoutAnimation) {
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "immediate");
        log.clear();
        QPointer<RecordingScreen> pushed = screen("B");
        navigation->pushViewController(pushed, animated);
        ASSERT_TRUE(settledOn(pushed));
        EXPECT_EQ(log, events({"B:load", "A:willDisappear", "B:willAppear", "A:didDisappear",
                               "B:didAppear"}));
        EXPECT_EQ(pushed->geometry().size(), navigation->size() - QSize(0, bar()->height()));
        EXPECT_EQ(barTitle(), QStringLiteral("B"));
        EXPECT_TRUE(bar()->backButton()->isVisible());
        EXPECT_EQ(bar()->backButton()->text(), QStringLiteral("A"));

        log.clear();
        EXPECT_EQ(navigation->popViewController(animated), pushed.data());
        ASSERT_TRUE(settledOn(root));
        EXPECT_EQ(log,
                  events({"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
        EXPECT_TRUE(deleted(pushed)); // the stack owned it
        EXPECT_FALSE(bar()->backButton()->isVisible());
        EXPECT_EQ(navigation->popViewController(animated), nullptr); // the root stays
    }
}

TEST_F(NavigationTest, BackButtonPopsAndATransitionInFlightIsFinishedByTheNextOne) {
    RecordingScreen* second = screen("B");
    RecordingScreen* third = screen("C");
    navigation->pushViewController(second, true);
    navigation->pushViewController(third, true); // while B still slides in
    ASSERT_TRUE(settledOn(third));
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(bar()->backButton()->text(), QStringLiteral("B"));

    QTest::mouseClick(bar()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(settledOn(second));
    EXPECT_EQ(navigation->viewControllers(), (QList<ViewController*>{root, second}));
    EXPECT_EQ(bar()->backButton()->text(), QStringLiteral("A"));
}

TEST_F(NavigationTest, RewritingTheStackKeepsTheRightTopAndBackTitle) {
    QPointer<RecordingScreen> b = screen("B");
    QPointer<RecordingScreen> c = screen("C");
    navigation->pushViewController(b, false);
    navigation->pushViewController(c, false);
    ASSERT_TRUE(settledOn(c));

    // Same top, new screen below it: nothing slides, the back title follows.
    QPointer<RecordingScreen> untitled = screen("");
    log.clear();
    navigation->setViewControllers({root, untitled, c}, true);
    EXPECT_TRUE(deleted(b));
    EXPECT_EQ(navigation->topViewController(), c.data());
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(untitled->isVisible());
    EXPECT_EQ(bar()->backButton()->text(), QStringLiteral("Back"));
    EXPECT_TRUE(log.isEmpty()) << log.join(u' ').toStdString();

    // A new top comes in as a push; the old one goes.
    QPointer<RecordingScreen> d = screen("D");
    navigation->setViewControllers({root, d}, true);
    ASSERT_TRUE(settledOn(d));
    EXPECT_TRUE(deleted(c, untitled));
    EXPECT_EQ(barTitle(), QStringLiteral("D"));
    EXPECT_EQ(bar()->backButton()->text(), QStringLiteral("A"));

    // popToRoot deletes every screen above the root.
    navigation->pushViewController(screen("E"), false);
    navigation->popToRootViewController(true);
    ASSERT_TRUE(settledOn(root));
    EXPECT_TRUE(deleted(d));
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController*>{root});
}

// A push followed at once by a rewrite of what lies beneath the new top (a
// screen that hands over to the next one and leaves the stack): the slide goes
// on and the screen taken out goes once it is over.
// The back button shows the title of the screen beneath whole, or "Back"
// when the title would have to be cut short.
TEST_F(NavigationTest, ABackTitleThatWouldBeCutShortGivesWayToBack) {
    root->setTitle(QStringLiteral("Analyze Image"));
    navigation->pushViewController(screen("Details"), false);
    for (const auto& [width, expected] : {std::pair{900, "Analyze Image"}, std::pair{240, "Back"},
                                          std::pair{900, "Analyze Image"}}) {
        SCOPED_TRACE(width);
        window.resize(width, 600);
        ASSERT_TRUE(waitUntil([&] { return bar()->width() == width; }));
        EXPECT_EQ(bar()->backButton()->text(), QString::fromLatin1(expected));
    }
}

TEST_F(NavigationTest, RewritingBeneathATopStillSlidingInLetsTheSlideFinish) {
    QPointer<RecordingScreen> handOver = screen("B");
    navigation->pushViewController(handOver, false);
    ASSERT_TRUE(settledOn(handOver));
    log.clear();

    QPointer<RecordingScreen> next = screen("C");
    navigation->pushViewController(next, true);
    navigation->setViewControllers({root, next}, false);
    EXPECT_EQ(navigation->viewControllers(), (QList<ViewController*>{root, next}));
    EXPECT_EQ(bar()->backButton()->text(), QStringLiteral("A"));
    EXPECT_NE(next->pos(), QPoint(0, 0)); // still sliding in
    EXPECT_TRUE(handOver->isVisible());

    ASSERT_TRUE(settledOn(next));
    EXPECT_TRUE(deleted(handOver));
    EXPECT_EQ(log, events({"C:load", "B:willDisappear", "C:willAppear", "B:didDisappear",
                           "C:didAppear"}));
}

TEST_F(NavigationTest, BarFollowsTheTopScreensTitleAndItems) {
    RecordingScreen* chat = screen("Chat");
    navigation->pushViewController(chat, false);
    ASSERT_TRUE(settledOn(chat));

    int modelTaps = 0;
    bool helpChosen = false;
    QMenu help(chat);
    help.addAction(QStringLiteral("What can you do?"), [&] { helpChosen = true; });
    chat->setTitle(QStringLiteral("Corvana"));
    chat->setRightBarButtonItems({
        {QStringLiteral("questionmark"), {}, QStringLiteral("Help"), {}, &help, false},
        {{}, QStringLiteral("GPT 5.2 ▼"), {}, [&] { ++modelTaps; }, {}, true},
    });
    EXPECT_EQ(barTitle(), QStringLiteral("Corvana"));
    const QList<QToolButton*> buttons = bar()->rightButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_GT(buttons[0]->x(), buttons[1]->x()); // the first item is the rightmost
    EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Help"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("GPT 5.2 ▼"));

    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(modelTaps, 1);

    // The menu opens under its button; choosing an entry runs it and closes it.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return help.isVisible(); }));
    EXPECT_GE(help.geometry().top(), buttons[0]->mapToGlobal(QPoint(0, buttons[0]->height())).y());
    QTest::keyClick(&help, Qt::Key_Down);
    QTest::keyClick(&help, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return helpChosen && !help.isVisible(); }));

    // However narrow the bar, the title never runs under the buttons, and it is
    // shown whole, elided to a readable length, or not at all.
    const auto titleLabel = [this] {
        return bar()->findChild<QLabel*>(QStringLiteral("navigationTitle"));
    };
    for (const QString& title :
         {QStringLiteral("Corvana"), QStringLiteral("A rather long title of a saved chat")}) {
        chat->setTitle(title);
        for (int width : {400, 300, 240, 200}) {
            SCOPED_TRACE(QString(title + u' ' + QString::number(width)).toStdString());
            window.resize(width, 600);
            ASSERT_TRUE(waitUntil([&] { return bar()->width() == width; }));
            const QString shown = barTitle();
            EXPECT_TRUE(shown == title || shown.isEmpty() ||
                        (shown.endsWith(QChar(0x2026)) && shown.size() > 8 &&
                         title.startsWith(shown.chopped(1))))
                << shown.toStdString();
            if (!shown.isEmpty()) {
                EXPECT_LT(titleLabel()->geometry().right(),
                          bar()->rightButtons().at(1)->geometry().left());
            }
        }
    }
    window.resize(400, 600);

    // Back on the root, the bar shows the root again and ignores the popped screen.
    navigation->popViewController(false);
    ASSERT_TRUE(settledOn(root));
    EXPECT_EQ(barTitle(), QStringLiteral("A"));
    EXPECT_TRUE(bar()->rightButtons().isEmpty());
    chat->setTitle(QStringLiteral("Gone"));
    EXPECT_EQ(barTitle(), QStringLiteral("A"));
}

// Escape, delivered to the window as a key press is, reaches the stack only
// when no widget on the way used it: then it pops the top screen, but never
// the root and never from under a presented screen.
// Left over the window, the overlay would keep the keyboard from the screens beneath.
TEST_F(NavigationTest, APoppedScreenTakesWhatItPresentedWithIt) {
    RecordingScreen* pushed = screen("B");
    navigation->pushViewController(pushed, false);
    ASSERT_TRUE(settledOn(pushed));
    QPointer<RecordingScreen> overlay = screen("Overlay");
    pushed->present(overlay, false);
    ASSERT_TRUE(drainEvents());

    navigation->popViewController(false);
    ASSERT_TRUE(settledOn(root));
    EXPECT_NE(ViewController::topmostPresented(&window), overlay.data());
    EXPECT_TRUE(deleted(overlay));
}

TEST_F(NavigationTest, EscapeGoesBackUnlessSomethingElseUsesTheKey) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto pressEscape = [this] {
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    };
    struct Case {
        const char* name;
        bool consumingField;
        bool menuOpen;
        bool presentedOver;
        bool pops;
    };
    const Case cases[] = {
        {"plain field", false, false, false, true},
        {"field using the key", true, false, false, false},
        {"menu open", false, true, false, false},
        {"screen presented over the window", false, false, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QPointer<RecordingScreen> pushed = screen("B");
        QLineEdit* field =
            test.consumingField ? new EscapeConsumingField(pushed) : new QLineEdit(pushed);
        navigation->pushViewController(pushed, false);
        ASSERT_TRUE(settledOn(pushed));
        field->setFocus();
        QMenu menu; // no parent: it outlives the popped screen
        menu.addAction(QStringLiteral("Item"));
        if (test.menuOpen) {
            menu.popup(pushed->mapToGlobal(QPoint(20, 20)));
            ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
        }
        QPointer<RecordingScreen> overlay;
        if (test.presentedOver) {
            overlay = screen("Overlay");
            pushed->present(overlay, false);
            field->setFocus(); // the focus left beneath it must not reach the stack
        }

        pressEscape();
        if (test.pops) {
            ASSERT_TRUE(settledOn(root));
            EXPECT_TRUE(deleted(pushed));
        } else {
            ASSERT_TRUE(drainEvents());
            EXPECT_EQ(navigation->topViewController(), pushed.data());
            EXPECT_FALSE(menu.isVisible());
        }
        if (overlay) {
            pushed->dismiss(false);
            ASSERT_TRUE(deleted(overlay));
        }
        navigation->popToRootViewController(false);
        ASSERT_TRUE(settledOn(root));
    }

    // The root stays.
    navigation->setFocus();
    pressEscape();
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController*>{root});
}

// A window with a root screen, for presentation.
class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = new RecordingScreen(QStringLiteral("root"), &log);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(root);
        window.resize(400, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        log.clear();
    }

    QStringList log;
    QWidget window;
    RecordingScreen* root = nullptr;
};

TEST_F(PresentationTest, PresentedScreensStackOverTheWindowAndAreDeletedWhenDismissed) {
    EXPECT_EQ(ViewController::topmostPresented(&window), root);

    QPointer<RecordingScreen> first = new RecordingScreen(QStringLiteral("first"), &log);
    bool shown = false;
    root->present(first, true, [&] { shown = true; });
    EXPECT_FALSE(shown); // never inside the call
    ASSERT_TRUE(waitUntil([&] { return shown; }));
    EXPECT_EQ(first->geometry(), window.rect()); // the whole window, not the root's area
    EXPECT_EQ(root->presentedViewController(), first.data());
    EXPECT_EQ(first->presentingViewController(), root);

    QPointer<RecordingScreen> second = new RecordingScreen(QStringLiteral("second"), &log);
    first->present(second, false);
    EXPECT_EQ(ViewController::topmostPresented(root), second.data());
    // Presenting from a screen that already presents goes over the topmost one.
    QPointer<RecordingScreen> third = new RecordingScreen(QStringLiteral("third"), &log);
    root->present(third, false);
    EXPECT_EQ(third->presentingViewController(), second.data());
    EXPECT_EQ(ViewController::topmostPresented(&window), third.data());

    window.resize(500, 700);
    EXPECT_TRUE(waitUntil([&] { return third->geometry() == window.rect(); }));

    bool dismissed = false;
    root->dismiss(true, [&] { dismissed = true; });
    ASSERT_TRUE(waitUntil([&] { return dismissed; }));
    EXPECT_TRUE(deleted(first, second, third));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(ViewController::topmostPresented(&window), root);
    // The screen beneath stays on screen the whole time.
    EXPECT_FALSE(log.contains(QStringLiteral("root:willDisappear")));
    EXPECT_TRUE(log.contains(QStringLiteral("first:didDisappear")));
    EXPECT_TRUE(log.contains(QStringLiteral("third:didDisappear")));
}

TEST_F(PresentationTest, APresentedScreenDismissesItselfAndItsPresenterCanPresentAgainAtOnce) {
    QPointer<RecordingScreen> sheet = new RecordingScreen(QStringLiteral("sheet"), &log);
    root->present(sheet, false);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("sheet:didAppear")); }));
    EXPECT_EQ(sheet->navigationController(), nullptr);

    sheet->dismiss(true);
    auto* next = new RecordingScreen(QStringLiteral("next"), &log);
    root->present(next, false); // while the first one still fades out
    EXPECT_EQ(next->presentingViewController(), root);
    EXPECT_EQ(ViewController::topmostPresented(&window), next);
    EXPECT_TRUE(deleted(sheet));
    EXPECT_EQ(root->presentedViewController(), next);
}

TEST_F(PresentationTest, ToastShowsNearTheTopAndRemovesItself) {
    struct Case {
        const char* text;
        bool wide;
    };
    for (const Case& test : {Case{"Copied", false}, Case{"Saved to the picture library", true}}) {
        SCOPED_TRACE(test.text);
        QPointer<Toast> toast = Toast::show(root, QString::fromLatin1(test.text));
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->parentWidget(), &window);
        EXPECT_TRUE(toast->isVisible());
        EXPECT_EQ(toast->text(), QString::fromLatin1(test.text));
        EXPECT_EQ(toast->geometry().top(), 60);
        EXPECT_EQ(toast->height(), 36);
        EXPECT_LE(std::abs(toast->geometry().center().x() - window.rect().center().x()), 1);
        if (test.wide) {
            EXPECT_GT(toast->width(), toast->fontMetrics().horizontalAdvance(toast->text()));
        } else {
            EXPECT_EQ(toast->width(), 120);
        }
        EXPECT_TRUE(deleted(toast));
    }
}

} // namespace
