// The whole app against corvana-backend's offline demo. The main window is
// driven as a user drives it (the Chats tab, the new-chat button, the
// composer, the back button); the app talks HTTP to the real backend through
// a relay that records the requests and can hold or break an answer; what
// survives is read back from the preferences file as the next start of the
// app reads it.

#include "../backend/BackendHarness.h"
#include "RecordingRelay.h"

#include "WaitUntil.h"
#include "chat/ActionButton.h"
#include "chat/AssistantMessageCell.h"
#include "chat/ChatComposerView.h"
#include "chat/ChatMessagesView.h"
#include "chat/ProgrammaticChatViewController.h"
#include "chat/UserMessageCell.h"
#include "images/AnalysisType.h"
#include "images/CameraViewController.h"
#include "images/GenerateImageViewController.h"
#include "images/GeneratedPictureView.h"
#include "images/GradientTile.h"
#include "images/HistoryDetailViewController.h"
#include "images/HistoryViewController.h"
#include "images/ImageAnalysisViewController.h"
#include "images/ImageFlowViewController.h"
#include "images/StyleCell.h"
#include "images/StyleChipRow.h"
#include "library/ProgrammaticChatListViewController.h"
#include "library/ProgrammaticFavoritesViewController.h"
#include "library/ProgrammaticPromptsViewController.h"
#include "library/ProgrammaticTemplateViewController.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shared/GlobalSettings.h"
#include "shell/AITabBarViewController.h"
#include "shell/MainWindow.h"
#include "storage/ChatStore.h"
#include "storage/ChatTitle.h"
#include "storage/HistoryManager.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// QString lives in the global namespace, and GoogleTest finds PrintTo by argument-dependent
// lookup, so this function has to stay outside the unnamed namespace below. With it, a failed
// comparison of two QStrings shows their quoted text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace std::chrono_literals;

// The relay compares the request's path as a whole and has its own constant for the same path,
// which decides which answers it can hold. Both have to change together: otherwise requestsTo()
// finds nothing here, or a hold never takes effect.
const QByteArray streamPath = "/api52_stream.php";
// Generous: a guard against a hanging test, never a measure of speed.
constexpr std::chrono::milliseconds guard = 20s;

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// A body that is not a JSON object gives an empty object, so a malformed request shows up as a
// missing key in the expectation that follows.
QJsonObject json(const RecordingRelay::Request& request) {
    return QJsonDocument::fromJson(request.body).object();
}

// A message without a role adds an empty string instead of being skipped, so comparing the list
// checks the number, the order and the roles of the messages at once.
QStringList roles(const QJsonArray& messages) {
    QStringList result;
    for (const QJsonValue& message : messages)
        result.append(message.toObject().value(QStringLiteral("role")).toString());
    return result;
}

// Works on a QPointer because that turns null by itself when the object is destroyed; a plain
// pointer would only dangle. False means the object was still alive when the guard ran out.
bool waitUntilDeleted(const QPointer<QObject>& object) {
    // The test's own event loop does not run deferred deletions by itself.
    return waitUntil(
        [&object] {
            // A null receiver stands for every object with such an event waiting, so children and
            // helper objects scheduled for deletion go in the same pass.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return object.isNull();
        },
        guard);
}

// The chats as the next start of the app reads them: a fresh store on the
// preferences file, once the last save is written.
std::vector<Chat> storedChats() {
    // The store below shares no memory with the fixture's own one, so whatever it returns has been
    // through the file. Without the flush it could read the state before the latest save.
    DefaultsStore::standard().flush();
    DefaultsStore defaults(AppPaths::preferencesFile());
    ChatStore store(defaults, AppPaths::documentsDirectory());
    store.loadChats();
    return store.allChats();
}

// Each case starts corvana-backend with its demo upstream and the relay in
// front of it, points the app's build settings at the relay, and opens the
// main window on a chat store over the test's data directory.
class EndToEndTest : public ::testing::Test {
protected:
    // The order is fixed by what each step needs: the relay needs the backend's port, the
    // environment needs the relay's address, and the settings calls and the window come after the
    // environment is set. A fatal failure here, also one inside launch(), keeps the test body from
    // running.
    void SetUp() override {
        // Short pauses between the answer's pieces keep each answer brief.
        backend = std::make_unique<BackendProcess>(
            QStringList{QStringLiteral("--demo-delay-ms"), QStringLiteral("5")});
        ASSERT_NE(backend->port(), 0);
        relay = std::make_unique<RecordingRelay>(backend->port());
        pointAppAtRelay();
        GlobalSettings::restoreSelectedModel();
        GlobalSettings::loadDefaultModel();
        launch(DefaultsStore::standard());
    }

    // Read once per process, on the first use of the build settings: so
    // before anything of the app runs.
    void pointAppAtRelay() const {
        // The relay gets a port chosen by the system each time it is built, so an address read
        // earlier in the process would belong to another case's relay.
        qputenv("CORVANA_BACKEND_BASE_URL", relay->baseURL().toUtf8());
        qputenv("CORVANA_REMOTE_CONFIG_URL",
                (relay->baseURL() + QStringLiteral("/remote_config.json")).toUtf8());
        qputenv("CORVANA_API_TOKEN_DEFAULT", accessToken);
        // The request-token constants BackendProcess gives the backend.
        qputenv("CORVANA_TOKEN_TIME_MULTIPLIER", "60");
        qputenv("CORVANA_TOKEN_TIME_DIVISOR", "7");
        qputenv("CORVANA_TOKEN_FACTOR", "3");
    }

    // Start-up as the app does it: load the chats, open the window.
    void launch(DefaultsStore& defaults) {
        // Also used by the restart test with a second DefaultsStore. The store given here has to
        // outlive both objects made from it, and the chats are loaded before the window exists so
        // that its lists start from the full set.
        store = std::make_unique<ChatStore>(defaults, AppPaths::documentsDirectory());
        store->loadChats();
        window = std::make_unique<MainWindow>(*store, defaults);
        window->show();
        // Clicks and the isVisible() checks below need a window that is really on screen. The
        // assertion leaves only this function, so a caller inside a test body goes on after a
        // failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    AITabBarViewController* tabs() const { return window->tabBarViewController(); }
    // The list is found by its position among the tabs; if another controller stood there, the
    // cast would give null. chatListRows() and startNewChat() use the result without checking it.
    ProgrammaticChatListViewController* chatList() const {
        return qobject_cast<ProgrammaticChatListViewController*>(tabs()->viewControllers().at(0));
    }
    int chatListRows() const { return chatList()->tableView()->rowCount(); }

    // The tab is looked up by the enum value kept in its data, because its place in the bar need
    // not equal that value. If no tab carries the value nothing is clicked, and the assertion
    // fails unless that page was already selected.
    void showTab(AITabSelections tab) const {
        QTabBar* bar = tabs()->tabBar();
        for (int index = 0; index < bar->count(); ++index) {
            if (bar->tabData(index).toInt() == static_cast<int>(tab))
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        }
        ASSERT_EQ(tabs()->selectedIndex(), static_cast<int>(tab));
    }
    void showChatsTab() const { showTab(AITabSelections::ChatList); }

    // Clicks the middle of a list's row once it has a cell on screen.
    static void clickRow(CollectionView* list, int row) {
        // A row outside the visible part may have no cell yet, so the list is scrolled first and
        // the cell is fetched again after the wait.
        list->scrollToItem(row, false, CollectionView::ScrollPosition::Top);
        ASSERT_TRUE(waitUntil([list, row] { return list->cellForRow(row) != nullptr; }, guard));
        // Where a user's click lands: the innermost widget under the middle.
        QWidget* cell = list->cellForRow(row);
        // QTest delivers the click straight to the widget it is given, so the child under the
        // point has to be found and the point converted. In a cell of 300 x 60 the middle is (149,
        // 29); for a child placed at (16, 10) that becomes (133, 19). Without a child there, the
        // cell is the target and the point stays as it is.
        const QPoint middle = cell->rect().center();
        QWidget* target = cell->childAt(middle) ? cell->childAt(middle) : cell;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(cell, middle));
    }

    // The chat screen once it is on top of the navigation stack and shown.
    ProgrammaticChatViewController* shownChatScreen() const {
        // The wait's own result is dropped: after a timeout the caller gets what the last look
        // found, which is null if another kind of controller is on top, but can also be a screen
        // that is not visible yet. Callers test for null before they use it.
        ProgrammaticChatViewController* screen = nullptr;
        waitUntil(
            [&] {
                screen = qobject_cast<ProgrammaticChatViewController*>(
                    window->navigationController()->topViewController());
                return screen && screen->isVisible();
            },
            guard);
        return screen;
    }

    // The button belongs to the Chats tab, so that tab has to be on display. Tests select it once;
    // goBack() leads to the same tab again, which lets a test start several chats in a row.
    ProgrammaticChatViewController* startNewChat() const {
        QTest::mouseClick(chatList()->newChatButton(), Qt::LeftButton);
        return shownChatScreen();
    }

    // Returns without waiting for the answer, so a test can look at the screen while the request
    // is still running. ask() adds the wait.
    static void type(ProgrammaticChatViewController* screen, const QString& message) {
        QTest::keyClicks(screen->composerView()->inputTextView(), message);
        QTest::mouseClick(screen->composerView()->sendButton(), Qt::LeftButton);
    }

    // Sends a message and waits for the turn to end: the finished answer's
    // text, or empty when the turn ended without one.
    static QString ask(ProgrammaticChatViewController* screen, const QString& message) {
        // The request has to count as running by the time the click has been handled. If it were
        // marked later, the wait below would end at once and the last message would be the
        // question.
        type(screen, message);
        if (!waitUntil([screen] { return !screen->requestIsRunning(); }, guard))
            return {};
        // The list cannot be empty here, since the question was just added. After a failed turn
        // the question's own bubble is the last one, so its role leads to the empty result, the
        // same as a timeout.
        const DisplayMessage& last = screen->messages().back();
        return last.role == DisplayMessage::MessageRole::assistant && !last.isStreaming ? last.text
                                                                                        : QString();
    }

    // The answer that is being received, as the answer bubble shows it, once
    // some of its text has arrived.
    static QString partialAnswer(ProgrammaticChatViewController* screen) {
        // Only tells something while the relay holds the answer; without a hold the text could
        // already be complete. The cell is looked up anew on each try because there is none before
        // the answer's bubble is laid out. After a timeout the result can be empty, which callers
        // assert against.
        AssistantMessageCell* cell = nullptr;
        waitUntil(
            [&] {
                cell = screen->collectionView()->visibleLastAnswerCell();
                return cell && !cell->responseText().isEmpty();
            },
            guard);
        return cell ? cell->responseText() : QString();
    }

    // The caller's pointer is dead once this returns, as it waits for the screen to be destroyed
    // and not just hidden. The last assertion also proves that no other screen was left between
    // the chat and the tabs.
    void goBack(ProgrammaticChatViewController* screen) const {
        const QPointer<QObject> leaving(screen);
        QTest::mouseClick(window->navigationController()->navigationBar()->backButton(),
                          Qt::LeftButton);
        ASSERT_TRUE(waitUntilDeleted(leaving));
        ASSERT_EQ(window->navigationController()->topViewController(), tabs());
    }

    // Null both when nothing is presented and when the presented controller is of another kind, so
    // it can serve as the condition of a wait.
    static AlertController* alert(ProgrammaticChatViewController* screen) {
        return qobject_cast<AlertController*>(screen->presentedViewController());
    }

    // Runs the alert's first action directly instead of clicking a button, then waits for the
    // alert to be gone so that it cannot get in the way of the next click.
    static void pressOK(AlertController* shown) {
        const QPointer<QObject> dismissed(shown);
        shown->triggerAction(0);
        ASSERT_TRUE(waitUntilDeleted(dismissed));
    }

    // Destroyed in reverse: the window first, the backend last.
    std::unique_ptr<BackendProcess> backend;
    std::unique_ptr<RecordingRelay> relay;
    // Stays null except in the restart test. It is declared before the store and the window
    // because they are launched on it there and have to be destroyed first.
    std::unique_ptr<DefaultsStore> nextStartDefaults;
    std::unique_ptr<ChatStore> store;
    std::unique_ptr<MainWindow> window;
};

// Looks at one exchange three times: on screen while the relay holds it, on screen once it is
// finished, and in the preferences file.
TEST_F(EndToEndTest, NewChatStreamsItsAnswerAndStoresTheFinishedExchange) {
    showChatsTab();
    ProgrammaticChatViewController* screen = startNewChat();
    ASSERT_NE(screen, nullptr);
    const QString question = text("What is the tallest mountain on Earth?");

    // The answer is held after its first piece: the bubble shows the text so
    // far as an answer still arriving, without the actions of a finished one.
    relay->holdNextAnswer(RecordingRelay::HoldPoint::AfterFirstText);
    // The hold is armed before sending, as the relay decides whether to hold an answer at the
    // moment the complete request arrives.
    type(screen, question);
    const QString partial = partialAnswer(screen);
    ASSERT_FALSE(partial.isEmpty());
    // The question and the unfinished answer are separate entries in the screen's list, so one
    // turn makes two messages there.
    ASSERT_EQ(screen->messages().size(), 2u);
    EXPECT_EQ(screen->messages().front().text, question);
    EXPECT_TRUE(screen->messages().back().isStreaming);
    EXPECT_TRUE(screen->collectionView()->visibleLastAnswerCell()->actionsStackView()->isHidden());
    EXPECT_TRUE(screen->requestIsRunning());

    relay->release();
    ASSERT_TRUE(waitUntil([screen] { return !screen->requestIsRunning(); }, guard));
    const DisplayMessage& answer = screen->messages().back();
    EXPECT_FALSE(answer.isStreaming);
    // The text already shown must stay as the beginning of the final one. The size check after it
    // proves that the relay really cut the answer, since a hold that came too late would leave
    // both texts equal.
    EXPECT_TRUE(answer.text.startsWith(partial));
    EXPECT_GT(answer.text.size(), partial.size());
    // The space after the number matters: "turn 1" alone would also match a "turn 12".
    EXPECT_TRUE(answer.text.contains(text("turn 1 "))) << answer.text.toStdString();
    // The finished text is in the message list before the bubble need have caught up, so queued
    // events are run before the cell is read.
    ASSERT_TRUE(drainEvents());
    AssistantMessageCell* cell = screen->collectionView()->visibleLastAnswerCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->responseText(), answer.text);
    EXPECT_FALSE(cell->actionsStackView()->isHidden());

    const std::vector<Chat> stored = storedChats();
    ASSERT_EQ(stored.size(), 1u);
    // The store keeps a question and its answer as one ChatMessage with request and response, so
    // the two bubbles on screen are one entry here.
    ASSERT_EQ(stored[0].messages.size(), 1u);
    const ChatMessage& message = stored[0].messages[0];
    EXPECT_EQ(message.messageId, 2); // 1 when sent, the next free id once answered
    EXPECT_EQ(message.request, question);
    EXPECT_EQ(message.response, answer.text);
    // A missing id and an empty one fail alike. The id matters because the next turn uses it to
    // continue the conversation.
    EXPECT_FALSE(message.openaiResponseId.value_or(QString()).isEmpty());
    EXPECT_EQ(stored[0].title, titleFromFirstExchange(question, answer.text));
    EXPECT_EQ(stored[0].lastUsedModel, rawValue(GlobalSettings::defaultModel()));
}

// Checks from both ends that the conversation is continued by id: the demo's turn count shows what
// the backend understood, the recorded requests show what the app sent.
TEST_F(EndToEndTest, SecondTurnSendsOnlyItsMessageWithThePreviousResponseId) {
    showChatsTab();
    ProgrammaticChatViewController* screen = startNewChat();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ask(screen, text("Name three rivers.")).contains(text("turn 1 ")));
    const QString second = ask(screen, text("Which one is longest?"));
    // The demo counts the turns of the conversation it continues.
    EXPECT_TRUE(second.contains(text("turn 2 "))) << second.toStdString();

    const std::vector<Chat> stored = storedChats();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].messages.size(), 2u);
    const ChatMessage& first = stored[0].messages[0];
    const ChatMessage& latest = stored[0].messages[1];
    EXPECT_EQ(first.messageId, 2);
    // Each turn uses two ids: the first is sent as 1 and becomes 2 when answered, the second is
    // sent as 3 and becomes 4.
    EXPECT_EQ(latest.messageId, 4); // 3 when sent
    EXPECT_EQ(latest.response, second);
    // Both optionals are checked before they are dereferenced in the next line and in the request
    // comparison further down.
    ASSERT_TRUE(first.openaiResponseId && latest.openaiResponseId);
    EXPECT_NE(*first.openaiResponseId, *latest.openaiResponseId);

    const std::vector<RecordingRelay::Request> requests = relay->requestsTo(streamPath);
    // Exactly one request per question, so a repeated or additional call to the stream would fail
    // here.
    ASSERT_EQ(requests.size(), 2u);
    const QJsonObject opening = json(requests[0]);
    EXPECT_FALSE(opening.contains(QStringLiteral("previous_response_id")));
    // The system message travels only with the opening request. The second one names the previous
    // response instead, so its input is the new question alone.
    EXPECT_EQ(roles(opening.value(QStringLiteral("input")).toArray()),
              (QStringList{text("system"), text("user")}));
    const QJsonObject continuing = json(requests[1]);
    EXPECT_EQ(continuing.value(QStringLiteral("previous_response_id")).toString(),
              *first.openaiResponseId);
    const QJsonArray input = continuing.value(QStringLiteral("input")).toArray();
    ASSERT_EQ(roles(input), QStringList{text("user")});
    // Only the beginning is compared, which leaves room for text that the app adds after the
    // question.
    EXPECT_TRUE(input[0]
                    .toObject()
                    .value(QStringLiteral("content"))
                    .toString()
                    .startsWith(text("Which one is longest?")));
}

TEST_F(EndToEndTest, AFailedQuestionStaysWithRetryAndIsAnsweredWhenRetried) {
    showChatsTab();
    ProgrammaticChatViewController* screen = startNewChat();
    ASSERT_NE(screen, nullptr);
    // The first turn has to succeed, because its response id is what the retried question
    // continues from.
    ASSERT_FALSE(ask(screen, text("First question")).isEmpty());

    // The backend cannot be reached: the alert; the question stays, marked
    // and saved, and its text is back in the composer.
    const std::size_t bubbles = screen->messages().size();
    // While refusing, the relay aborts a new connection before it reads anything from it, so the
    // app sees a lost connection and not an error answer.
    relay->setRefusing(true);
    type(screen, text("Second question"));
    ASSERT_TRUE(waitUntil([screen] { return alert(screen) != nullptr; }, guard));
    EXPECT_EQ(alert(screen)->alertTitle(), text("Error"));
    EXPECT_EQ(alert(screen)->message(), text("Failed to get response. Please try again."));
    // Exactly one more than before: the question stays, but no empty answer bubble is left behind
    // it.
    ASSERT_EQ(screen->messages().size(), bubbles + 1);
    EXPECT_EQ(screen->messages().back().role, DisplayMessage::MessageRole::user);
    EXPECT_EQ(screen->messages().back().text, text("Second question"));
    EXPECT_TRUE(screen->messages().back().isUnanswered);
    EXPECT_EQ(screen->composerView()->text(), text("Second question"));
    // The unanswered question is stored like an answered one, only with an empty response. at()
    // throws on an empty list, which the test framework reports as a failure.
    ASSERT_EQ(storedChats().at(0).messages.size(), 2u);
    EXPECT_TRUE(storedChats().at(0).messages[1].response.isEmpty());
    EXPECT_FALSE(screen->requestIsRunning());
    EXPECT_TRUE(screen->composerView()->isSendEnabled());
    pressOK(alert(screen));
    relay->setRefusing(false);

    // Retry asks again, continuing from the last answer that arrived.
    auto* question = qobject_cast<UserMessageCell*>(
        screen->collectionView()->cellForRow(static_cast<int>(bubbles)));
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([screen] { return !screen->requestIsRunning(); }, guard));
    const QString answer = screen->messages().back().text;
    // The failed attempt does not count as a turn: the demo sees the retried question as the
    // second one, directly after the first answer.
    EXPECT_TRUE(answer.contains(text("turn 2 "))) << answer.toStdString();
    EXPECT_TRUE(screen->composerView()->text().isEmpty()); // not to be sent twice
    const std::vector<Chat> stored = storedChats();
    ASSERT_EQ(stored.size(), 1u);
    // Still two, so the retry filled in the stored question instead of adding a third message.
    ASSERT_EQ(stored[0].messages.size(), 2u);
    EXPECT_EQ(stored[0].messages[0].request, text("First question"));
    EXPECT_EQ(stored[0].messages[1].request, text("Second question"));
    EXPECT_EQ(stored[0].messages[1].response, answer);
}

TEST_F(EndToEndTest, LeavingDuringTheFirstAnswerLetsItFinishAndBeSaved) {
    showChatsTab();
    // The name goes into SCOPED_TRACE, so a failure inside the loop tells which of the two moments
    // it belongs to.
    struct Moment {
        const char* name;
        RecordingRelay::HoldPoint hold;
    };
    const Moment moments[] = {
        {"before the answer starts", RecordingRelay::HoldPoint::BeforeText},
        {"while the answer arrives", RecordingRelay::HoldPoint::AfterFirstText},
    };
    // Both rounds share one store, so this counts the chats expected so far: 1 in the first round,
    // 2 in the second.
    int chats = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        ProgrammaticChatViewController* screen = startNewChat();
        ASSERT_NE(screen, nullptr);
        relay->holdNextAnswer(moment.hold);
        type(screen, text("A question left behind"));
        // Leaving any earlier could close the screen before the request has reached the backend,
        // which would be another case than the one meant here.
        ASSERT_TRUE(waitUntil([this] { return relay->isHolding(); }, guard));
        // With BeforeText nothing of the answer has reached the app, so waiting for a bubble with
        // text would only run into the guard.
        if (moment.hold == RecordingRelay::HoldPoint::AfterFirstText) {
            ASSERT_FALSE(partialAnswer(screen).isEmpty());
        }
        // The screen is destroyed before the answer is released, so the rest of the answer has to
        // be received and saved without it.
        goBack(screen);
        ++chats;
        EXPECT_EQ(chatListRows(), chats); // listed while its answer arrives
        relay->release();
        ASSERT_TRUE(waitUntil(
            [chats] {
                const std::vector<Chat> stored = storedChats();
                // The size is compared first, and with at least one chat expected it also
                // guarantees that back() has an element. A new chat is expected at the end of the
                // stored list.
                return stored.size() == static_cast<std::size_t>(chats) &&
                       !stored.back().messages.at(0).response.isEmpty();
            },
            guard));
        const Chat saved = storedChats().back();
        EXPECT_EQ(saved.messages.at(0).request, text("A question left behind"));
        // The same id as after an answer received with the screen open: leaving does not change
        // how a finished message is numbered.
        EXPECT_EQ(saved.messages.at(0).messageId, 2);
        EXPECT_TRUE(saved.messages.at(0).openaiResponseId.has_value());
        EXPECT_TRUE(saved.title.has_value());
        // Compares file and memory as a whole, so a change made to the running store but not saved
        // would be noticed even in a field not checked above.
        EXPECT_EQ(storedChats(), store->allChats());
    }
}

// Follows one prompt through five screens: library, fill-in screen, chat, favorites and the same
// chat opened again.
TEST_F(EndToEndTest, AChatStartedFromATemplateIsAnsweredStarredAndFoundUnderFavorites) {
    // The window opens on the prompt library.
    ASSERT_EQ(tabs()->selectedTab(), AITabSelections::ChatList);
    // The two readings differ at this point: selectedTab() gives the chat list while
    // selectedIndex() gives the prompt library. The page on display is therefore judged by
    // selectedIndex(), here as in showTab().
    ASSERT_EQ(tabs()->selectedIndex(), static_cast<int>(AITabSelections::StartersList));
    auto* prompts = qobject_cast<ProgrammaticPromptsViewController*>(
        tabs()->viewControllers().at(static_cast<int>(AITabSelections::StartersList)));
    ASSERT_NE(prompts, nullptr);
    // rowOf() turns a section and a prompt within it into the flat row that clickRow() takes. The
    // text expected in the request below confirms that this pair is the poem prompt.
    const int writingSection = 2;
    const int poem = 3;
    clickRow(prompts->collectionView(), prompts->rowOf(writingSection, poem));

    ProgrammaticTemplateViewController* fillIn = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            fillIn = qobject_cast<ProgrammaticTemplateViewController*>(
                window->navigationController()->topViewController());
            // Waits for the focus and not only for the screen, so the test also checks that a user
            // can type at once without clicking into the field.
            return fillIn && fillIn->textView()->hasFocus();
        },
        guard));
    QTest::keyClicks(fillIn->textView(), text("a lighthouse in winter"));
    QTest::mouseClick(fillIn->startChatButton(), Qt::LeftButton);

    ProgrammaticChatViewController* screen = shownChatScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([screen] { return !screen->requestIsRunning(); }, guard));
    const std::vector<RecordingRelay::Request> requests = relay->requestsTo(streamPath);
    // Nothing is typed or sent in the chat itself, so this single request comes from the start
    // button.
    ASSERT_EQ(requests.size(), 1u);
    const QJsonArray input = json(requests[0]).value(QStringLiteral("input")).toArray();
    ASSERT_FALSE(input.isEmpty());
    // An opening request begins with the system message, so the user's text is looked for in the
    // last entry.
    EXPECT_TRUE(input.last()
                    .toObject()
                    .value(QStringLiteral("content"))
                    .toString()
                    .startsWith(text("Write a poem about: a lighthouse in winter")));

    AssistantMessageCell* answer = screen->collectionView()->visibleLastAnswerCell();
    ASSERT_NE(answer, nullptr);
    // isVisible() is true only if all parents are shown too, so a button inside a hidden row of
    // actions would fail here.
    ASSERT_TRUE(answer->favoriteButton()->isVisible());
    QTest::mouseClick(answer->favoriteButton(), Qt::LeftButton);
    ASSERT_EQ(store->allFavorites().size(), 1u);

    // Back leads to the prompt library, not to the fill-in screen.
    goBack(screen);
    EXPECT_EQ(tabs()->selectedIndex(), static_cast<int>(AITabSelections::StartersList));

    showTab(AITabSelections::Favorites);
    auto* favorites = qobject_cast<ProgrammaticFavoritesViewController*>(
        tabs()->viewControllers().at(static_cast<int>(AITabSelections::Favorites)));
    ASSERT_NE(favorites, nullptr);
    // One starred answer gives one row, with no header row before it, so row 0 is the favorite
    // itself.
    ASSERT_EQ(favorites->collectionView()->rowCount(), 1);
    clickRow(favorites->collectionView(), 0);
    ProgrammaticChatViewController* reopened = shownChatScreen();
    ASSERT_NE(reopened, nullptr);
    // The favorite has to open the chat it was starred in, not a copy; the two messages checked
    // next are that chat's question and answer.
    EXPECT_EQ(reopened->chatId, store->allChats().at(0).chatId);
    ASSERT_EQ(reopened->messages().size(), 2u);
    EXPECT_EQ(reopened->messages()[0].text, text("Write a poem about: a lighthouse in winter"));
}

TEST_F(EndToEndTest, AfterARestartTheChatIsListedAndContinues) {
    showChatsTab();
    ProgrammaticChatViewController* screen = startNewChat();
    ASSERT_NE(screen, nullptr);
    const QString question = text("Plan a weekend in Lisbon");
    const QString answer = ask(screen, question);
    ASSERT_FALSE(answer.isEmpty());
    // Taken from the running store before it is destroyed, to be compared with the row title after
    // the restart.
    const QString title = store->allChats().at(0).title.value_or(QString());
    ASSERT_FALSE(title.isEmpty());

    // A new start: nothing of the first run's window or store is left, and the
    // chats come from the preferences file alone (the model choices stay in
    // the process's standard store).
    window.reset();
    // The window was built on this store, so it is destroyed first. Pointers into it, such as
    // screen, are dead from here and screen is assigned anew below.
    store.reset();
    DefaultsStore::standard().flush(); // as quitting does
    // Reads the file independently of the process's standard store, so it has to be created after
    // the flush.
    nextStartDefaults = std::make_unique<DefaultsStore>(AppPaths::preferencesFile());
    launch(*nextStartDefaults);
    showChatsTab();
    ASSERT_EQ(chatListRows(), 1);
    EXPECT_EQ(chatList()->rowTitle(0), title);

    CollectionView* table = chatList()->tableView();
    // The row's rectangle is used directly as a position in the viewport, so the click goes there
    // and not to the list widget around it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rowRect(0).center());
    screen = shownChatScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->messages().size(), 2u);
    EXPECT_EQ(screen->messages()[0].text, question);
    EXPECT_EQ(screen->messages()[1].text, answer);
    EXPECT_FALSE(screen->messages()[1].isStreaming);

    // The stored response id carries the conversation over the restart.
    const QString next = ask(screen, text("Where should I eat?"));
    // Only the app is restarted: the backend process keeps running and still knows the
    // conversation, so its count goes on at 2.
    EXPECT_TRUE(next.contains(text("turn 2 "))) << next.toStdString();
    const std::vector<RecordingRelay::Request> requests = relay->requestsTo(streamPath);
    // One request from each run, so opening the stored chat asks nothing by itself.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(json(requests[1]).value(QStringLiteral("previous_response_id")).toString(),
              storedChats().at(0).messages.at(0).openaiResponseId.value_or(QString()));
}

// The image studio, from the Images tab: its screens are pushed onto the
// window's navigation stack.
class ImageStudioEndToEndTest : public EndToEndTest {
protected:
    // The history is shared by the whole process, so entries left in it could be found in place of
    // those a test makes. It is emptied before the image tab is shown.
    void SetUp() override {
        EndToEndTest::SetUp();
        HistoryManager::shared().clearHistory();
        showTab(AITabSelections::ImageFlow);
    }

    ImageFlowViewController* hub() const {
        return qobject_cast<ImageFlowViewController*>(
            tabs()->viewControllers().at(static_cast<int>(AITabSelections::ImageFlow)));
    }

    // The screen of that kind once it is on top of the navigation stack and shown.
    template <typename Screen> Screen* shownScreen() const {
        // Works like shownChatScreen(), for any kind of screen. A screen of that kind already on
        // top is returned at once, so the caller has to compare pointers when it expects a new
        // one.
        Screen* screen = nullptr;
        waitUntil(
            [&] {
                screen = qobject_cast<Screen*>(window->navigationController()->topViewController());
                return screen && screen->isVisible();
            },
            guard);
        return screen;
    }

    // For tiles whose screen is pushed onto the stack. A tile that presents its screen over the
    // hub has to be clicked directly, as the plant test does, or the wait would run into the
    // guard.
    template <typename Screen> Screen* pressTile(int index) const {
        QTest::mouseClick(hub()->tiles().at(index), Qt::LeftButton);
        return shownScreen<Screen>();
    }

    // Removes everything above the tabs in one step, however many screens a test has opened,
    // without pressing the back button for each.
    void backToHub() const {
        window->navigationController()->popToRootViewController(false);
        ASSERT_TRUE(waitUntil([this] { return hub()->isVisible(); }, guard));
    }

    // The history's row of the first entry of a section.
    static int firstEntryRow(HistoryViewController* history, HistoryItemType type) {
        // Headers and entries share one row numbering, and itemAt() has no value for a row that is
        // not an entry. The result is thus a row of the list, not an index into the section, and
        // -1 means the section has no entries.
        for (int row = 0; row < history->collectionView()->rowCount(); ++row) {
            if (const std::optional<HistoryItem> item = history->itemAt(row);
                item && item->type == type)
                return row;
        }
        return -1;
    }

    // Encodes the picture into memory as if it were a file that had been read. The buffer has to
    // be open for writing before QImage can save into it.
    static QByteArray pngOf(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
};

TEST_F(ImageStudioEndToEndTest, AGeneratedPictureIsKeptWithItsStyleAndRegenerated) {
    auto* generation = pressTile<GenerateImageViewController>(0);
    ASSERT_NE(generation, nullptr);
    QTest::mouseClick(generation->styleRow()->cell(1), Qt::LeftButton); // "Anime"
    // A QPlainTextEdit takes its mouse events on the viewport, so that is where a user's click
    // into the field arrives.
    QTest::mouseClick(generation->descriptionField()->viewport(), Qt::LeftButton);
    QTest::keyClicks(generation->descriptionField(), text("a red fox in the snow"));
    QTest::mouseClick(generation->generateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [generation] {
            // Both conditions are needed, so that the test goes on only when the picture is there
            // and the screen is ready again.
            return generation->pictureView()->picture() && !generation->isGenerating();
        },
        guard));

    const std::vector<RecordingRelay::Request> requests =
        relay->requestsTo("/api_generate_image.php");
    ASSERT_EQ(requests.size(), 1u);
    // The style is worked into the text that is sent, while the history keeps the style and the
    // typed description apart. The checks further down compare those two without the added words.
    EXPECT_EQ(json(requests[0]).value(QStringLiteral("prompt")).toString(),
              text("Generate as anime style art: a red fox in the snow"));
    EXPECT_EQ(generation->presentedViewController(), nullptr) << "no alert";

    backToHub();
    auto* history = pressTile<HistoryViewController>(5);
    ASSERT_NE(history, nullptr);
    const int row = firstEntryRow(history, HistoryItemType::generated);
    ASSERT_GE(row, 0);
    EXPECT_EQ(history->itemAt(row)->style, text("Anime"));
    EXPECT_EQ(history->itemAt(row)->prompt, text("a red fox in the snow"));
    clickRow(history->collectionView(), row);
    auto* detail = shownScreen<HistoryDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->combinedTextView()->text().contains(text("Anime")));
    EXPECT_FALSE(detail->image().isNull());
    ASSERT_NE(detail->actionButton(), nullptr);
    EXPECT_EQ(detail->actionButton()->text(), text("Regenerate"));

    QTest::mouseClick(detail->actionButton(), Qt::LeftButton);
    auto* again = shownScreen<GenerateImageViewController>();
    ASSERT_NE(again, nullptr);
    // Regenerating opens a new screen instead of returning to the first one, which backToHub()
    // took off the stack.
    EXPECT_NE(again, generation);
    EXPECT_EQ(again->descriptionField()->toPlainText(), text("a red fox in the snow"));
    // The screen comes up with the description filled in but the first style selected, although
    // the picture was made with the one at index 1.
    EXPECT_EQ(again->styles().at(0).isSelected, true) << "the style is not carried over";
}

TEST_F(ImageStudioEndToEndTest, APlantIsAnalysedShownAndDeletedFromTheHistory) {
    QTest::mouseClick(hub()->tiles().at(2), Qt::LeftButton); // "What plant is that?"
    CameraViewController* camera = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The camera is presented by the hub and never enters the navigation stack, so
            // shownScreen() could not find it.
            camera = qobject_cast<CameraViewController*>(hub()->presentedViewController());
            return camera && camera->isVisible();
        },
        guard));
    // Smaller than the size the app prepares and in the ratio 4:3: widening 640 to 1024 is a
    // factor of 1.6, and 480 times 1.6 is 768, the numbers expected in the demo's answer.
    QImage leaf(640, 480, QImage::Format_RGB32);
    leaf.fill(QColor(40, 140, 60));
    // Takes the place of the picture chooser, which a test could not operate. It calls done with
    // the encoded picture straight away.
    camera->setLibraryPicker([bytes = pngOf(leaf)](QWidget*, auto done) { done(bytes); });
    QTest::mouseClick(camera->libraryButton(), Qt::LeftButton);

    auto* analysis = shownScreen<ImageAnalysisViewController>();
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->questionTextView()->toPlainText(), defaultQuestion(AnalysisType::plant));
    QTest::mouseClick(analysis->analyzeButton(), Qt::LeftButton);
    auto* detail = shownScreen<HistoryDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->actionButton(), nullptr) << "shown without its action button";
    const QString shown = detail->combinedTextView()->text();
    // The question is shown to the user, but the formatting instruction checked for below must not
    // appear in the text.
    EXPECT_TRUE(shown.contains(text("What plant is this?"))) << shown.toStdString();
    // The demo measures the picture it is sent: the photo prepared to 1024 px.
    EXPECT_TRUE(shown.contains(text("1024 x 768"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(text("Do NOT use extra formatting")));

    backToHub();
    auto* history = pressTile<HistoryViewController>(5);
    ASSERT_NE(history, nullptr);
    const int row = firstEntryRow(history, HistoryItemType::analyzed);
    ASSERT_GE(row, 0);
    // The entry found is the first of its section, so the row before it has to be the section's
    // header.
    EXPECT_EQ(history->headerAt(row - 1), text("Analyzed Images"));
    history->collectionView()->setFocus();
    // The key acts on the selected row and goes to the list, so the test gives it the focus and a
    // selection first.
    history->collectionView()->setSelectedRow(row);
    QTest::keyClick(history->collectionView(), Qt::Key_Delete);
    EXPECT_TRUE(HistoryManager::shared().getAnalyzedItems().empty());
    EXPECT_EQ(firstEntryRow(history, HistoryItemType::analyzed), -1);
    // Deleting the only entry removes its row but not the header above it, so row - 1 is still
    // valid although the section is empty.
    EXPECT_EQ(history->headerAt(row - 1), text("Analyzed Images")) << "the header stays";
}

} // namespace
