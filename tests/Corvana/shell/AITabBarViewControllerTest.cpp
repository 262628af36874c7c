// The main window: the tab container's tabs and switching, its navigation-bar
// menus and buttons, the chat screens it opens, the keyboard shortcuts, and
// the window's first-time and remembered geometry.

#include "shell/AITabBarViewController.h"
#include "RecordingAnalyticsReporter.h"
#include "ScriptedBackend.h"
#include "StoreContents.h"
#include "WaitUntil.h"
#include "chat/ChatMessagesView.h"
#include "chat/ProgrammaticChatViewController.h"
#include "chat/RowFlash.h"
#include "images/ImageFlowViewController.h"
#include "library/ProgrammaticChatListViewController.h"
#include "library/ProgrammaticFavoritesViewController.h"
#include "library/ProgrammaticPromptsViewController.h"
#include "library/ProgrammaticTemplateViewController.h"
#include "library/SearchViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "prompts/PromptCatalogue.h"
#include "security/PasscodeViewController.h"
#include "settings/ProgrammaticSettingsViewController.h"
#include "settings/VoiceLanguageCode.h"
#include "shared/GlobalSettings.h"
#include "shell/KeyboardShortcuts.h"
#include "shell/KeyboardShortcutsViewController.h"
#include "shell/MainWindow.h"
#include "siri/SiriViewController.h"
#include "speech/ProgrammaticVoiceSelectorViewController.h"
#include "storage/ChatStore.h"
#include "storage/TextScale.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Decodes UTF-8 because some expected texts hold "▼" or "—", which take several bytes each;
// fromLatin1 would turn every such byte into a character of its own and the comparison would fail.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Remembers the selected model at the moment each event is sent.
class ModelRecordingReporter : public RecordingAnalyticsReporter {
public:
    // Reads the selected model before handing the event on, and adds one entry for each call. The
    // front of modelsAtEvent therefore belongs to the front of the recorded events, and a model
    // that was changed before its event was sent shows up as the new value here.
    void logEvent(const QString& name, const Parameters& parameters) override {
        modelsAtEvent.push_back(GlobalSettings::selectedModel());
        RecordingAnalyticsReporter::logEvent(name, parameters);
    }
    std::vector<AIModel> modelsAtEvent;
};

// A shown main window on a chat store and defaults store of its own folder.
// Chat screens reach a scripted backend that answers nothing.
class MainWindowTest : public ::testing::Test {
protected:
    // The addresses go into the environment before open() creates the window, so that whatever the
    // window or its chat screens look up leads to this test's backend. The variables outlive the
    // test, but every test of this fixture sets them again from a backend of its own.
    void SetUp() override {
        qputenv("CORVANA_BACKEND_BASE_URL", backend.baseURL().toUtf8());
        qputenv("CORVANA_REMOTE_CONFIG_URL", backend.url(QStringLiteral("/config")).toEncoded());
    }

    // Tests may call this again to get a second window on the same store and defaults. The new
    // window is constructed first, and only the assignment then destroys the old one. What the new
    // window should find in the defaults, such as the frame, must therefore have been stored by
    // close(), since the old destructor runs too late for it.
    void open() {
        window = std::make_unique<MainWindow>(store, defaults);
        window->show();
        window->activateWindow();
        // The key tests depend on this wait: a QShortcut with the usual window context reacts only
        // while its window is the active one, so a key sent earlier would be dropped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(drainEvents());
    }

    // These accessors go through the current window each time, so they follow the window that
    // open() made last. They may be used only between open() and window.reset(); outside that span
    // the window pointer is null.
    AITabBarViewController* tabs() const { return window->tabBarViewController(); }
    NavigationController* navigation() const { return window->navigationController(); }
    QTabBar* tabBar() const { return tabs()->tabBar(); }
    // Relies on the chat list being the first tab. The cast gives null for any other class, which
    // the first test checks; the other tests use the result directly.
    ProgrammaticChatListViewController* chatList() const {
        return qobject_cast<ProgrammaticChatListViewController*>(tabs()->viewControllers().at(0));
    }
    // Null when the top screen is anything but a chat, including the tab container itself. A null
    // result thus means that no chat is on top, and the tests wait for or assert either state with
    // it.
    ProgrammaticChatViewController* pushedChat() const {
        return qobject_cast<ProgrammaticChatViewController*>(navigation()->topViewController());
    }
    // The bar's buttons, first the rightmost: settings, help, model.
    QToolButton* barButton(int item) const {
        return navigation()->navigationBar()->rightButtons().at(item);
    }
    // Builds the chat without storing it, so a caller can still change its title or time before
    // appendChat(). The two texts matter elsewhere: the search test finds this chat by its
    // "answer".
    Chat chatWithOneExchange() const {
        Chat chat = store.newChat();
        chat.messages.push_back(ChatMessage{1, text("question"), text("answer"), false,
                                            std::nullopt, std::nullopt, std::nullopt});
        return chat;
    }
    // The items are counted as the bar's buttons are, from the rightmost, so barMenu(2) is the
    // menu of barButton(2).
    QMenu* barMenu(int item) const { return tabs()->rightBarButtonItems().at(item).menu; }
    // Sends a real mouse click to the middle of the tab, so the switch passes through the tab
    // bar's own signals. didSelectItem() calls the container directly instead, and can also be
    // given tags that have no tab.
    void clickTab(int index) const {
        QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(index).center());
    }

    // The order of these members matters. Each is built from the ones above it: the defaults file
    // lies in the folder, and the store takes both the defaults and the folder. Destruction runs
    // backwards, so the window goes first, while its store and defaults still exist, and the
    // backend goes last. GoogleTest makes a new fixture for each test, so no chat or stored frame
    // passes from one test to the next.
    ScriptedBackend backend;
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    std::unique_ptr<MainWindow> window;
};

// Pins the tab order that the rest of the tests count on: index and tag are the same number, 0 for
// the chats up to 3 for the favorites, and a new window starts on tag 1.
TEST_F(MainWindowTest, FourTabsInTagOrderWithPromptsShownFirst) {
    open();
    const char* const titles[] = {"Chats", "Prompts", "Images", "Favorites"};
    ASSERT_EQ(tabBar()->count(), 4);
    ASSERT_EQ(tabs()->viewControllers().size(), 4);
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tabBar()->tabText(index), text(titles[index]));
        EXPECT_EQ(tabBar()->tabData(index).toInt(), index);
        EXPECT_FALSE(tabBar()->tabIcon(index).isNull());
    }
    EXPECT_NE(chatList(), nullptr);
    const auto* prompts =
        qobject_cast<ProgrammaticPromptsViewController*>(tabs()->viewControllers().at(1));
    ASSERT_NE(prompts, nullptr);
    EXPECT_NE(qobject_cast<ImageFlowViewController*>(tabs()->viewControllers().at(2)), nullptr);
    const auto* favorites =
        qobject_cast<ProgrammaticFavoritesViewController*>(tabs()->viewControllers().at(3));
    ASSERT_NE(favorites, nullptr);
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    EXPECT_EQ(tabBar()->currentIndex(), 1);
    // The shown child is a direct child of the container view and fills it completely. The
    // switching test below repeats these checks for each tab.
    EXPECT_EQ(prompts->parentWidget(), tabs()->containerView());
    EXPECT_TRUE(prompts->isVisible());
    EXPECT_EQ(prompts->geometry(), tabs()->containerView()->rect());
    EXPECT_EQ(navigation()->navigationBar()->title(), text("Prompts"));
}

// Starts on tab 1 and visits 0, 3, 2, 1, 0. No step repeats the tab before it, which the loop
// needs: with the same tag twice, "shown" and "hidden" would be one widget and the checks would
// contradict each other. The walk ends on the chat list because the checks after the loop read it.
TEST_F(MainWindowTest, ClickingATabShowsItsChildInTheContainerAndRemovesThePreviousOne) {
    store.appendChat(store.newChat());
    open();
    const int order[] = {0, 3, 2, 1, 0};
    int previous = tabs()->selectedIndex();
    for (const int tag : order) {
        SCOPED_TRACE(tag);
        clickTab(tag);
        ViewController* shown = tabs()->viewControllers().at(tag);
        ViewController* hidden = tabs()->viewControllers().at(previous);
        EXPECT_EQ(tabs()->selectedIndex(), tag);
        EXPECT_EQ(shown->parentWidget(), tabs()->containerView());
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->geometry(), tabs()->containerView()->rect());
        EXPECT_NE(hidden->parentWidget(), tabs()->containerView());
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_EQ(navigation()->navigationBar()->title(), tabBar()->tabText(tag));
        previous = tag;
    }
    // The chat list heard that it appeared: it lists the chat added before.
    EXPECT_EQ(chatList()->tableView()->rowCount(), 1);

    // Switching gave the child the container's size once; this checks that it also follows when
    // the container changes its size later.
    window->resize(800, 700);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(chatList()->geometry(), tabs()->containerView()->rect());
    EXPECT_EQ(tabs()->containerView()->width(), 800);
}

// From its threshold on, the window shows the chat list beside the stack, and
// its tab leaves the bar; a chat opened from it takes the stack's place.
TEST_F(MainWindowTest, AWideWindowKeepsTheChatListBesideTheChat) {
    // The two titles differ because the sidebar's rows are matched to their chats by title further
    // down.
    Chat first = chatWithOneExchange();
    first.title = text("First chat");
    const std::int64_t firstId = store.appendChat(first);
    Chat second = chatWithOneExchange();
    second.chatId = store.nextChatId();
    second.title = text("Second chat");
    const std::int64_t secondId = store.appendChat(second);
    open();
    const struct {
        int width;
        bool twoPane;
    } cases[] = {{480, false}, {899, false}, {900, true}, {1400, true}, {600, false}};
    // The widths are tried in one window, so each case starts from the layout that the previous
    // one left. 899 and 900 are the two sides of the threshold, and the final 600 checks that the
    // tab comes back and the sidebar goes when the window shrinks.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.width);
        // Asks for the chat list before each resize. Going from 899 to 900, the list is the
        // selected tab when its tab disappears, so the selection has to move to tag 1. Going from
        // 900 to 1400, the list is already beside the stack, and the request must leave a tab
        // other than the list selected.
        tabs()->didSelectItem(0);
        window->resize(each.width, 800);
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(window->isTwoPane(), each.twoPane);
        EXPECT_EQ(window->chatSidebar()->isVisible(), each.twoPane);
        EXPECT_EQ(tabBar()->isTabVisible(0), !each.twoPane);
        if (each.twoPane) { // the list is beside: the tabs show something else
            EXPECT_EQ(tabs()->selectedIndex(), 1);
        }
        // The sidebar and the stack share the whole width with nothing between them, so the stack
        // gets exactly what the sidebar leaves.
        const int stackWidth = each.width - (each.twoPane ? MainWindow::sidebarWidth : 0);
        EXPECT_EQ(navigation()->width(), stackWidth);
    }

    window->resize(1200, 800);
    ASSERT_TRUE(drainEvents());
    ProgrammaticChatListViewController* sidebar = window->chatSidebar();
    ASSERT_EQ(sidebar->tableView()->rowCount(), 2);
    // Returning to the first chat shows that a chat which was replaced once can be opened again in
    // the same way.
    for (const std::int64_t chatId : {firstId, secondId, firstId}) {
        SCOPED_TRACE(chatId);
        // Finds the row by its title rather than assuming which chat is listed first, so the loop
        // doesn't depend on the sort order of the sidebar.
        const int row = sidebar->rowTitle(0) == store.chat(chatId)->title ? 0 : 1;
        sidebar->didSelectRow(row);
        ASSERT_TRUE(waitUntil([&] { return pushedChat() && pushedChat()->chatId == chatId; }));
        EXPECT_EQ(navigation()->viewControllers().size(), 2); // replaced, never stacked
        EXPECT_EQ(sidebar->selectedRow(), row);
        EXPECT_EQ(window->windowTitle(), *store.chat(chatId)->title + text(" — Corvana"));
    }
    // The chat list's tab and shortcut lead to the list beside.
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(sidebar->tableView()->hasFocus());
    // Ctrl+F there searches, as on the tab.
    QTest::keyClick(sidebar->tableView(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] {
        return qobject_cast<SearchViewController*>(navigation()->topViewController()) != nullptr;
    }));
}

// Tag 1 is the tab already shown, -1 and 4 lie just outside the valid range of 0 to 3, and 99 lies
// far outside. A request for any of them must leave the selection, the tab bar and the shown child
// as they were, instead of reaching into the list of view controllers.
TEST_F(MainWindowTest, SelectingTheShownTabOrATagOutsideTheTabsChangesNothing) {
    open();
    ViewController* shown = tabs()->viewControllers().at(1);
    for (const int tag : {1, -1, 4, 99}) {
        SCOPED_TRACE(tag);
        tabs()->didSelectItem(tag);
        EXPECT_EQ(tabs()->selectedIndex(), 1);
        EXPECT_EQ(tabBar()->currentIndex(), 1);
        EXPECT_EQ(shown->parentWidget(), tabs()->containerView());
        EXPECT_TRUE(shown->isVisible());
    }
    clickTab(1);
    EXPECT_EQ(tabs()->selectedIndex(), 1);
    EXPECT_TRUE(shown->isVisible());
}

// Digit n stands for tag n - 1. The order starts with Ctrl+1 because the window opens on tag 1:
// from there the tags run 0, 3, 2, 1, so every key causes a real switch and none passes only
// because its tab was already shown.
TEST_F(MainWindowTest, ControlDigitsSwitchTabs) {
    open();
    const struct {
        Qt::Key key;
        int tag;
    } cases[] = {{Qt::Key_1, 0}, {Qt::Key_4, 3}, {Qt::Key_3, 2}, {Qt::Key_2, 1}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.tag);
        QTest::keyClick(window.get(), each.key, Qt::ControlModifier);
        EXPECT_EQ(tabs()->selectedIndex(), each.tag);
        EXPECT_EQ(tabBar()->currentIndex(), each.tag);
        EXPECT_TRUE(tabs()->viewControllers().at(each.tag)->isVisible());
    }
}

TEST_F(MainWindowTest, BarItemsAreSettingsHelpTheEmphasizedModelButtonAndSiri) {
    // Set before the window exists, so the button's first title has to come from the stored
    // setting and not from a menu choice.
    GlobalSettings::setSelectedModel(AIModel::GPT52);
    open();
    const QList<BarButtonItem> items = tabs()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0).symbolName, text("gearshape"));
    EXPECT_EQ(items.at(1).symbolName, text("questionmark"));
    EXPECT_NE(items.at(1).menu, nullptr);
    EXPECT_TRUE(items.at(2).emphasized);
    EXPECT_NE(items.at(2).menu, nullptr);
    EXPECT_EQ(barButton(2)->text(), text("GPT 5.2 ▼"));
    // Item 0 stands at the right edge and each following item further left, so x falls as the
    // index rises.
    EXPECT_LT(barButton(3)->x(), barButton(2)->x());
    EXPECT_LT(barButton(2)->x(), barButton(1)->x());
    EXPECT_LT(barButton(1)->x(), barButton(0)->x());
}

TEST_F(MainWindowTest, ModelMenuLogsItsEventFirstThenSelectsTheModelAndRetitlesTheButton) {
    open();
    const struct {
        const char* entry;
        AIModel model;
        const char* event;
        const char* title;
    } cases[] = {
        {"GPT-3.5: Basic AI", AIModel::GPT35, "id_gpt_menu_item_3_5", "GPT 3.5 ▼"},
        {"GPT-5.2: AI with Web Search", AIModel::GPT52, "id_gpt_menu_item_5_2", "GPT 5.2 ▼"},
        {"GPT-5.2 Thinking: Deep Reasoning AI", AIModel::GPT52Thinking,
         "id_gpt_menu_item_5_2_thinking", "GPT 5.2 Thinking ▼"},
    };
    // One menu object serves all three rows, though the button gets a new title after each choice.
    // Changing the title must therefore keep the menu: if it were rebuilt, this pointer would
    // dangle from the second row on.
    QMenu* menu = barMenu(2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), text("AI Model Selection"));
    ASSERT_EQ(menu->actions().size(), 3);
    for (int row = 0; row < 3; ++row) {
        const auto& each = cases[row];
        SCOPED_TRACE(each.event);
        // The model selected beforehand always differs from the one the row selects: GPT52 before
        // the GPT35 row, GPT35 before the other two. Only then can the recorded model tell the
        // order of the two steps. An event sent after the change would have recorded the new
        // model.
        const AIModel before = each.model == AIModel::GPT35 ? AIModel::GPT52 : AIModel::GPT35;
        GlobalSettings::setSelectedModel(before);
        auto owned = std::make_unique<ModelRecordingReporter>();
        ModelRecordingReporter& reporter = *owned;
        // The reporter is handed over here, and the reference stays usable while it is the
        // configured one. A fresh reporter for each row keeps the count of events at one.
        AnalyticsReporter::configure(std::move(owned));

        QAction* action = menu->actions().at(row);
        EXPECT_EQ(action->text(), text(each.entry));
        // Triggers the action without opening the menu, so no popup with an event loop of its own
        // gets in the way of the test.
        action->trigger();

        ASSERT_EQ(reporter.events.size(), 1u);
        EXPECT_EQ(reporter.events.front().name, text(each.event));
        EXPECT_EQ(reporter.modelsAtEvent.front(), before);
        EXPECT_EQ(GlobalSettings::selectedModel(), each.model);
        EXPECT_EQ(tabs()->modelButtonTitle(), text(each.title));
        EXPECT_EQ(barButton(2)->text(), text(each.title));
    }
}

TEST_F(MainWindowTest, SettingsButtonOpensTheSettingsWhoseRequestsAreAnswered) {
    open();
    // Installed after open(), so that events logged while the window comes up don't count, and the
    // click on the button is the only one expected.
    const RecordingAnalyticsReporter& reporter = RecordingAnalyticsReporter::install();
    QTest::mouseClick(barButton(0), Qt::LeftButton);
    ASSERT_EQ(reporter.events.size(), 1u);
    EXPECT_EQ(reporter.events.front().name, text("id_sc_settings_tab"));
    auto* settings =
        qobject_cast<ProgrammaticSettingsViewController*>(navigation()->topViewController());
    ASSERT_NE(settings, nullptr);

    // The lock is off: its row asks for a new PIN, over the settings.
    settings->didSelectRow(ProgrammaticSettingsViewController::Row::AccessSecurity);
    // A QPointer turns null when its object is destroyed. The test can therefore wait until the
    // passcode screen is really gone before it asks the settings to present the next screen.
    const QPointer<PasscodeViewController> passcode =
        qobject_cast<PasscodeViewController*>(settings->presentedViewController());
    ASSERT_NE(passcode, nullptr);
    EXPECT_EQ(passcode->mode, PasscodeViewController::Mode::CREATE);
    passcode->cancelPasscodeViewController();
    ASSERT_TRUE(waitUntil([&] { return passcode.isNull(); }));

    // The voice row opens the voice picker over the settings, on the voices
    // of the user's language.
    settings->didSelectRow(ProgrammaticSettingsViewController::Row::SelectVoice);
    const QPointer<ProgrammaticVoiceSelectorViewController> picker =
        qobject_cast<ProgrammaticVoiceSelectorViewController*>(settings->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->languageCode, voiceLanguageCode());
    picker->closeTapped();
    ASSERT_TRUE(waitUntil([&] {
        // Qt holds DeferredDelete events back until control returns to the event loop level at
        // which deleteLater() was called. A test body polling from its own level may never get
        // there, so the wait delivers them itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return picker.isNull();
    }));

    settings->didSelectRow(ProgrammaticSettingsViewController::Row::SiriShortcuts);
    EXPECT_TRUE(waitUntil([&] {
        return qobject_cast<SiriViewController*>(navigation()->topViewController()) != nullptr;
    }));
}

// The default and the selected model differ, so the switch to the default can be seen. One chat is
// stored beforehand, so the new chat is the second entry, and comparing ids shows that the help
// entry opened the new chat rather than the one already there.
TEST_F(MainWindowTest, HelpChatOpensANewChatOnTheDefaultModelAskingWhatTheAssistantCanDo) {
    GlobalSettings::setDefaultModel(AIModel::GPT35);
    GlobalSettings::setSelectedModel(AIModel::GPT52Thinking);
    store.appendChat(store.newChat());
    open();
    QMenu* help = barMenu(1);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->title(), text("Help menu"));
    ASSERT_EQ(help->actions().size(), 1);
    EXPECT_EQ(help->actions().front()->text(), text("What can you do?"));

    help->actions().front()->trigger();

    EXPECT_EQ(GlobalSettings::selectedModel(), AIModel::GPT35);
    EXPECT_EQ(tabs()->modelButtonTitle(), text("GPT 3.5 ▼"));
    ASSERT_EQ(store.allChats().size(), 2u);
    ProgrammaticChatViewController* chat = pushedChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatId, store.allChats().at(1).chatId);
    EXPECT_TRUE(chat->initiateStarter);
    EXPECT_EQ(chat->starterText, text("What can you do?"));
}

// The chat list's new-chat button and Ctrl+N both start a chat that the
// container pushes; the model button follows the default model.
TEST_F(MainWindowTest, NewChatFromTheListOrTheKeyboardPushesAChatScreen) {
    GlobalSettings::setDefaultModel(AIModel::GPT52Thinking);
    for (const bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "Ctrl+N" : "button");
        // Each pass starts with an empty store and with a selected model other than the default.
        // Without this the second pass would find the chat of the first and a model that is
        // already the default, and would prove nothing about the keyboard.
        removeAllChats(store);
        GlobalSettings::setSelectedModel(AIModel::GPT35);
        open();
        if (keyboard) {
            QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        } else {
            clickTab(0);
            QTest::mouseClick(chatList()->newChatButton(), Qt::LeftButton);
        }
        ASSERT_EQ(store.allChats().size(), 1u);
        ProgrammaticChatViewController* chat = pushedChat();
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->chatId, store.allChats().front().chatId);
        EXPECT_TRUE(store.allChats().front().messages.empty());
        EXPECT_FALSE(chat->initiateStarter);
        EXPECT_EQ(tabs()->modelButtonTitle(), text("GPT 5.2 Thinking ▼"));
        // Destroys the window before the next pass empties the store, so no open chat screen is
        // left to react to the removal of its chat.
        window.reset();
    }
}

// Coming back from a chat screen, the model button and the chat list are current.
TEST_F(MainWindowTest, ReturningToTheContainerRefreshesTheModelButtonAndTheList) {
    GlobalSettings::setSelectedModel(AIModel::GPT35);
    const std::int64_t chatId = store.appendChat(chatWithOneExchange());
    open();
    clickTab(0);
    // Both the model and the store change while the chat screen covers the tabs, so the button and
    // the list can be out of date at the moment of returning.
    ASSERT_NE(tabs()->openChat(chatId), nullptr);
    GlobalSettings::setSelectedModel(AIModel::GPT52);
    store.appendChat(chatWithOneExchange());

    // The checks follow without any waiting, so the refresh has to happen within this call.
    navigation()->popViewController(false);

    EXPECT_EQ(barButton(2)->text(), text("GPT 5.2 ▼"));
    EXPECT_EQ(chatList()->tableView()->rowCount(), 2);
}

// The tabs only ask: each request of a tab reaches the container, which opens
// the screen on the navigation stack.
TEST_F(MainWindowTest, EveryTabsRequestsAreCarriedOutByTheContainer) {
    const std::int64_t chatId = store.appendChat(chatWithOneExchange());
    // Marks an answer of the chat stored just above, which makes it the favorite in row 0 that the
    // test opens later.
    store.setFavorite(0, 0, true);
    open();
    // Every request starts with the container on top. A chat found on top afterwards can then only
    // come from that request, and not be left over from the one before.
    const auto backToTabs = [&] {
        navigation()->popToRootViewController(false);
        ASSERT_TRUE(drainEvents());
        ASSERT_EQ(navigation()->topViewController(), tabs());
    };
    auto* prompts =
        qobject_cast<ProgrammaticPromptsViewController*>(tabs()->viewControllers().at(1));
    auto* favorites =
        qobject_cast<ProgrammaticFavoritesViewController*>(tabs()->viewControllers().at(3));
    ASSERT_NE(prompts, nullptr);
    ASSERT_NE(favorites, nullptr);
    // Looks the prompt up by its title in the real catalogue. If no entry has that title, the
    // result is a default-made entry, and the failure shows in the checks that follow the call.
    const auto entry = [](const char* title) {
        for (const PromptCategory& category : promptCatalogue()) {
            for (const PromptEntry& candidate : category.entries) {
                if (candidate.title == text(title))
                    return candidate;
            }
        }
        return PromptEntry{};
    };

    // The two prompts take different ways. This one has its full text and starts a chat at once;
    // "Write a poem" first needs a subject, so it goes through the fill-in screen.
    prompts->openPromptEntry(entry("Tell me what can you do?"));
    ASSERT_NE(pushedChat(), nullptr);
    EXPECT_EQ(pushedChat()->starterText, text("Tell me what can you do?"));
    backToTabs();

    prompts->openPromptEntry(entry("Write a poem"));
    auto* fillIn =
        qobject_cast<ProgrammaticTemplateViewController*>(navigation()->topViewController());
    ASSERT_NE(fillIn, nullptr);
    ASSERT_TRUE(drainEvents());
    fillIn->textView()->setFocus();
    fillIn->textView()->insertPlainText(text("the sea"));
    fillIn->startChatTapped();
    ASSERT_NE(pushedChat(), nullptr);
    EXPECT_EQ(navigation()->viewControllers(),
              (QList<ViewController*>{tabs(), pushedChat()})); // the fill-in screen left
    backToTabs();

    favorites->openFavoriteChat(0);
    ASSERT_NE(pushedChat(), nullptr);
    EXPECT_EQ(pushedChat()->chatId, chatId);
    backToTabs();

    clickTab(0);
    chatList()->didSelectRow(chatList()->tableView()->rowCount() - 1); // the oldest: chat 1
    ASSERT_NE(pushedChat(), nullptr);
    EXPECT_EQ(pushedChat()->chatId, chatId);
}

// Reproduced once: Delete on a row, then Right and Return while the
// confirmation was up opened the chat behind it; after the deletion its screen
// stayed open and saved the next message into the chat that followed.
TEST_F(MainWindowTest, DeletingAChatWhileTheKeyboardAimsAtItLeavesNoScreenOnIt) {
    const std::int64_t kept = store.appendChat(chatWithOneExchange());
    Chat newer = chatWithOneExchange();
    // A minute later than the other chat, so that this one is sorted to the top and is row 0.
    newer.lastUpdated = newer.lastUpdated->addSecs(60);
    const std::int64_t doomed = store.appendChat(newer);
    open();
    clickTab(0);
    ASSERT_TRUE(drainEvents());
    chatList()->tableView()->setFocus();
    chatList()->setSelectedRow(0); // the newest: the doomed chat
    // Sends the key to whichever widget has the focus at that moment, as a real keyboard does.
    // This is the heart of the test: had the focus stayed on the list behind the dialog, Return
    // would reach the list and open the chat there.
    const auto type = [](Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    };
    type(Qt::Key_Delete);
    auto* confirmation = qobject_cast<AlertController*>(chatList()->presentedViewController());
    ASSERT_NE(confirmation, nullptr);
    QPointer<AlertController> shown = confirmation;
    type(Qt::Key_Right);
    type(Qt::Key_Return);
    EXPECT_EQ(navigation()->topViewController(), tabs()); // nothing opened behind the dialog
    // Both chats are still there, so Right and Return have not confirmed the deletion either.
    EXPECT_EQ(store.allChats().size(), 2u);
    type(Qt::Key_Escape); // leaves the dialog, not the screen behind it
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown.isNull();
    }));
    EXPECT_EQ(navigation()->topViewController(), tabs());

    type(Qt::Key_Delete);
    // The first dialog has been destroyed, so the second one must be fetched anew; the old pointer
    // may no longer be used.
    confirmation = qobject_cast<AlertController*>(chatList()->presentedViewController());
    ASSERT_NE(confirmation, nullptr);
    type(Qt::Key_Right);
    EXPECT_EQ(navigation()->topViewController(), tabs());
    // Picks the action by its title, so the test doesn't depend on the order of the dialog's
    // buttons.
    for (int action = 0; action < confirmation->actions().size(); ++action) {
        if (confirmation->actions().at(action).title == text("Delete"))
            confirmation->triggerAction(action);
    }
    ASSERT_TRUE(waitUntil([&] { return store.chat(doomed) == nullptr; }));
    EXPECT_EQ(navigation()->topViewController(), tabs());

    // A chat screen whose chat is removed by anyone closes.
    chatList()->didSelectRow(0);
    ASSERT_NE(pushedChat(), nullptr);
    QPointer<ProgrammaticChatViewController> screen = pushedChat();
    ASSERT_EQ(screen->chatId, kept);
    store.removeChat(kept);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(navigation()->topViewController(), tabs());
    // Once closed, the screen may be destroyed already or still be waiting for it, and both are
    // accepted. If it still exists, a message sent through it must not bring the removed chat back
    // into the store or create another.
    if (screen)
        screen->sendMessage(text("Into which chat?"), {});
    EXPECT_TRUE(store.allChats().empty());
}

// The window is named after the chat it shows, and follows its title.
TEST_F(MainWindowTest, TheWindowTitleIsTheShownChatsTitle) {
    Chat titled = chatWithOneExchange();
    // The double space and the line break check that the window title joins the words with single
    // spaces on one line.
    titled.title = text("Comets  and\ntails");
    const std::int64_t chatId = store.appendChat(titled);
    open();
    EXPECT_EQ(window->windowTitle(), text("Corvana"));
    ASSERT_NE(tabs()->openChat(chatId), nullptr);
    EXPECT_EQ(window->windowTitle(), text("Comets and tails — Corvana"));
    // The title is compared right after renaming, with no events processed in between, so the
    // window has to follow the store's change directly.
    store.renameChat(chatId, text("Meteors"));
    EXPECT_EQ(window->windowTitle(), text("Meteors — Corvana"));
    navigation()->popViewController(false);
    EXPECT_EQ(window->windowTitle(), text("Corvana"));
    // A new chat has no title until its first answer.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_NE(pushedChat(), nullptr);
    EXPECT_EQ(window->windowTitle(), text("Corvana"));
}

TEST_F(MainWindowTest, ControlWClosesTheChatButNeverTheTabs) {
    const std::int64_t chatId = store.appendChat(chatWithOneExchange());
    open();
    ASSERT_NE(tabs()->openChat(chatId), nullptr);
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return navigation()->topViewController() == tabs(); }));
    // The same key again, now with only the tabs left on the stack: it must neither remove the
    // container nor close the window.
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(navigation()->topViewController(), tabs());
    EXPECT_TRUE(window->isVisible());
}

// Ctrl+F searches from the chat list only, Ctrl+Shift+F from anywhere; a
// result opens its chat over the search and reveals its message there;
// Escape in the empty field goes back.
TEST_F(MainWindowTest, TheSearchOpensFromTheKeyboardAndOpensTheChatOfAResult) {
    const std::int64_t chatId = store.appendChat(chatWithOneExchange());
    open();
    // Looks at the top of the stack on each call, because the test reaches a search twice with a
    // chat in between. It gives null while anything else is on top.
    const auto search = [this] {
        return qobject_cast<SearchViewController*>(navigation()->topViewController());
    };
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(search(), nullptr); // the prompts are shown
    tabs()->didSelectItem(static_cast<int>(AITabSelections::ChatList));
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return search() && search()->searchField()->hasFocus(); }));
    EXPECT_EQ(window->windowTitle(), text("Search — Corvana"));

    // Typed in capitals while the stored answer is in small letters, so the result also shows that
    // the search ignores case.
    QTest::keyClicks(search()->searchField(), text("ANSWER"));
    QTest::keyClick(search()->searchField(), Qt::Key_Return);
    ASSERT_NE(pushedChat(), nullptr);
    EXPECT_EQ(pushedChat()->chatId, chatId);
    // The flash is a child widget of the message list's viewport, and its presence is the sign
    // that the message was revealed. The test waits for it because it need not exist yet when the
    // chat opens.
    EXPECT_TRUE(waitUntil([this] {
        return pushedChat()->collectionView()->viewport()->findChild<RowFlash*>() != nullptr;
    }));

    // From the chat, Ctrl+Shift+F searches again; Escape twice goes back.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return search() && search()->searchField()->hasFocus(); }));
    // With text in the field the first Escape only empties it and the search stays open. The
    // second finds the field empty and goes back to the chat below.
    QTest::keyClicks(search()->searchField(), text("x"));
    QTest::keyClick(search()->searchField(), Qt::Key_Escape);
    EXPECT_EQ(search()->searchField()->text(), QString());
    QTest::keyClick(search()->searchField(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([this] { return pushedChat() != nullptr; }));
}

// After a switch by key or click, and on coming back from a chat, the shown
// list has the keyboard: Down selects its first row at once.
TEST_F(MainWindowTest, TheShownListTakesTheKeyboard) {
    const std::int64_t chatId = store.appendChat(chatWithOneExchange());
    store.setFavorite(0, 0, true);
    open();
    const auto listOf = [this](int tag) {
        return tabs()->viewControllers().at(tag)->findChild<CollectionView*>();
    };
    // The cases build on each other. The window opens on the prompts, so Ctrl+1 comes first and
    // makes the later click on Prompts a real switch. The last case ends on the chat list, which
    // the Down key after the loop relies on.
    const struct {
        const char* name;
        std::function<void()> reach;
        int tag;
    } cases[] = {
        {"Ctrl+1", [this] { QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier); }, 0},
        {"click on Prompts", [this] { clickTab(1); }, 1},
        {"Ctrl+4", [this] { QTest::keyClick(window.get(), Qt::Key_4, Qt::ControlModifier); }, 3},
        {"Escape from a chat",
         [&, this] {
             tabs()->didSelectItem(0);
             const QPointer<ProgrammaticChatViewController> chat = tabs()->openChat(chatId);
             ASSERT_NE(chat, nullptr);
             ASSERT_TRUE(drainEvents());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             ASSERT_TRUE(waitUntil([&] { return chat.isNull(); }));
         },
         0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        each.reach();
        ASSERT_TRUE(drainEvents());
        CollectionView* list = listOf(each.tag);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), list);
    }
    // Nothing is selected in the list yet, so Down has to land on row 0 rather than move on from
    // some earlier row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(listOf(0)->selectedRow(), 0);
}

// Ctrl+= / Ctrl++ / Ctrl+- / Ctrl+0 set the chats' text size for the open
// chat at once: its messages are drawn and laid out larger.
TEST_F(MainWindowTest, TextSizeKeysScaleTheOpenChat) {
    const std::int64_t chatId = store.appendChat(chatWithOneExchange());
    open();
    ProgrammaticChatViewController* chat = tabs()->openChat(chatId);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(drainEvents());
    ChatMessagesView* messages = chat->collectionView();
    const qreal normalSize = messages->font().pointSizeF();
    const int normalHeight = messages->rowRect(1).height();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int percent;
    } steps[] = {
        {Qt::Key_Equal, Qt::ControlModifier, 110},
        {Qt::Key_Plus, Qt::ControlModifier, 120},
        {Qt::Key_Equal, Qt::ControlModifier, 130},
        {Qt::Key_Minus, Qt::ControlModifier, 120},
    };
    // Each key adds or takes ten points of the normal size, not ten percent of the current one:
    // from 100 it goes to 110, then 120 and not 121, then 130 and back to 120. The font is always
    // worked out from the normal size, so a font of 10 points would be 12 at the last step, and no
    // rounding builds up.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.percent);
        QTest::keyClick(window.get(), step.key, step.modifiers);
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(TextScale::shared().percent(), step.percent);
        EXPECT_DOUBLE_EQ(messages->font().pointSizeF(), normalSize * step.percent / 100);
    }
    EXPECT_GT(messages->rowRect(1).height(), normalHeight);

    // The text scale is shared by the whole process, and the steps above count on starting at 100.
    // Resetting it checks the key and also leaves that starting value for the tests that run
    // later.
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(TextScale::shared().percent(), 100);
    EXPECT_DOUBLE_EQ(messages->font().pointSizeF(), normalSize);
    EXPECT_EQ(messages->rowRect(1).height(), normalHeight);
}

// The sheet's table is the app's: every shortcut the window reacts to is in it.
TEST_F(MainWindowTest, EveryShortcutOfTheWindowIsListedOnTheSheet) {
    // Checks one direction only: each QShortcut below the window must be on the sheet, while the
    // sheet may also name keys that have no QShortcut object. An entry can have several keys, so
    // they are gathered into one flat list first.
    open();
    QList<QKeySequence> listed;
    for (const KeyboardShortcut& shortcut : keyboardShortcuts())
        listed += shortcut.keys;
    const QList<QShortcut*> shortcuts = window->findChildren<QShortcut*>();
    // Without a lower bound the loop would pass even if no shortcut were found at all.
    EXPECT_GE(shortcuts.size(), 14);
    for (const QShortcut* shortcut : shortcuts)
        EXPECT_TRUE(listed.contains(shortcut->key()))
            << shortcut->key().toString(QKeySequence::NativeText).toStdString();
}

// F1 or Ctrl+/ shows the sheet once, over whatever is shown; Escape, Enter
// and Done close it.
TEST_F(MainWindowTest, TheShortcutsSheetOpensWithF1OrCtrlSlashAndClosesByKeyOrDone) {
    open();
    const auto sheet = [this] {
        return qobject_cast<KeyboardShortcutsViewController*>(
            ViewController::topmostPresented(window.get()));
    };
    const struct {
        const char* name;
        QKeyCombination opening;
        std::function<void(KeyboardShortcutsViewController*)> close;
    } cases[] = {
        {"F1, Escape", QKeyCombination(Qt::Key_F1),
         [](KeyboardShortcutsViewController*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"Ctrl+/, Enter", QKeyCombination(Qt::CTRL | Qt::Key_Slash),
         [](KeyboardShortcutsViewController*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
        {"F1, Done", QKeyCombination(Qt::Key_F1),
         [](KeyboardShortcutsViewController* shown) {
             QTest::mouseClick(shown->doneButton(), Qt::LeftButton);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QTest::keyClick(window.get(), each.opening.key(), each.opening.keyboardModifiers());
        // Held by a QPointer because closing has to destroy the sheet, not just hide it, and the
        // wait at the end of the pass watches for that.
        QPointer<KeyboardShortcutsViewController> shown = sheet();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !shown->graphicsEffect(); }));
        QStringList keys;
        // Each entry of the shortcut table has one label of this object name on the sheet, so the
        // number of labels must match the number of entries.
        for (const QLabel* label : shown->findChildren<QLabel*>(QStringLiteral("keys")))
            keys.append(label->text());
        EXPECT_EQ(keys.size(), keyboardShortcuts().size());
        EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+N")));
        window->showKeyboardShortcuts(); // not a second one
        EXPECT_EQ(shown->presentedViewController(), nullptr);

        each.close(shown);
        EXPECT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return shown.isNull();
        }));
    }
}

TEST_F(MainWindowTest, ControlQClosesTheWindowAndStoresItsFrame) {
    open();
    // Showing the window stores nothing yet. The frame found after Ctrl+Q was therefore written by
    // closing.
    ASSERT_FALSE(defaults.data(MainWindow::geometryKey).has_value());
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(defaults.data(MainWindow::geometryKey).has_value());
}

// Nothing has been added to this test's store, so no chat has the id 1. The call must return null
// and leave the container on top.
TEST_F(MainWindowTest, OpeningAnUnknownChatOpensNothing) {
    open();
    EXPECT_EQ(tabs()->openChat(1), nullptr);
    EXPECT_EQ(navigation()->topViewController(), tabs());
}

// Wide, the items keep their natural size in the middle; narrow, they drop
// their symbols rather than shorten their titles.
TEST_F(MainWindowTest, TabBarStaysCentredAndUnshortenedAtAnyWidth) {
    open();
    // The last width comes after 360 on purpose: it shows that symbols dropped in a narrow window
    // return when there is room again.
    const struct {
        int width;
        bool symbols;
    } cases[] = {{1400, true}, {480, true}, {360, false}, {1000, true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.width);
        window->resize(each.width, 800);
        ASSERT_TRUE(drainEvents());
        // Measured within the navigation stack and not the window, because at 1400 and 1000 the
        // sidebar takes part of the window and the two centres differ.
        const QPoint centre = tabBar()->mapTo(navigation(), tabBar()->rect().center());
        EXPECT_EQ(tabBar()->width(), tabBar()->sizeHint().width());
        // The tolerance of one pixel allows for whole-number rounding. A bar 300 wide at x = 90 in
        // a stack of 480 is exactly centred, yet QRect puts its centre at 90 + 149 = 239, while
        // half the width is 240.
        EXPECT_LE(std::abs(centre.x() - navigation()->width() / 2), 1);
        for (int index = 0; index < tabBar()->count(); ++index)
            EXPECT_EQ(!tabBar()->tabIcon(index).isNull(), each.symbols) << index;
    }
}

// The size is 480 by 860, cut to the available area, then centred in it, counting from the area's
// own corner. For the area at 100,40 of 1000 by 1000, x is 100 + (1000 - 480) / 2 = 360 and y is
// 40 + (1000 - 860) / 2 = 110. At 800 by 600 only the height is cut, so y is 0.
TEST(MainWindowGeometryTest, FirstTimeFrameIsThePhoneSizeCentredAndNeverLargerThanTheScreen) {
    const struct {
        QRect available;
        QRect expected;
    } cases[] = {
        {{0, 0, 1920, 1080}, {720, 110, 480, 860}},
        {{100, 40, 1000, 1000}, {360, 110, 480, 860}},
        {{0, 0, 800, 600}, {160, 0, 480, 600}},
        {{0, 0, 400, 500}, {0, 0, 400, 500}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(MainWindow::firstTimeGeometry(each.available), each.expected)
            << each.available.width() << "x" << each.available.height();
}

// Areas in device-independent pixels: a 3840x2160 screen at pixel ratio 2 is
// 1920x1080, one at 1.5 beside it starts at x = 1920.
TEST(MainWindowGeometryTest, RestoredFrameIsFittedIntoTheScreensAvailableArea) {
    // The size is cut to the area first, and only then is the frame moved by as little as needed.
    // For the frame past the right and bottom, x becomes 1920 - 600 = 1320 and y becomes 1080 -
    // 800 = 280. The one from the removed screen shrinks to a height of 720, which leaves only y =
    // 0, and x becomes 1280 - 600 = 680.
    const struct {
        const char* name;
        QRect frame;
        QRect available;
        QRect expected;
    } cases[] = {
        {"fits", {100, 50, 600, 800}, {0, 0, 1920, 1080}, {100, 50, 600, 800}},
        {"taller than the area", {100, 50, 600, 1400}, {0, 0, 1920, 1080}, {100, 0, 600, 1080}},
        {"wider and taller", {-40, -30, 4000, 2500}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"past the right and bottom",
         {1700, 900, 600, 800},
         {0, 0, 1920, 1080},
         {1320, 280, 600, 800}},
        {"above and left of the area",
         {-500, -200, 600, 800},
         {0, 24, 1920, 1056},
         {0, 24, 600, 800}},
        {"second screen at ratio 1.5",
         {1800, 100, 600, 800},
         {1920, 0, 1706, 960},
         {1920, 100, 600, 800}},
        {"from a removed screen", {3000, 200, 600, 800}, {0, 0, 1280, 720}, {680, 0, 600, 720}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(MainWindow::clampedGeometry(each.frame, each.available), each.expected)
            << each.name;
}

TEST_F(MainWindowTest, AFrameLargerThanTheScreenOpensInsideIt) {
    open();
    const QRect area = window->screen()->availableGeometry();
    // Reaches past the area on all four sides: 200 + 900 = 1100 wider and 100 + 700 = 800 taller
    // than the screen offers.
    window->setGeometry(area.adjusted(-200, -100, 900, 700));
    ASSERT_TRUE(drainEvents());
    window->close();

    open();
    // (The window system may still add its frame around the contents.)
    const QRect shown = window->geometry();
    EXPECT_TRUE(area.contains(shown.topLeft())) << shown.x() << "," << shown.y();
    EXPECT_LE(shown.width(), area.width());
    EXPECT_LE(shown.height(), area.height());
}

TEST_F(MainWindowTest, FirstOpeningUsesTheFirstTimeFrameOnThePrimaryScreen) {
    open();
    EXPECT_EQ(window->windowTitle(), text("Corvana"));
    const QRect expected =
        MainWindow::firstTimeGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(window->size(), expected.size());
    // 360 is also the narrowest width at which the tab bar test expects unshortened titles.
    EXPECT_EQ(window->minimumSize(), QSize(360, 520));
}

TEST_F(MainWindowTest, AWindowOpensWhereThePreviousOneWasClosed) {
    open();
    const QRect chosen(90, 40, 620, 540);
    window->setGeometry(chosen);
    ASSERT_TRUE(drainEvents());
    // Takes the frame that the window system actually granted, which may differ from the chosen
    // one. The second window is compared with this.
    const QRect left = window->geometry();
    window->close();
    ASSERT_TRUE(defaults.data(MainWindow::geometryKey).has_value());

    open();
    EXPECT_EQ(window->geometry(), left);
}

TEST_F(MainWindowTest, UnreadableStoredGeometryFallsBackToTheFirstTimeFrame) {
    const QRect expected =
        MainWindow::firstTimeGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    // Covers bytes that are no geometry, empty bytes, and a string where data is expected. The
    // string reads like a size, but must not be used as one. Each value is stored before open(),
    // since the frame is read when the window is made.
    for (const PlistValue& stored :
         {PlistValue(QByteArray("not a geometry")), PlistValue(QByteArray()),
          PlistValue(QStringLiteral("620x540"))}) {
        defaults.setObject(MainWindow::geometryKey, stored);
        open();
        EXPECT_EQ(window->size(), expected.size());
        window.reset();
    }
}

} // namespace
