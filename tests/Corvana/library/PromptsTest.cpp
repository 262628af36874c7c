// The prompt library: its rows, opening entries (a chat at once or the
// fill-in screen), and the fill-in screen's input, checks and hand-over to
// the chat.

#include "RecordingAnalyticsReporter.h"
#include "ScriptedBackend.h"
#include "WaitUntil.h"
#include "chat/ProgrammaticChatViewController.h"
#include "library/ProgrammaticPromptsViewController.h"
#include "library/ProgrammaticTemplateViewController.h"
#include "library/PromptCell.h"
#include "library/PromptHeaderView.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemColors.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Symbols.h"
#include "prompts/PromptCatalogue.h"
#include "shared/GlobalSettings.h"
#include "shell/AITabBarViewController.h"
#include "storage/ChatStore.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Drives the real prompt list, tab container and navigation stack in one window with key presses
// and clicks, then reads the outcome from the stack, the chat store and the global settings. A
// title is looked up in the catalogue and turned into a list row; choosing that row makes the list
// signal either a new chat or a fill-in request, and the tab container answers by putting the
// matching screen on the stack. The signals must therefore be connected before an entry is chosen.
// Screens arrive with transitions and are deleted later, so tests that go on to another case first
// wait for the stack to settle.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Drawn at the cell's icon size and the application's pixel ratio, because the result is compared
// with a cell's icon by exact image equality; another size or ratio would make equal symbols
// differ.
QImage symbolImage(const char* name, const QColor& tint) {
    const int size = PromptCell::iconSize;
    return Symbols::pixmap(text(name), tint, QSize(size, size), qApp->devicePixelRatio()).toImage();
}

// Colours as drawn: an animated colour lands within rounding of its target.
bool closeColours(const QColor& a, const QColor& b) {
    // One step per channel is allowed: 254 matches 255, 253 does not. Alpha is compared too, since
    // the resting border differs from the focused one only in its opacity.
    const auto near = [](int x, int y) {
        return std::abs(x - y) <= 1;
    };
    return near(a.red(), b.red()) && near(a.green(), b.green()) && near(a.blue(), b.blue()) &&
           near(a.alpha(), b.alpha());
}

// A shown window holding a navigation stack whose root is the tab container;
// the prompt list is pushed on it with the container set, as the container
// would show it. Chat screens reach a scripted backend that answers nothing.
class PromptsTest : public ::testing::Test {
protected:
    // A fatal failure in here makes the test body be skipped, so the tests may use all three
    // controllers without checking them for null.
    void SetUp() override {
        // Both addresses are set before any controller exists, so whatever reads them from here on
        // finds the scripted backend.
        qputenv("CORVANA_BACKEND_BASE_URL", backend.baseURL().toUtf8());
        qputenv("CORVANA_REMOTE_CONFIG_URL", backend.url(QStringLiteral("/config")).toEncoded());
        // The default and the selected model must differ: a new chat is expected to move the
        // selection to the default, and with equal models that switch could not be seen.
        GlobalSettings::setDefaultModel(AIModel::GPT35);
        GlobalSettings::setSelectedModel(AIModel::GPT52Thinking);
        tabs = new AITabBarViewController(store);
        navigation = new NavigationController(tabs, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigation);
        window.resize(480, 800);
        window.show();
        window.activateWindow();
        // A widget reports keyboard focus only in an active window, and several tests wait on
        // hasFocus(), so nothing may go on before the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        prompts = new ProgrammaticPromptsViewController;
        // Wired as the tab container wires its own prompts tab.
        QObject::connect(prompts, &ProgrammaticPromptsViewController::newChatRequested, tabs,
                         &AITabBarViewController::startNewChat);
        QObject::connect(prompts, &ProgrammaticPromptsViewController::fillInRequested, tabs,
                         &AITabBarViewController::openFillIn);
        navigation->pushViewController(prompts, false);
        ASSERT_TRUE(drainEvents());
        prompts->collectionView()->setFocus();
    }

    CollectionView* list() const { return prompts->collectionView(); }
    // Maps a title to its section and item, then lets the controller add the header rows: the
    // first entry of the second category is item 0 of section 1, yet row 4, after two headers and
    // two entries. The first match wins; an unknown title gives -1.
    int rowOf(const char* title) const {
        const std::vector<PromptCategory>& catalogue = promptCatalogue();
        for (int section = 0; section < static_cast<int>(catalogue.size()); ++section) {
            const std::vector<PromptEntry>& entries = catalogue[section].entries;
            for (int item = 0; item < static_cast<int>(entries.size()); ++item) {
                if (entries[item].title == text(title))
                    return prompts->rowOf(section, item);
            }
        }
        return -1;
    }
    // Scrolls without animation, so the row is already in view when its cell is asked for. The
    // result may be null, which callers check before using it.
    CollectionViewCell* shownCell(int row) const {
        list()->scrollToItem(row, false);
        return list()->cellForRow(row);
    }
    // Null when the top screen is of another type, so asserting on the result also checks which
    // kind of screen was opened.
    template <typename Screen> Screen* top() const {
        return qobject_cast<Screen*>(navigation->topViewController());
    }
    // Waits until `screen` is on top, in place, and has appeared.
    bool settledOn(ViewController* screen) const {
        // Being on top is not enough: a pushed screen is found there right after the key press,
        // while it may still be moving towards (0, 0). Draining the events afterwards lets what is
        // already queued run before the test goes on.
        return waitUntil([&] {
                   return navigation->topViewController() == screen && screen->isVisible() &&
                          screen->pos() == QPoint(0, 0);
               }) &&
               drainEvents();
    }
    // Chooses the entry with the keyboard: selection onto its row, then Enter.
    void chooseWithKeyboard(const char* title) {
        // The title must match the catalogue exactly: for an unknown one rowOf gives -1, which is
        // passed on as the selection.
        list()->setSelectedRow(rowOf(title));
        QTest::keyClick(list(), Qt::Key_Return);
    }
    // The fill-in screen of that entry, once it has appeared and its input has
    // taken the focus.
    ProgrammaticTemplateViewController* openFillIn(const char* title) {
        chooseWithKeyboard(title);
        auto* fillIn = top<ProgrammaticTemplateViewController>();
        // The order of the conditions matters: when the entry opened some other screen, fillIn is
        // null and the wait, which dereferences it, is skipped. A timeout also ends in null, so
        // callers need a single check.
        const bool ready =
            fillIn && waitUntil([&] { return fillIn->textView()->hasFocus(); }) && drainEvents();
        return ready ? fillIn : nullptr;
    }
    bool inputHasPlaceholderLook(ProgrammaticTemplateViewController* fillIn) const {
        // The hint is put into the input as ordinary text, so toPlainText() returns it like typed
        // text. Its colour is what tells the two apart on screen.
        return fillIn->textView()->palette().color(QPalette::Text) ==
               fillIn->palette().color(QPalette::PlaceholderText);
    }

    ScriptedBackend backend;
    // Preferences and chats both live in this folder, which is new for each test, so every test
    // starts without chats. It is declared before the two stores and so is removed after they are
    // destroyed.
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    RecordingAnalyticsReporter& analytics = RecordingAnalyticsReporter::install();
    // Declared after the store and the backend, hence destroyed before them: the navigation stack
    // is a child of this window and goes while the objects its screens work on still exist.
    QWidget window;
    AITabBarViewController* tabs = nullptr;
    NavigationController* navigation = nullptr;
    ProgrammaticPromptsViewController* prompts = nullptr;
};

TEST_F(PromptsTest, EachCategoryIsAHeaderInCapitalsFollowedByItsEntryCards) {
    // One row for each of the 11 category headers and one for each of the 36 entries.
    ASSERT_EQ(list()->rowCount(), 11 + 36);
    EXPECT_EQ(navigation->navigationBar()->title(), text("Prompts"));
    struct Case {
        int row;
        const char* header; // null for an entry
        const char* title;
        bool hasBlank;
    };
    // The rows follow from counting headers and entries together: header 0, entries 1 and 2,
    // header 3, entry 4. The later rows, 16, 44 and 46, move whenever an entry is added or removed
    // above them.
    const Case cases[] = {
        {0, "BASIC", nullptr, false},
        {1, nullptr, "Start a new chat", false},
        {2, nullptr, "Tell me what can you do?", false},
        {3, "CORRECT", nullptr, false},
        {4, nullptr,
         "Check grammar and correct my text. Describe what was corrected and which "
         "rules were used",
         true},
        {16, nullptr, "Improve health", false},
        {44, "CODING", nullptr, false},
        {46, nullptr, "Create website code", true},
    };
    // The icon tells the two kinds of entry apart: an orange text cursor where something has to be
    // filled in, a blue bubble where the chat starts at once.
    const QImage cursor = symbolImage("text.cursor", QColor(0xFF, 0x95, 0x00));
    const QImage bubble = symbolImage("bubble.left.fill", SystemColors::blue());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.row);
        CollectionViewCell* cell = shownCell(test.row);
        ASSERT_NE(cell, nullptr);
        if (test.header) {
            // Fatal on purpose of the cast below: static_cast does not check the type, so the
            // identifier has to prove that this is a header cell first.
            ASSERT_EQ(cell->reuseIdentifier(), text("Header"));
            EXPECT_EQ(static_cast<PromptHeaderView*>(cell)->titleLabel()->text(),
                      text(test.header));
            continue;
        }
        ASSERT_EQ(cell->reuseIdentifier(), text("PromptCell"));
        auto* card = static_cast<PromptCell*>(cell);
        EXPECT_EQ(card->title(), text(test.title));
        EXPECT_EQ(card->iconImageView()->pixmap().toImage(), test.hasBlank ? cursor : bubble);
        // The chevron is expected on both kinds of entry, as either one leads to another screen.
        EXPECT_FALSE(card->chevronImageView()->pixmap().isNull());
        // At most two lines, whatever the title's length.
        EXPECT_LE(card->titleLabel()->text().count(QLatin1Char('\n')), 1);
        EXPECT_LE(card->containerView()->width(),
                  ProgrammaticPromptsViewController::maximumContentWidth);
    }
}

// Headers never take the keyboard selection: the arrows step over them.
TEST_F(PromptsTest, ArrowKeysMoveThroughTheEntriesOnly) {
    // Nothing is selected yet, so the first Down would land on row 0; that is the BASIC header,
    // and the selection goes to row 1. The next two presses give 2 and then 4, and Up returns from
    // 4 to 2.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->selectedRow(), 1);
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->selectedRow(), 4); // past the CORRECT header on row 3
    EXPECT_TRUE(list()->cellForRow(4)->isSelected());
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(list()->selectedRow(), 2);
}

// Without a blank an entry opens a new chat on the default model at once;
// only "Start a new chat" leaves it empty.
TEST_F(PromptsTest, AnEntryWithoutABlankOpensANewChatWithItsText) {
    struct Case {
        const char* title;
        bool byKeyboard;
        const char* firstMessage; // null: nothing is sent
    };
    // Covers both ways of choosing a row, as a click on a cell and Enter on the selection have to
    // lead to the same result.
    const Case cases[] = {
        {"Start a new chat", false, nullptr},
        {"Tell me what can you do?", true, "Tell me what can you do?"},
        {"Reply to me as Yoda", false, "Reply to me as Yoda"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        // Set again in each pass, because the pass before left the default model selected and the
        // check for the switch would then hold without any switch.
        GlobalSettings::setSelectedModel(AIModel::GPT52Thinking);
        // The store keeps the chats of earlier passes, so the check is for one more than before,
        // not for a fixed number.
        const std::size_t chatsBefore = store.allChats().size();
        if (test.byKeyboard) {
            chooseWithKeyboard(test.title);
        } else {
            const int row = rowOf(test.title);
            CollectionViewCell* cell = shownCell(row);
            ASSERT_NE(cell, nullptr);
            QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        }

        // Read without waiting: the chat has to be on the stack and in the store by the time the
        // key press or click returns.
        auto* chat = top<ProgrammaticChatViewController>();
        ASSERT_NE(chat, nullptr);
        ASSERT_EQ(store.allChats().size(), chatsBefore + 1);
        EXPECT_EQ(chat->chatId, store.allChats().back().chatId);
        EXPECT_EQ(GlobalSettings::selectedModel(), AIModel::GPT35);
        EXPECT_EQ(tabs->modelButtonTitle(), text("GPT 3.5 ▼"));
        const Chat& opened = store.allChats().back();
        if (test.firstMessage) {
            // The starter text is checked in two places: on the screen, which is told to send it,
            // and in the store, where it must already be the request of the chat's only message.
            EXPECT_TRUE(chat->initiateStarter);
            EXPECT_EQ(chat->starterText, text(test.firstMessage));
            ASSERT_EQ(opened.messages.size(), 1u);
            EXPECT_EQ(opened.messages.front().request, text(test.firstMessage));
        } else {
            EXPECT_FALSE(chat->initiateStarter);
            EXPECT_TRUE(opened.messages.empty());
        }
        // The push has to finish before the pop, and the list has to be back in place before the
        // next pass, which sends its key or click to it.
        ASSERT_TRUE(settledOn(chat));
        navigation->popViewController(false);
        ASSERT_TRUE(settledOn(prompts));
    }
}

TEST_F(PromptsTest, AnEntryWithABlankOpensTheFillInScreenWithItsTexts) {
    ProgrammaticTemplateViewController* fillIn = openFillIn("Write a poem");
    ASSERT_NE(fillIn, nullptr);
    // Opening the fill-in screen creates no chat; that happens only once the user starts it with
    // some text.
    EXPECT_TRUE(store.allChats().empty());
    EXPECT_EQ(fillIn->initialLabelText, text("Write a poem"));
    EXPECT_EQ(fillIn->initialStarterText, text("Write a poem about: _____"));
    const QString hint = text("Enter the poem subject and details in any language");
    EXPECT_EQ(fillIn->initialPrompt, hint);
    EXPECT_EQ(navigation->navigationBar()->title(), text("Start Chat"));
    EXPECT_EQ(fillIn->titleLabel()->text(), text("Write a poem"));
    EXPECT_EQ(fillIn->promptLabel()->text(), hint);
    EXPECT_EQ(fillIn->startChatButton()->text(), text("Start Chat"));
    // Exactly one event is expected, so reporting the launch twice fails as well as not reporting
    // it.
    EXPECT_EQ(std::count_if(analytics.events.begin(), analytics.events.end(),
                            [](const RecordingAnalyticsReporter::Event& event) {
                                return event.name == text("template_screen_launched");
                            }),
              1);
    // The input took the focus once the screen was shown, so the hint gave way.
    EXPECT_FALSE(fillIn->isPlaceholderActive);
    EXPECT_TRUE(fillIn->textView()->toPlainText().isEmpty());
    // The border colour is animated on a change of focus, so the test waits for it to reach full
    // blue.
    EXPECT_TRUE(
        waitUntil([&] { return closeColours(fillIn->inputBorderColor(), SystemColors::blue()); }));
}

// The hint comes back whenever the input loses the focus with nothing but
// blanks in it; typed text stays.
TEST_F(PromptsTest, TheInputShowsTheHintWhileItHasNoTextAndNoFocus) {
    ProgrammaticTemplateViewController* fillIn = openFillIn("Write a poem");
    ASSERT_NE(fillIn, nullptr);
    QPlainTextEdit* input = fillIn->textView();
    // Dereferencing needs the entry to have a hint, which this one has. The copy serves as the
    // expected text in each pass.
    const QString hint = *fillIn->initialPrompt;
    // Clicks 4 pixels in from the top right corner, beside the controls, to take the focus away
    // from the input.
    const auto clickEmptyArea = [&] {
        QWidget* content = fillIn->contentView();
        QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(content->width() - 4, 4));
    };
    struct Case {
        const char* typed;
        bool hintReturns;
    };
    // " Rome " has to stay last. Nothing clears the input between passes: after the first two the
    // hint replaces the blanks and vanishes on focus, but typed text would remain and break the
    // check for an empty input at the start of another pass.
    for (const Case& test : {Case{"", true}, Case{"   ", true}, Case{" Rome ", false}}) {
        SCOPED_TRACE(test.typed);
        input->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }));
        EXPECT_TRUE(input->toPlainText().isEmpty());
        EXPECT_FALSE(inputHasPlaceholderLook(fillIn));
        QTest::keyClicks(input, text(test.typed));

        clickEmptyArea();
        EXPECT_FALSE(input->hasFocus());
        EXPECT_EQ(fillIn->isPlaceholderActive, test.hintReturns);
        // Kept text is compared with its outer spaces: blanks decide whether the hint returns, yet
        // they are not trimmed from what was typed.
        EXPECT_EQ(input->toPlainText(), test.hintReturns ? hint : text(test.typed));
        EXPECT_EQ(inputHasPlaceholderLook(fillIn), test.hintReturns);
        // Without focus the border is the same blue at 30 % opacity, reached by an animation and
        // therefore waited for.
        QColor resting = SystemColors::blue();
        resting.setAlphaF(0.3F);
        EXPECT_TRUE(waitUntil([&] { return closeColours(fillIn->inputBorderColor(), resting); }));
    }
}

// Nothing typed, or only blanks: no chat, an alert with the entry's hint.
TEST_F(PromptsTest, StartingWithoutTextAsksForItWithTheHint) {
    ProgrammaticTemplateViewController* fillIn = openFillIn("Translate my text to English");
    ASSERT_NE(fillIn, nullptr);
    QPlainTextEdit* input = fillIn->textView();
    struct Case {
        const char* name;
        std::function<void()> start;
    };
    // The two ways to start are paired with two kinds of empty input. In the second, plain Return
    // only adds a line break, so the input holds two spaces and a new line, which still counts as
    // no text; Return with Ctrl then starts.
    const Case cases[] = {
        {"nothing typed, the button",
         [&] {
             QTest::mouseClick(fillIn->startChatButton(), Qt::LeftButton);
         }},
        {"blanks typed, Ctrl+Return in the input",
         [&] {
             input->setFocus(Qt::MouseFocusReason);
             QTest::keyClicks(input, text("  "));
             QTest::keyClick(input, Qt::Key_Return);
             // Makes sure that typed blanks, not the hint, are what gets refused. A failure here
             // leaves only this lambda; the checks after test.start() still run.
             ASSERT_FALSE(fillIn->isPlaceholderActive);
             QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.start();

        auto* alert = qobject_cast<AlertController*>(fillIn->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), text("Please enter text"));
        EXPECT_EQ(alert->message(), text("Enter phrase to translate in any Language"));
        ASSERT_EQ(alert->actions().size(), 1);
        EXPECT_EQ(alert->actions().front().title, text("OK"));
        EXPECT_TRUE(store.allChats().empty());
        EXPECT_EQ(navigation->topViewController(), fillIn);
        // Becomes null when the alert is deleted, which gives the wait below something to watch
        // without touching a dead object.
        QPointer<AlertController> gone = alert;
        alert->triggerAction(0);
        ASSERT_TRUE(waitUntil([&] {
            // Deletions requested with deleteLater() wait for the event loop that requested them,
            // so they are delivered by hand here. Waiting until the alert is gone keeps the next
            // case from finding this one still presented.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return gone.isNull();
        }));
    }
}

// The first message is the template with every blank replaced by the input as
// typed; the fill-in screen then leaves the stack, so back leads to the list.
TEST_F(PromptsTest, StartingSendsTheFilledTemplateAndBackLeadsToTheList) {
    struct Case {
        const char* name;
        const char* templateText;
        const char* typed;
        std::function<void(ProgrammaticTemplateViewController*)> start;
        const char* firstMessage;
    };
    // Spaces are kept as typed: "about: " followed by "  a lighthouse  " gives three spaces after
    // the colon and two at the end. With two blanks the same input goes into both, and a line
    // break in the input survives.
    const Case cases[] = {
        {"button", "Write a poem about: _____", "  a lighthouse  ",
         [](ProgrammaticTemplateViewController* fillIn) {
             QTest::mouseClick(fillIn->startChatButton(), Qt::LeftButton);
         },
         "Write a poem about:   a lighthouse  "},
        {"Ctrl+Return, two blanks", "Compare _____ with _____.", "tea",
         [](ProgrammaticTemplateViewController* fillIn) {
             QTest::keyClick(fillIn->textView(), Qt::Key_Return, Qt::ControlModifier);
         },
         "Compare tea with tea."},
        {"Ctrl+Enter on the keypad", "Write a poem about: _____", "rain\nand sun",
         [](ProgrammaticTemplateViewController* fillIn) {
             QTest::keyClick(fillIn->textView(), Qt::Key_Enter,
                             Qt::ControlModifier | Qt::KeypadModifier);
         },
         "Write a poem about: rain\nand sun"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GlobalSettings::setSelectedModel(AIModel::GPT52Thinking);
        // Guarded because starting the chat removes this screen and deletes it later; a plain
        // pointer could not show that this happened.
        QPointer<ProgrammaticTemplateViewController> fillIn = openFillIn("Write a poem");
        ASSERT_TRUE(fillIn);
        // Replaces the entry's own template after the screen has opened, which works because the
        // template is read when the chat is started. This lets one entry serve for a text with two
        // blanks.
        fillIn->initialStarterText = text(test.templateText);
        // Goes in at the cursor as one edit, line break included. The input is empty at this
        // point, because openFillIn waited for the focus that removes the hint.
        fillIn->textView()->insertPlainText(text(test.typed));
        const std::size_t chatsBefore = store.allChats().size();

        test.start(fillIn);

        auto* chat = top<ProgrammaticChatViewController>();
        ASSERT_NE(chat, nullptr);
        ASSERT_EQ(store.allChats().size(), chatsBefore + 1);
        EXPECT_EQ(chat->chatId, store.allChats().back().chatId);
        EXPECT_TRUE(chat->initiateStarter);
        EXPECT_EQ(chat->starterText, text(test.firstMessage));
        ASSERT_EQ(store.allChats().back().messages.size(), 1u);
        EXPECT_EQ(store.allChats().back().messages.front().request, text(test.firstMessage));
        EXPECT_EQ(GlobalSettings::selectedModel(), AIModel::GPT35);
        EXPECT_EQ(tabs->modelButtonTitle(), text("GPT 3.5 ▼"));
        // The exact stack is compared: the fill-in screen must have gone from between the list and
        // the chat, not merely be covered.
        EXPECT_EQ(navigation->viewControllers(), (QList<ViewController*>{tabs, prompts, chat}));
        ASSERT_TRUE(settledOn(chat));
        // The screen leaves the stack at once but is deleted only later, so its deletion is waited
        // for after the transition, with deferred deletions delivered by hand.
        EXPECT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return fillIn.isNull();
        }));

        QTest::mouseClick(navigation->navigationBar()->backButton(), Qt::LeftButton);
        ASSERT_TRUE(settledOn(prompts));
    }
}

} // namespace
