// A conversation continued from the assistant: which activities become a
// chat, what that chat holds, and when it is opened; then the same in the
// main window, where the chat screen is pushed on the navigation stack.

#include "shell/ContinueConversation.h"

#include "ConsoleCapture.h"
#include "WaitUntil.h"
#include "chat/ProgrammaticChatViewController.h"
#include "library/ProgrammaticChatListViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/intents/UserActivity.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "shared/Conversation.h"
#include "shared/GlobalSettings.h"
#include "shell/AITabBarViewController.h"
#include "shell/KeyboardShortcutsViewController.h"
#include "shell/MainWindow.h"
#include "storage/ChatStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

Conversation exchange(int messages) {
    const Message all[] = {{QStringLiteral("user"), QStringLiteral("Why is the sky blue?")},
                           {QStringLiteral("assistant"), QStringLiteral("Rayleigh scattering.")},
                           {QStringLiteral("user"), QStringLiteral("And sunsets?")}};
    return Conversation{{std::begin(all), std::begin(all) + messages}};
}

UserActivity handOver(const QString& type, std::optional<PlistValue> conversationData) {
    UserActivity activity(type);
    if (conversationData)
        activity.userInfo.insert(QStringLiteral("conversationData"), std::move(*conversationData));
    return activity;
}

UserActivity handOver(const Conversation& conversation) {
    return handOver(QStringLiteral("ChatWithAIIntent"), PlistValue(*conversation.encoded()));
}

// A chat store of the test's own, the top screen the test says, and delayed
// work kept until the test runs it.
class ContinueConversationTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalSettings::setSelectedModel(AIModel::GPT35);
        GlobalSettings::setDefaultModel(AIModel::GPT52Thinking);
    }

    std::vector<Chat> storedChats() {
        defaults.flush();
        DefaultsStore reread(preferences);
        ChatStore nextStart(reread, folder.path());
        nextStart.loadChats();
        return nextStart.allChats();
    }
    // Runs what was scheduled, as the delay has passed.
    void letDelayPass() {
        auto work = std::move(scheduled);
        scheduled.clear();
        for (auto& [delay, run] : work)
            run();
    }

    QTemporaryDir folder;
    QString preferences = folder.path() + QStringLiteral("/Preferences/test.plist");
    DefaultsStore defaults{preferences};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    TopScreen top = TopScreen::MainScreen;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> scheduled;
    ContinueConversation continuation{
        store, [this] { return top; },
        [this](std::chrono::milliseconds delay, std::function<void()> work) {
            scheduled.emplace_back(delay, std::move(work));
        }};
    std::vector<std::int64_t> opened;
    QMetaObject::Connection openedConnection =
        QObject::connect(&continuation, &ContinueConversation::openChatRequested,
                         [this](std::int64_t chatId) { opened.push_back(chatId); });
};

// Only a readable exchange of a question and its answer becomes a chat; the
// rest leaves the store and the model as they were.
TEST_F(ContinueConversationTest, OnlyAReadableExchangeBecomesAChat) {
    const struct {
        const char* name;
        UserActivity activity;
        QString logLine; // its start; empty: nothing logged
    } refused[] = {
        {"another activity type",
         handOver(QStringLiteral("OpenChat"), PlistValue(*exchange(2).encoded())),
         {}},
        {"no conversation data", handOver(QStringLiteral("ChatWithAIIntent"), std::nullopt), {}},
        {"conversation data not data",
         handOver(QStringLiteral("ChatWithAIIntent"), PlistValue(QStringLiteral("text"))),
         {}},
        {"undecodable conversation data",
         handOver(QStringLiteral("ChatWithAIIntent"), PlistValue(QByteArray("bplist00 broken"))),
         QStringLiteral("Error decoding conversation data: ")},
        {"a question without its answer", handOver(exchange(1)),
         QStringLiteral("Conversation data dropped: 1 messages")},
        {"no messages at all", handOver(exchange(0)),
         QStringLiteral("Conversation data dropped: 0 messages")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        EXPECT_EQ(continuation.continueUserActivity(c.activity), std::nullopt);
        const QStringList lines = console.lines();
        if (c.logLine.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty());
        } else {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines.front().startsWith(c.logLine)) << lines.front().toStdString();
        }
    }
    EXPECT_TRUE(store.allChats().empty());
    EXPECT_EQ(GlobalSettings::selectedModel(), AIModel::GPT35);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(scheduled.empty());
}

// The exchange is message 0 of a new chat, saved at once; the default model
// becomes the current one. A third message has no place in it.
TEST_F(ContinueConversationTest, TheExchangeBecomesMessageZeroOfANewSavedChat) {
    store.appendChat(store.newChat());
    bool modelAnnounced = false;
    QObject::connect(&continuation, &ContinueConversation::currentModelChanged,
                     [&modelAnnounced] { modelAnnounced = true; });
    for (const int messages : {2, 3}) {
        SCOPED_TRACE(messages);
        const std::optional<std::int64_t> chatId =
            continuation.continueUserActivity(handOver(exchange(messages)));
        ASSERT_TRUE(chatId);
        const Chat* chat = store.chat(*chatId);
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->chatId, store.allChats().back().chatId);
        const std::vector<ChatMessage> expected{{0, QStringLiteral("Why is the sky blue?"),
                                                 QStringLiteral("Rayleigh scattering."), false,
                                                 std::nullopt, std::nullopt, std::nullopt}};
        EXPECT_EQ(chat->messages, expected);
        EXPECT_EQ(chat->systemMessage, defaultSystemMessage.toString());
        EXPECT_TRUE(chat->lastUpdated);
        const std::vector<Chat> stored = storedChats();
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.back(), *chat);
    }
    EXPECT_EQ(store.allChats().size(), 3u);
    EXPECT_EQ(GlobalSettings::selectedModel(), AIModel::GPT52Thinking);
    EXPECT_TRUE(modelAnnounced);
}

// Where the chat is opened: at once over the main screen; after one retry
// when the window or the main screen was not there yet; never over another
// screen, and the chat stays saved either way.
TEST_F(ContinueConversationTest, TheTopScreenDecidesWhetherTheChatOpens) {
    const struct {
        const char* name;
        TopScreen atFirst;
        std::optional<TopScreen> afterDelay; // nothing: no retry expected
        bool opens;
    } cases[] = {
        {"main screen", TopScreen::MainScreen, std::nullopt, true},
        {"other screen", TopScreen::OtherScreen, std::nullopt, false},
        {"start screen, then main screen", TopScreen::StartScreen, TopScreen::MainScreen, true},
        {"start screen still", TopScreen::StartScreen, TopScreen::StartScreen, false},
        {"no window, then main screen", TopScreen::Nothing, TopScreen::MainScreen, true},
        {"no window, then the PIN screen", TopScreen::Nothing, TopScreen::OtherScreen, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        top = c.atFirst;
        const std::optional<std::int64_t> chatId =
            continuation.continueUserActivity(handOver(exchange(2)));
        ASSERT_TRUE(chatId);
        if (c.afterDelay) {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(scheduled.size(), 1u);
            EXPECT_EQ(scheduled.front().first, 2000ms);
            top = *c.afterDelay;
            letDelayPass();
        }
        EXPECT_TRUE(scheduled.empty()); // one retry at most
        EXPECT_EQ(opened, c.opens ? std::vector{*chatId} : std::vector<std::int64_t>{});
        EXPECT_NE(store.chat(*chatId), nullptr);
    }
}

// The main window: the chat screen is pushed over the tabs, the model button
// follows, and the chat heads the chat list; with a sheet over the window
// nothing is pushed, and the chat is listed all the same.
class ContinueInMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalSettings::setSelectedModel(AIModel::GPT35);
        GlobalSettings::setDefaultModel(AIModel::GPT52Thinking);
        Chat older = store.newChat();
        older.lastUpdated = QDateTime::currentDateTimeUtc().addDays(-1);
        store.appendChat(older);
        window = std::make_unique<MainWindow>(store, defaults);
        window->resize(480, 800);
    }
    void show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(drainEvents());
    }
    AITabBarViewController* tabs() const { return window->tabBarViewController(); }
    NavigationController* navigation() const { return window->navigationController(); }
    ProgrammaticChatListViewController* chatList() const {
        return qobject_cast<ProgrammaticChatListViewController*>(tabs()->viewControllers().at(0));
    }

    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    std::unique_ptr<MainWindow> window;
};

TEST_F(ContinueInMainWindowTest, OpensTheChatOverTheMainScreen) {
    EXPECT_EQ(window->topScreen(), TopScreen::Nothing);
    show();
    ASSERT_EQ(window->topScreen(), TopScreen::MainScreen);
    const std::optional<std::int64_t> chatId =
        window->continueConversation()->continueUserActivity(handOver(exchange(2)));
    ASSERT_TRUE(chatId);
    const auto* chat =
        qobject_cast<ProgrammaticChatViewController*>(navigation()->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatId, *chatId);
    EXPECT_FALSE(chat->initiateStarter);
    EXPECT_EQ(navigation()->viewControllers().front(), tabs());
    // The container's own model button, not only the chat screen's.
    EXPECT_EQ(tabs()->rightBarButtonItems().at(2).title, QString::fromUtf8("GPT 5.2 Thinking ▼"));
    EXPECT_EQ(chatList()->sortedChatIndices().front(), *store.chatIndex(*chatId));
}

TEST_F(ContinueInMainWindowTest, NothingOpensOverAPresentedScreen) {
    show();
    window->showKeyboardShortcuts();
    ASSERT_TRUE(drainEvents());
    ASSERT_EQ(window->topScreen(), TopScreen::OtherScreen);
    const std::optional<std::int64_t> chatId =
        window->continueConversation()->continueUserActivity(handOver(exchange(2)));
    ASSERT_TRUE(chatId);
    EXPECT_EQ(navigation()->topViewController(), tabs());
    EXPECT_EQ(chatList()->sortedChatIndices().front(), *store.chatIndex(*chatId));
}

} // namespace
