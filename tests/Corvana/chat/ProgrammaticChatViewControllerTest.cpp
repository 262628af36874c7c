// The chat screen against a scripted backend on 127.0.0.1: whole turns (the
// request each one sends, what is stored and logged), pictures both ways, the
// throttled drawing of an answer while it arrives, the endings of a turn
// (completed, reported twice, failed, left), loading a stored chat, the
// composer's and the navigation bar's events and the message cells' actions.

#include "chat/ProgrammaticChatViewController.h"

#include "ConsoleCapture.h"
#include "RecordingAnalyticsReporter.h"
#include "ScriptedBackend.h"
#include "StoreContents.h"
#include "StreamEvents.h"
#include "WaitUntil.h"
#include "chat/ActionButton.h"
#include "chat/AssistantMessageCell.h"
#include "chat/ChatComposerView.h"
#include "chat/ChatMessagesView.h"
#include "chat/ChatTurn.h"
#include "chat/ChatTurns.h"
#include "chat/RowFlash.h"
#include "chat/UserMessageCell.h"
#include "chat/ZoomTextViewController.h"
#include "library/ProgrammaticChatListViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/Localizable.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ReviewBanner.h"
#include "platform/ui/ShareDialog.h"
#include "shared/GlobalSettings.h"
#include "shared/PlistRecords.h"
#include "storage/ChatStore.h"
#include "storage/ChatTitle.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Routes the tests script on the backend. Requests are also read back per route, so the turn
// indexes used with streamPath count only streaming requests, and fetching a token does not shift
// them.
const QByteArray tokenPath = "/tokens.php";
const QByteArray streamPath = "/api52_stream.php";
// Keys under which the raw saved bytes are read back. Comparing those bytes with the store's chats
// shows what was really written, which the store's own state in memory could not.
const QString chatsKey = QStringLiteral("allSavedChats");
const QString favoritesKey = QStringLiteral("allSavedFavorites");

// Decodes as UTF-8 so that literals with characters outside ASCII, such as the "▼" in the bar
// titles, compare correctly.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Encodes in memory, with the buffer writing straight into the returned array. PNG is lossless, so
// the tests that compare pixel colours use it; JPG serves where only the bytes themselves are
// compared.
QByteArray encoded(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A new QImage has uninitialised pixels, so the fill is what makes the picture, and each of its
// encodings, the same on every run.
QImage filled(QSize size, Qt::GlobalColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// Builds a stored exchange with just these fields set; favourite mark and picture names keep their
// defaults. Leaving out responseId stands for an answer that no later turn can continue from,
// which makes that turn send the history instead.
ChatMessage stored(std::int64_t id, const QString& request, const QString& response,
                   std::optional<QString> responseId = std::nullopt) {
    ChatMessage message;
    message.messageId = id;
    message.request = request;
    message.response = response;
    message.openaiResponseId = std::move(responseId);
    return message;
}

// A window showing one chat screen on a chat store of its own folder, with
// every turn sent to a scripted backend.
class ChatScreenTest : public ::testing::Test {
protected:
    // The selected model is global state that earlier tests change, so each test starts from a
    // fixed one. The configuration is only prepared here: open() hands it to the screen, so a test
    // that needs another value, such as a short stall timeout, has to set it before calling
    // open().
    void SetUp() override {
        GlobalSettings::setSelectedModel(AIModel::GPT52);
        backend.on(tokenPath, ScriptedBackend::json("1700000000\n0\nanything\n"));
        configuration.backendBaseURL = backend.baseURL();
        configuration.apiToken = [] {
            return std::optional<QString>(QStringLiteral("access"));
        };
    }

    // Returns the id that open() and the turn lookup need. Chats keep the order in which they were
    // added, so the first one added is chat(0) and the next chat(1). Adding alone saves nothing to
    // the defaults.
    std::int64_t addChat(std::vector<ChatMessage> messages = {},
                         std::optional<QString> lastUsedModel = std::nullopt) {
        Chat chat = store.newChat();
        chat.messages = std::move(messages);
        chat.lastUsedModel = std::move(lastUsedModel);
        return store.appendChat(chat);
    }

    // Shows a new screen for the chat; `prepare` runs before it loads.
    void open(std::int64_t chatId,
              const std::function<void(ProgrammaticChatViewController&)>& prepare = {}) {
        // Assigning a new window deletes the previous one together with its screen and cells.
        // Pointers taken from an earlier open() are dead from here on and have to be fetched
        // again.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The screen gets its parent when the layout takes it, so the window owns it and this raw
        // pointer lasts until the next open() or window.reset().
        screen = new ProgrammaticChatViewController(store);
        screen->chatId = chatId;
        screen->streamingConfiguration = configuration;
        if (prepare)
            prepare(*screen);
        layout->addWidget(screen);
        window->resize(600, 800);
        window->show();
        // In a helper, a failing ASSERT returns from the helper only. The failure is recorded, but
        // the calling test carries on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(drainEvents());
    }

    // Replaces what the route answered before, so a test can call it again between two turns to
    // give each its own answer. It has to be called before the turn is sent.
    void answerWith(std::vector<QByteArray> chunks) {
        backend.on(streamPath, ScriptedBackend::stream(std::move(chunks)));
    }
    // Opens the answer and then holds it: the turn stays running while a test
    // reports to the screen itself.
    void answerNever() {
        // Lines that begin with a colon are comments in an event stream and carry no text. The
        // first one opens the answer and the second is held back by the pause of an hour, far
        // longer than a test runs, so nothing from the network mixes with the reports a test makes
        // by hand.
        ScriptedBackend::Response response = ScriptedBackend::stream({": wait\n\n", ": end\n\n"});
        response.chunkPause = std::chrono::hours(1);
        backend.on(streamPath, response);
    }
    // Call it only after a turn has started, since it returns at once when none is running. The
    // drain afterwards lets queued work, such as redraws and layout, finish before the test looks
    // at cells.
    void waitForTurnEnd() {
        ASSERT_TRUE(waitUntil([this] { return !screen->requestIsRunning(); }));
        ASSERT_TRUE(drainEvents());
    }

    // The index starts at zero and runs over all streaming requests of the test, failed and
    // retried ones included: after one failed turn, its retry is streamBody(1). When the request
    // does not arrive in time, the failure is recorded and an empty object returned, so the checks
    // that follow fail instead of reading past the end.
    QJsonObject streamBody(std::size_t turn) {
        EXPECT_TRUE(waitUntil([&] { return backend.requestsTo(streamPath).size() > turn; }));
        const auto requests = backend.requestsTo(streamPath);
        return requests.size() > turn ? QJsonDocument::fromJson(requests[turn].body).object()
                                      : QJsonObject();
    }

    // A missing index throws from at(), which ends the test with a failure instead of reading
    // invalid memory.
    const Chat& chat(std::size_t index = 0) const { return store.allChats().at(index); }
    // Decodes what was last saved, or gives nothing when no save has happened yet. Compared
    // directly with store.allChats(), an empty optional is unequal even to an empty list, so that
    // comparison also proves that a save took place.
    std::optional<std::vector<Chat>> storedChats() const {
        const std::optional<QByteArray> bytes = defaults.data(chatsKey);
        return bytes ? PlistRecords::decodeArray<Chat>(*bytes) : std::nullopt;
    }
    // A file that is missing or cannot be opened gives empty bytes, so comparing with the expected
    // picture fails without a separate check.
    QByteArray pictureFile(const QString& name) const {
        QFile file(store.chatImagesDirectory() + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList pictureFiles() const {
        return QDir(store.chatImagesDirectory()).entryList(QDir::Files);
    }

    ChatMessagesView* list() const { return screen->collectionView(); }
    // Gives null when the last row has no cell or is a question, for instance one left unanswered.
    // Tests therefore check for null before they use it.
    AssistantMessageCell* lastAnswerCell() const {
        return qobject_cast<AssistantMessageCell*>(list()->cellForRow(list()->rowCount() - 1));
    }
    // Relies on visibleRows() being in ascending order. An empty list counts as not showing its
    // last row.
    bool lastRowVisible() const {
        const QList<int> rows = list()->visibleRows();
        return !rows.isEmpty() && rows.last() == list()->rowCount() - 1;
    }
    // Null both when nothing is presented and when something other than an alert is, so comparing
    // with null is enough to show that no alert came up.
    AlertController* alert() const {
        return qobject_cast<AlertController*>(screen->presentedViewController());
    }
    // Item 0 is the help menu and item 1 the model menu. An index out of range gives a default
    // item, so a missing button shows up as an empty title or a null menu rather than a crash.
    BarButtonItem barItem(int index) const { return screen->rightBarButtonItems().value(index); }
    // Finds the entry by its exact visible text and triggers the first match, as a click in the
    // opened menu would. Returning right after the trigger matters, because the action may rebuild
    // the menu whose list is being walked.
    void choose(QMenu* menu, const QString& entry) {
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no entry " << entry.toStdString();
    }

    // The order of these members matters because they are destroyed in reverse: the window with
    // its screen goes first, then the backend, then the store, then the defaults the store was
    // built on, and the folder that holds their files last. Moving the window above the store
    // would leave the screen using a destroyed store.
    QTemporaryDir folder;
    // A property list inside the temporary folder, so chats saved by one test are not seen by
    // another. The review flag is the exception: it is read from DefaultsStore::standard().
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    ScriptedBackend backend;
    OpenAIStreamingService::Configuration configuration;
    ConsoleCapture console;
    RecordingAnalyticsReporter& analytics = RecordingAnalyticsReporter::install();
    std::unique_ptr<QWidget> window;
    ProgrammaticChatViewController* screen = nullptr;
};

} // namespace

// Turns -------------------------------------------------------------------------

TEST_F(ChatScreenTest, FirstTurnSendsTheFullHistoryAndTheSecondContinuesFromTheResponseId) {
    open(addChat());
    // "[DONE]" comes before the end of the transfer, which reports completion again.
    answerWith({textEvent("Hel"), textEvent("lo there"), responseIdEvent("resp_1") + doneEvent,
                ": closing\n\n"});
    screen->sendMessage(text("Hello"), {});

    // Sent: two bubbles and the message in the chat.
    ASSERT_EQ(screen->messages().size(), 2u);
    // A bubble created by sending has an upper-case UUID in its id. Bubbles of a loaded chat carry
    // the stored message's number instead, as in "user_5".
    const QRegularExpression uuid(QStringLiteral(
        "^(user|assistant)_[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuid.match(screen->messages()[0].id).hasMatch())
        << screen->messages()[0].id.toStdString();
    EXPECT_TRUE(screen->messages()[0].id.startsWith(text("user_")));
    EXPECT_TRUE(screen->messages()[1].id.startsWith(text("assistant_")));
    EXPECT_EQ(screen->messages()[0].text, text("Hello"));
    EXPECT_TRUE(screen->messages()[1].isStreaming);
    ASSERT_EQ(chat().messages.size(), 1u);
    EXPECT_EQ(chat().messages[0].messageId, 1);
    EXPECT_EQ(chat().lastUsedModel, text("GPT 5.2"));
    EXPECT_TRUE(screen->requestIsRunning());
    EXPECT_FALSE(screen->composerView()->sendButton()->isEnabled());
    // The question is saved at once, without an answer.
    ASSERT_TRUE(storedChats().has_value());
    ASSERT_EQ(storedChats()->at(0).messages.size(), 1u);
    EXPECT_EQ(storedChats()->at(0).messages[0].request, text("Hello"));
    EXPECT_TRUE(storedChats()->at(0).messages[0].response.isEmpty());

    // With no earlier answer there is no response id to continue from, so the request holds the
    // whole conversation: the system message, then the question. The question has a line about the
    // model added to it, which appears neither in the bubble nor in the stored request.
    const QJsonObject first = streamBody(0);
    EXPECT_FALSE(first.contains(text("previous_response_id")));
    const QJsonArray input = first.value(text("input")).toArray();
    ASSERT_EQ(input.size(), 2);
    EXPECT_EQ(input[0].toObject().value(text("role")).toString(), text("system"));
    EXPECT_EQ(input[0].toObject().value(text("content")).toString(), defaultSystemMessage);
    EXPECT_TRUE(input[1]
                    .toObject()
                    .value(text("content"))
                    .toString()
                    .startsWith(text("Hello\n(You are GPT 5.2")));

    waitForTurnEnd();
    ASSERT_EQ(chat().messages.size(), 1u);
    // Completing a turn gives its message a fresh id: 1 when sent, 2 when answered. The second
    // turn below goes from 3 to 4 the same way, so a completion handled twice would show as a
    // higher number here.
    EXPECT_EQ(chat().messages[0].messageId, 2);
    EXPECT_EQ(chat().messages[0].response, text("Hello there"));
    EXPECT_EQ(chat().messages[0].openaiResponseId, text("resp_1"));
    EXPECT_EQ(chat().title, titleFromFirstExchange(text("Hello"), text("Hello there")));
    // Compares every saved chat with the one in memory, so a field that was changed after the last
    // save would be caught as well.
    EXPECT_EQ(storedChats(), store.allChats());
    EXPECT_EQ(screen->messages()[1].text, text("Hello there"));
    EXPECT_FALSE(screen->messages()[1].isStreaming);
    EXPECT_TRUE(screen->composerView()->isSendEnabled());
    EXPECT_EQ(screen->turn(), nullptr);

    answerWith({textEvent("Fine"), responseIdEvent("resp_2"), doneEvent});
    screen->sendMessage(text("And you?"), {});
    const QJsonObject second = streamBody(1);
    // The id stands for everything said before, so only the new question travels with it and the
    // input has one entry instead of the whole history.
    EXPECT_EQ(second.value(text("previous_response_id")).toString(), text("resp_1"));
    const QJsonArray newInput = second.value(text("input")).toArray();
    ASSERT_EQ(newInput.size(), 1);
    EXPECT_TRUE(
        newInput[0].toObject().value(text("content")).toString().startsWith(text("And you?\n")));
    waitForTurnEnd();

    // Turn one completed once, whatever came after its end marker.
    ASSERT_EQ(chat().messages.size(), 2u);
    EXPECT_EQ(chat().messages[0].messageId, 2);
    EXPECT_EQ(chat().messages[1].messageId, 4); // 3 when sent, 4 when answered
    EXPECT_EQ(chat().messages[1].response, text("Fine"));
    // The title comes from the first exchange alone; the second answer must not rename the chat.
    EXPECT_EQ(chat().title, titleFromFirstExchange(text("Hello"), text("Hello there")));
    EXPECT_EQ(storedChats(), store.allChats());
    EXPECT_EQ(console.count(text("[CHAT] Sending message. usesResponsesAPI=true, "
                                 "previousResponseId=nil")),
              1);
    EXPECT_EQ(console.count(text("[CHAT] Sending message. usesResponsesAPI=true, "
                                 "previousResponseId=resp_1")),
              1);
    // Logged once per completion. The end marker and the end of the transfer both report the first
    // turn as complete, so a count of two would mean that the second report was acted on.
    EXPECT_EQ(console.count(text("[CHAT] Received and saved responseId=resp_1")), 1);
    EXPECT_EQ(console.count(text("[CHAT] Received and saved responseId=resp_2")), 1);
}

TEST_F(ChatScreenTest, TheFirstCompletedAnswerAsksForAReviewInTheActiveWindow) {
    const QString reviewDue = text("userCheckForReviewPreferences");
    // The answer sends "Partial" and then pauses for an hour, so after 300 milliseconds of silence
    // the turn fails with part of its text received. The value must be set before open() passes
    // the configuration on.
    configuration.stallTimeout = std::chrono::milliseconds(300);
    ScriptedBackend::Response stalling =
        ScriptedBackend::stream({textEvent("Partial"), ": stalled\n\n"});
    stalling.chunkPause = std::chrono::hours(1);
    backend.on(streamPath, stalling);
    open(addChat());
    // The banner appears in the active window, so without this the later check could fail for want
    // of an active window rather than for want of a review request.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    screen->sendMessage(text("Hello"), {});
    waitForTurnEnd();
    EXPECT_EQ(window->findChild<ReviewBanner*>(), nullptr) << "a failed answer is no occasion";
    // The flag lives in the standard defaults, outside this test's folder, and is still unset
    // after a failure. This holds only if nothing has set it before the test begins.
    EXPECT_EQ(DefaultsStore::standard().object(reviewDue), nullptr);

    answerWith({textEvent("Hello there"), doneEvent});
    screen->sendMessage(text("Hello"), {});
    waitForTurnEnd();
    EXPECT_NE(window->findChild<ReviewBanner*>(), nullptr);
    // An unset key and a stored false are different here: after the completed answer the flag
    // exists and is false.
    EXPECT_EQ(DefaultsStore::standard().boolean(reviewDue), false);
}

TEST_F(ChatScreenTest, PreviousResponseIdIsTheLatestStoredOneForResponsesStyleModelsOnly) {
    const struct {
        const char* name;
        AIModel model;
        std::vector<ChatMessage> messages;
        const char* logged; // the previous id in the log line
    } cases[] = {
        {"latest id, skipping a newer answer without one",
         AIModel::GPT52Thinking,
         {stored(1, text("a"), text("b"), text("resp_old")),
          stored(2, text("c"), text("d"), text("resp_new")), stored(3, text("e"), text("f"))},
         "true, previousResponseId=resp_new"},
        {"no stored id",
         AIModel::GPT52,
         {stored(1, text("a"), text("b"))},
         "true, previousResponseId=nil"},
        {"chat-completions model",
         AIModel::GPT35,
         {stored(1, text("a"), text("b"), text("resp_old"))},
         "false, previousResponseId=nil"},
    };
    answerNever();
    // The backend keeps its requests over all cases, so the index goes on counting: case one reads
    // request 0, case two request 1, case three request 2.
    std::size_t turn = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case uses a chat of its own because the held turn of the previous case goes on
        // running in the store. In the same chat it would block the next question.
        open(addChat(each.messages, rawValue(each.model)));
        screen->sendMessage(text("Next"), {});
        // The captured console also accumulates over the cases. Expecting exactly one line works
        // because the three cases log three different lines.
        EXPECT_EQ(
            console.count(text("[CHAT] Sending message. usesResponsesAPI=") + text(each.logged)),
            1);
        const QJsonObject body = streamBody(turn++);
        // Takes what follows the first equals sign: "true, previousResponseId=resp_new" gives
        // "resp_new". A request without the field reads as "nil" through the default below, so one
        // comparison covers both the present and the absent id.
        const QString expected = text(each.logged).section(u'=', 1);
        EXPECT_EQ(body.value(text("previous_response_id")).toString(text("nil")), expected);
    }
}

TEST_F(ChatScreenTest, APictureWithoutTextIsStoredSmallerAndSentWithTheStandardQuestion) {
    open(addChat());
    answerWith({textEvent("A red field"), responseIdEvent("r"), doneEvent});
    // The longer side is brought down to 1024 and the proportions are kept, so 2048 by 1024
    // becomes 1024 by 512. The bubble, the saved file and the request are each checked for the
    // reduced picture.
    screen->imagePickerDidFinish({filled(QSize(2048, 1024), Qt::red)});
    screen->sendButtonTapped();

    EXPECT_TRUE(screen->selectedImages().empty());
    ASSERT_EQ(screen->messages().size(), 2u);
    const DisplayMessage& question = screen->messages()[0];
    EXPECT_TRUE(question.text.isEmpty());
    ASSERT_EQ(question.images.size(), 1);
    EXPECT_TRUE(question.images[0].startsWith("\xFF\xD8")); // JPEG
    EXPECT_EQ(QImage::fromData(question.images[0]).size(), QSize(1024, 512));
    const ChatMessage& message = chat().messages.at(0);
    // The standard question goes only into the request. The stored message and the bubble stay
    // without text, so reopening the chat does not show words the user did not type.
    EXPECT_TRUE(message.request.isEmpty());
    ASSERT_TRUE(message.imageFileNames.has_value());
    ASSERT_EQ(message.imageFileNames->size(), 1);
    // Byte equality shows that the picture is encoded once and the same bytes are used twice;
    // encoding again for the file could give different ones.
    EXPECT_EQ(pictureFile(message.imageFileNames->front()), question.images[0]);

    const QJsonArray input = streamBody(0).value(text("input")).toArray();
    const QJsonArray parts = input.last().toObject().value(text("content")).toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0]
                    .toObject()
                    .value(text("text"))
                    .toString()
                    .startsWith(text("What's in this image?")));
    const QString url = parts[1].toObject().value(text("image_url")).toString();
    ASSERT_TRUE(url.startsWith(text("data:image/jpeg;base64,")));
    // The comma ends the data prefix and does not occur in Base64, so everything after it is the
    // picture. Decoding is told to stop at errors, because by default Qt skips invalid characters
    // and damaged data could pass unnoticed.
    const auto sent = QByteArray::fromBase64Encoding(url.section(u',', 1).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(sent);
    EXPECT_EQ(QImage::fromData(sent.decoded).size(), QSize(1024, 512));
    waitForTurnEnd();
    EXPECT_EQ(chat().messages.at(0).response, text("A red field"));
}

// The answer while it arrives ---------------------------------------------------

TEST_F(ChatScreenTest, StreamedTextGrowsInTheAnswerAndRedrawsAreCoalesced) {
    open(addChat());
    answerNever();
    screen->sendMessage(text("Count"), {});

    // Called on the turn directly, so the effect can be checked in the next line without waiting.
    // Each report carries the whole text so far and not just the new piece: first "1", then "1 2",
    // then "1 2 3".
    screen->turn()->streamingDidReceiveText(text("1"));
    EXPECT_EQ(screen->messages().back().version, 1); // the first piece is drawn at once
    ASSERT_NE(lastAnswerCell(), nullptr);
    EXPECT_EQ(lastAnswerCell()->responseText(), text("1"));
    EXPECT_EQ(chat().messages.back().response, text("1"));

    QString answer = text("1");
    constexpr int pieces = 200;
    for (int piece = 2; piece <= pieces; ++piece) {
        answer += u' ' + QString::number(piece);
        screen->turn()->streamingDidReceiveText(answer);
    }
    // Pieces that come faster than the redraw interval wait for one later redraw.
    EXPECT_LT(screen->messages().back().version, pieces / 4);
    // Only drawing is delayed. The displayed message and the chat in the store already hold the
    // full text, so ending the turn between two redraws loses nothing.
    EXPECT_EQ(screen->messages().back().text, answer);
    EXPECT_EQ(chat().messages.back().response, answer);
    ASSERT_TRUE(waitUntil([&] {
        const AssistantMessageCell* cell = lastAnswerCell();
        return cell && cell->responseText() == answer;
    }));
    // The version goes up with each redraw. Once the cell shows the full text no redraw may still
    // be pending, so the number has to stay the same after the events are drained.
    const int redraws = screen->messages().back().version;
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(screen->messages().back().version, redraws);
    EXPECT_TRUE(lastRowVisible());
}

TEST_F(ChatScreenTest, ALongChatOpensAtItsEndAndAnAnswerArrivingMeanwhileIsShownThere) {
    // Twenty exchanges make forty rows, and answers of six lines make them far taller than the 800
    // pixel window, so the first and the last row cannot be visible together.
    std::vector<ChatMessage> messages;
    for (int id = 1; id <= 20; ++id)
        messages.push_back(stored(id, text("Question ") + QString::number(id),
                                  text("A long answer line.\n").repeated(6)));
    open(addChat(messages));
    EXPECT_TRUE(lastRowVisible()); // a chat opens at its end
    answerNever();
    screen->sendMessage(text("One more"), {});
    ASSERT_TRUE(drainEvents());
    // A scroll made by the program does not count as the user leaving the end, so the list still
    // follows and the next piece of text brings it back down. The next test covers the opposite
    // case, a scroll with the keyboard.
    list()->scrollToItem(0, false);
    ASSERT_FALSE(lastRowVisible());

    // The first piece of an answer is drawn at once, which is why the position and the cell can be
    // checked straight away without waiting for the throttle.
    screen->turn()->streamingDidReceiveText(text("Partial"));
    EXPECT_TRUE(lastRowVisible());
    ASSERT_NE(lastAnswerCell(), nullptr);
    EXPECT_EQ(lastAnswerCell()->responseText(), text("Partial"));
}

TEST_F(ChatScreenTest, AUserWhoScrollsUpStaysThereAndTheJumpButtonBringsThemBack) {
    std::vector<ChatMessage> messages;
    for (int id = 1; id <= 20; ++id)
        messages.push_back(stored(id, text("Question ") + QString::number(id),
                                  text("A long answer line.\n").repeated(6)));
    open(addChat(messages));
    answerNever();
    screen->sendMessage(text("One more"), {});
    ASSERT_TRUE(drainEvents());
    QToolButton* jump = list()->jumpToLatestButton();
    EXPECT_FALSE(jump->isVisible());

    // Without this pause the text reported below might only be held for a later redraw, and the
    // moment in question, a redraw while the scroll is just starting, would not be tested.
    QTest::qWait(60); // past the redraw throttle
    QTest::keyClick(list(), Qt::Key_PageUp);
    // Text arriving before the scroll has got going does not take the list back.
    screen->turn()->streamingDidReceiveText(text("Arriving.\n"));
    ASSERT_TRUE(waitUntil([&] { return !list()->followsEnd(); }));
    // followsEnd() turns false while the scroll is still moving. The offset is compared later, so
    // it has to be read after the animation has finished.
    QTest::qWait(CollectionView::scrollAnimationMilliseconds + 100); // the scroll has landed
    ASSERT_FALSE(lastRowVisible());
    EXPECT_TRUE(jump->isVisible());
    // The answer grows below the visible part, so as long as the list is not following, this
    // offset must not change by even a pixel.
    const int offset = list()->contentOffset();
    QString arrived;
    for (int piece = 1; piece <= 5; ++piece) {
        arrived += text("More of the answer.\n");
        screen->turn()->streamingDidReceiveText(arrived);
        QTest::qWait(60); // past the redraw throttle
    }
    EXPECT_EQ(list()->contentOffset(), offset);
    EXPECT_FALSE(lastRowVisible());

    QTest::mouseClick(jump, Qt::LeftButton);
    // The jump is animated too, hence the wait for both conditions: the last row can come into
    // view before the list has reached its very end.
    ASSERT_TRUE(waitUntil([&] { return lastRowVisible() && list()->isScrolledToEnd(); }));
    EXPECT_TRUE(list()->followsEnd());
    EXPECT_FALSE(jump->isVisible());
    // Twenty more lines push the end well below the window, so the last row stays visible only if
    // the list is really following again.
    screen->turn()->streamingDidReceiveText(arrived + text("And the end.\n").repeated(20));
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(lastRowVisible());

    // Scrolling back down to the end by hand follows again.
    QTest::keyClick(list(), Qt::Key_PageUp);
    ASSERT_TRUE(waitUntil([&] { return !list()->followsEnd(); }));
    QTest::keyClick(list(), Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return list()->followsEnd(); }));
}

TEST_F(ChatScreenTest, AnswerPicturesThatDecodeAreShownAndSavedOnCompletion) {
    const QByteArray png = encoded(filled(QSize(8, 8), Qt::blue), "PNG");
    open(addChat());
    // The second picture is not valid Base64 and is dropped without ending the turn. The text
    // after it still arrives, and only the first picture is shown and saved.
    answerWith({imageEvent(png.toBase64()), imageEvent("not*base64!"), textEvent("Here it is"),
                responseIdEvent("r1"), doneEvent});
    screen->sendMessage(text("Draw"), {});
    waitForTurnEnd();

    // The picture is kept byte for byte as received and not encoded again, unlike one the user
    // attaches, which is reduced and turned into JPEG.
    EXPECT_EQ(screen->messages().back().generatedImages, QList<QByteArray>{png});
    const ChatMessage& message = chat().messages.at(0);
    ASSERT_TRUE(message.generatedImageFileNames.has_value());
    ASSERT_EQ(message.generatedImageFileNames->size(), 1);
    const QString name = message.generatedImageFileNames->front();
    // Named with the id given at completion.
    EXPECT_TRUE(name.startsWith(text("chat_%1_msg_2_gen_0_").arg(chat().chatId)))
        << name.toStdString();
    EXPECT_EQ(pictureFile(name), png);
    ASSERT_NE(lastAnswerCell(), nullptr);
    EXPECT_EQ(lastAnswerCell()->generatedImageDataArray(), QList<QByteArray>{png});
}

TEST_F(ChatScreenTest, ReportsAfterTheTurnCompletedChangeNothing) {
    const QByteArray png = encoded(filled(QSize(4, 4), Qt::green), "PNG");
    open(addChat());
    answerNever();
    screen->sendMessage(text("Question"), {});
    // A guarded pointer, because the turn outlives its completion for a while and is then deleted.
    // It stays usable for the late reports and turns null by itself once the object is gone.
    const QPointer<ChatTurn> turn = screen->turn();
    ASSERT_NE(turn, nullptr);
    turn->streamingDidReceiveGeneratedImage(QString::fromLatin1(png.toBase64()));
    turn->streamingDidComplete(text("Done"), text("r1"));
    const std::vector<Chat> afterCompletion = store.allChats();
    const std::optional<std::vector<Chat>> savedAfterCompletion = storedChats();
    // The screen lets go of the turn at once, while the object itself still exists until its
    // deferred deletion. Late reports can arrive in exactly that gap.
    EXPECT_EQ(screen->turn(), nullptr);

    // Reports already on their way when the turn ended.
    turn->streamingDidComplete(text("Done"), text("r1"));
    turn->streamingDidReceiveText(text("Done"));
    turn->streamingDidReceiveGeneratedImage(QString::fromLatin1(png.toBase64()));
    turn->streamingDidFail({StreamingError::Kind::Transfer, text("late")});
    ASSERT_TRUE(drainEvents());
    // Plain event processing does not carry out deferred deletions posted at this level, so they
    // are delivered explicitly. Without this line the pointer below would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(turn.isNull()); // released once over

    EXPECT_EQ(store.allChats(), afterCompletion);
    EXPECT_EQ(storedChats(), savedAfterCompletion);
    EXPECT_EQ(chat().messages.at(0).messageId, 2);
    // The late picture was a valid one, so a turn that still accepted reports would have written a
    // second file.
    EXPECT_EQ(pictureFiles().size(), 1);
    EXPECT_EQ(console.count(text("[CHAT] Received and saved responseId=r1")), 1);
    EXPECT_EQ(alert(), nullptr);
    ASSERT_EQ(screen->messages().size(), 2u);
    EXPECT_EQ(screen->messages().back().generatedImages.size(), 1);
    EXPECT_FALSE(screen->messages().back().isStreaming);
    // The finished answer keeps its finished look, with its question.
    ASSERT_NE(lastAnswerCell(), nullptr);
    EXPECT_EQ(lastAnswerCell()->requestText(), text("Question"));
    EXPECT_EQ(lastAnswerCell()->responseText(), text("Done"));
}

// Stop (its button, or Escape in the composer) keeps what has arrived as the
// answer, saved like a finished one but without a response id, so that the
// next turn sends the history; the chat is usable at once.
TEST_F(ChatScreenTest, StopKeepsTheTextSoFarAsTheAnswerAndTheNextTurnSendsTheHistory) {
    // The text arrives and the next chunk is an hour away, so the turn is certain to be running,
    // with part of its answer, when the button is pressed.
    ScriptedBackend::Response holding =
        ScriptedBackend::stream({textEvent("Partial answer"), ": held\n\n"});
    holding.chunkPause = std::chrono::hours(1);
    backend.on(streamPath, holding);
    open(addChat());
    ChatComposerView* composer = screen->composerView();
    screen->sendMessage(text("Question"), {});
    ASSERT_TRUE(waitUntil([&] { return chat().messages[0].response == text("Partial answer"); }));
    EXPECT_TRUE(composer->stopButton()->isVisible());
    EXPECT_FALSE(composer->sendButton()->isVisible());

    // Stopping takes effect within the click: everything below is checked without waiting for
    // events.
    QTest::mouseClick(composer->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->requestIsRunning());
    EXPECT_EQ(screen->turn(), nullptr);
    ASSERT_EQ(chat().messages.size(), 1u);
    EXPECT_EQ(chat().messages[0].response, text("Partial answer"));
    // The same renewal of the id as for a completed answer, from 1 to 2. The missing response id
    // is the only thing that tells the two apart in the stored message.
    EXPECT_EQ(chat().messages[0].messageId, 2);
    EXPECT_FALSE(chat().messages[0].openaiResponseId.has_value());
    EXPECT_FALSE(store.isAnswering(chat().chatId));
    EXPECT_EQ(storedChats(), store.allChats());
    EXPECT_EQ(screen->messages().back().text, text("Partial answer"));
    EXPECT_FALSE(screen->messages().back().isStreaming);
    EXPECT_TRUE(composer->sendButton()->isVisible());
    EXPECT_TRUE(composer->isSendEnabled());
    EXPECT_FALSE(composer->stopButton()->isVisible());
    EXPECT_EQ(alert(), nullptr);

    answerWith({textEvent("Next"), responseIdEvent("r2"), doneEvent});
    screen->sendMessage(text("Go on"), {});
    const QJsonObject next = streamBody(1);
    EXPECT_FALSE(next.contains(text("previous_response_id")));
    const QJsonArray input = next.value(text("input")).toArray();
    // Counted from the end, the last entry is the new question and the one before it the partial
    // answer. Reading from the back keeps the check independent of how many entries stand in
    // front.
    ASSERT_GE(input.size(), 3);
    EXPECT_EQ(input[input.size() - 2].toObject().value(text("role")).toString(), text("assistant"));
    EXPECT_EQ(input[input.size() - 2].toObject().value(text("content")).toString(),
              text("Partial answer"));
    waitForTurnEnd();

    // Escape before anything has arrived: the question stays unanswered,
    // with Retry, and without an error.
    answerNever();
    screen->sendMessage(text("Another"), {});
    ASSERT_TRUE(screen->requestIsRunning());
    QTest::keyClick(composer->inputTextView(), Qt::Key_Escape);
    EXPECT_FALSE(screen->requestIsRunning());
    EXPECT_TRUE(screen->messages().back().isUnanswered);
    // A question that got nothing back returns to the composer, so it can be changed and sent
    // again without typing it anew.
    EXPECT_EQ(composer->text(), text("Another"));
    EXPECT_TRUE(chat().messages.back().response.isEmpty());
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(ChatScreenTest, RegenerateAsksTheLastQuestionAgainInPlaceOfItsExchange) {
    open(addChat({stored(1, text("Q1"), text("A1"), text("r1")),
                  stored(2, text("Q2"), text("A2"), text("r2"))}));
    // An exchange takes two rows, question then answer: rows 0 and 1 for the first, 2 and 3 for
    // the second. Row 3 is therefore the answer "A2", the one about to be replaced.
    screen->setFavorite(3, true);
    ASSERT_EQ(store.allFavorites().size(), 1u);
    // isVisibleTo() asks whether the button would show inside its cell, whatever the state of the
    // window. A row without an answer cell counts as not offering the button.
    const auto regenerateShown = [this](int row) {
        auto* cell = qobject_cast<AssistantMessageCell*>(list()->cellForRow(row));
        return cell && cell->regenerateButton()->isVisibleTo(cell);
    };
    EXPECT_FALSE(regenerateShown(1));
    EXPECT_TRUE(regenerateShown(3));

    answerWith({textEvent("A2 again"), responseIdEvent("r3"), doneEvent});
    QTest::mouseClick(lastAnswerCell()->regenerateButton(), Qt::LeftButton);
    const QJsonObject body = streamBody(0);
    // The old second exchange is removed before the request is built, so the conversation
    // continues from "r1". Continuing from "r2" would let the model see the answer it is asked to
    // replace.
    EXPECT_EQ(body.value(text("previous_response_id")).toString(), text("r1"));
    const QJsonArray input = body.value(text("input")).toArray();
    ASSERT_FALSE(input.isEmpty());
    EXPECT_TRUE(input.last().toObject().value(text("content")).toString().startsWith(text("Q2\n")));
    waitForTurnEnd();

    ASSERT_EQ(chat().messages.size(), 2u);
    EXPECT_EQ(chat().messages[1].request, text("Q2"));
    EXPECT_EQ(chat().messages[1].response, text("A2 again"));
    EXPECT_EQ(chat().messages[1].openaiResponseId, text("r3"));
    EXPECT_FALSE(chat().messages[1].isFavorite);
    EXPECT_TRUE(store.allFavorites().empty()); // the star went with its answer
    EXPECT_EQ(storedChats(), store.allChats());
    ASSERT_EQ(screen->messages().size(), 4u);
    EXPECT_EQ(screen->messages().back().text, text("A2 again"));
    EXPECT_TRUE(regenerateShown(3));

    // A new question takes the button from the answer above it.
    answerWith({textEvent("A3"), doneEvent});
    screen->sendMessage(text("Q3"), {});
    waitForTurnEnd();
    EXPECT_FALSE(regenerateShown(3));
    EXPECT_TRUE(regenerateShown(5));
}

TEST_F(ChatScreenTest, AnEditedQuestionReplacesItsExchangeAndTheLaterOnesAfterConfirmation) {
    open(addChat({stored(1, text("Q1"), text("A1"), text("r1")),
                  stored(2, text("Q2"), text("A2"), text("r2")),
                  stored(3, text("Q3"), text("A3"), text("r3"))}));
    // Row 5 is the answer "A3", which lies after the edited question. It is starred so that the
    // test can show the favourite going away along with its removed exchange.
    screen->setFavorite(5, true);
    ChatComposerView* composer = screen->composerView();
    // Editing borrows the composer, so what it held has to come back both when the edit is given
    // up and when it is sent. Both ways are checked below.
    composer->setText(text("a draft"));

    auto* question = qobject_cast<UserMessageCell*>(list()->cellForRow(2));
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->editButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(composer->text(), text("Q2"));
    EXPECT_TRUE(composer->editingBar()->isVisible());

    // Escape gives back what the composer held; editing again and sending
    // asks before anything is dropped, and Cancel drops nothing.
    QTest::keyClick(composer->inputTextView(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(composer->text(), text("a draft"));
    EXPECT_FALSE(composer->editingBar()->isVisible());
    screen->edit(2);
    composer->setText(text("Q2, better"));
    screen->sendButtonTapped();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), text("Replace this question?"));
    // The edited question is the second of three, so one question comes after it. The edited one
    // itself is not part of the number.
    const int later = 1;
    EXPECT_EQ(alert()->message(),
              Localizable::tr("The %n question(s) after it and their answers will be removed.",
                              nullptr, later));
    alert()->triggerAction(0); // Cancel
    EXPECT_EQ(chat().messages.size(), 3u);
    // Cancelling the alert goes back to the edit and does not leave it, so the changed text is
    // still there and the second press of Send below can use it.
    EXPECT_TRUE(screen->isEditing());
    EXPECT_TRUE(backend.requestsTo(streamPath).empty());

    answerWith({textEvent("A2, better"), responseIdEvent("r4"), doneEvent});
    screen->sendButtonTapped();
    ASSERT_NE(alert(), nullptr);
    alert()->triggerAction(1); // Replace
    const QJsonObject body = streamBody(0);
    // As when regenerating, the conversation goes on from the last exchange that is kept: "Q1"
    // with the id "r1". The ids "r2" and "r3" belong to removed exchanges.
    EXPECT_EQ(body.value(text("previous_response_id")).toString(), text("r1"));
    EXPECT_TRUE(body.value(text("input"))
                    .toArray()
                    .last()
                    .toObject()
                    .value(text("content"))
                    .toString()
                    .startsWith(text("Q2, better\n")));
    waitForTurnEnd();
    ASSERT_EQ(chat().messages.size(), 2u);
    // The exchange before the edited one keeps even its id, so it was left alone and not stored
    // anew.
    EXPECT_EQ(chat().messages[0].messageId, 1);
    EXPECT_EQ(chat().messages[1].request, text("Q2, better"));
    EXPECT_EQ(chat().messages[1].response, text("A2, better"));
    EXPECT_TRUE(store.allFavorites().empty());
    EXPECT_EQ(storedChats(), store.allChats());
    ASSERT_EQ(screen->messages().size(), 4u);
    EXPECT_EQ(screen->messages()[2].text, text("Q2, better"));
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(composer->text(), text("a draft"));

    // The last question needs no confirmation.
    composer->clearText();
    answerWith({textEvent("A2, best"), doneEvent});
    screen->edit(2);
    composer->setText(text("Q2, best"));
    screen->sendButtonTapped();
    EXPECT_EQ(alert(), nullptr);
    waitForTurnEnd();
    ASSERT_EQ(chat().messages.size(), 2u);
    EXPECT_EQ(chat().messages[1].response, text("A2, best"));
}

TEST_F(ChatScreenTest, AFailedQuestionStaysUnansweredWithRetryAndIsSavedWithoutItsPartialAnswer) {
    configuration.stallTimeout = std::chrono::milliseconds(300);
    ScriptedBackend::Response stalling =
        ScriptedBackend::stream({textEvent("Partial"), ": stalled\n\n"});
    stalling.chunkPause = std::chrono::hours(1);
    backend.on(streamPath, stalling);
    open(addChat({stored(1, text("First"), text("Answer one"), text("r1"))}));
    // The blanks around the text are trimmed on sending, so the bubble, the stored request and the
    // text given back to the composer are all "Second".
    screen->composerView()->inputTextView()->setPlainText(text("  Second  "));
    screen->sendButtonTapped();
    // Waits for the partial text first, so that the failure certainly removes something that was
    // already on screen and in the store.
    ASSERT_TRUE(waitUntil([&] { return screen->messages().back().text == text("Partial"); }));
    EXPECT_EQ(chat().messages.back().response, text("Partial"));
    waitForTurnEnd();

    // On screen: the question, marked, without an answer bubble; its text is
    // back in the empty composer.
    ASSERT_EQ(screen->messages().size(), 3u);
    EXPECT_EQ(screen->messages().back().text, text("Second"));
    EXPECT_TRUE(screen->messages().back().isUnanswered);
    EXPECT_EQ(screen->composerView()->text(), text("Second"));
    auto* question = qobject_cast<UserMessageCell*>(list()->cellForRow(2));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->retryButton()->isVisible());
    EXPECT_TRUE(question->unansweredLabel()->isVisible());
    // Stored and saved: the question without the partial answer.
    ASSERT_EQ(chat().messages.size(), 2u);
    EXPECT_EQ(chat().messages[1].request, text("Second"));
    EXPECT_TRUE(chat().messages[1].response.isEmpty());
    EXPECT_EQ(storedChats(), store.allChats());
    EXPECT_TRUE(screen->composerView()->isSendEnabled());
    EXPECT_EQ(screen->turn(), nullptr);
    EXPECT_EQ(console.lines().filter(QRegularExpression(text("^Streaming error: .+"))).size(), 1);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), text("Error"));
    EXPECT_EQ(alert()->message(), text("Failed to get response. Please try again."));
    ASSERT_EQ(alert()->actions().size(), 1);
    EXPECT_EQ(alert()->actions()[0].title, text("OK"));
    alert()->dismiss(false);

    // Reopened, the chat shows the same; Retry asks again in place.
    open(chat().chatId);
    // Nothing special is saved for a failed question. A stored message with an empty response is
    // shown as unanswered and gets no answer bubble, so two messages make three rows here.
    ASSERT_EQ(screen->messages().size(), 3u);
    EXPECT_TRUE(screen->messages().back().isUnanswered);
    answerWith({textEvent("Answer two"), responseIdEvent("r2"), doneEvent});
    // The cell has to be looked up again, because the earlier one was deleted with the window that
    // open() replaced.
    question = qobject_cast<UserMessageCell*>(list()->cellForRow(2));
    ASSERT_NE(question, nullptr);
    question->retryButton()->click();
    // Request 0 was the failed turn, so the retry is request 1. It continues from "r1" with the
    // question alone, and the stored message count stays at two because the question is answered
    // in place.
    const QJsonObject retried = streamBody(1);
    EXPECT_EQ(retried.value(text("previous_response_id")).toString(), text("r1"));
    const QJsonArray input = retried.value(text("input")).toArray();
    ASSERT_EQ(input.size(), 1);
    EXPECT_TRUE(input[0].toObject().value(text("content")).toString().startsWith(text("Second\n")));
    waitForTurnEnd();
    ASSERT_EQ(screen->messages().size(), 4u);
    EXPECT_FALSE(screen->messages()[2].isUnanswered);
    EXPECT_EQ(screen->messages()[3].text, text("Answer two"));
    ASSERT_EQ(chat().messages.size(), 2u);
    EXPECT_EQ(chat().messages[1].response, text("Answer two"));
    EXPECT_EQ(storedChats(), store.allChats());

    // Rows still find their stored messages.
    screen->setFavorite(3, true);
    // While the question was unanswered it took one row instead of two. Row 3 leading to the
    // second message shows that the mapping from rows to messages was brought up to date after the
    // retry.
    ASSERT_EQ(store.allFavorites().size(), 1u);
    EXPECT_EQ(store.allFavorites()[0].request, text("Second"));
}

TEST_F(ChatScreenTest, RetryOfAnEarlierUnansweredQuestionAsksItAsANewTurn) {
    // An empty response gives one row instead of two, so the list is: the lost question at row 0,
    // then "Later" and its answer at rows 1 and 2.
    ChatMessage unanswered = stored(1, text("Lost question"), QString());
    open(addChat({unanswered, stored(2, text("Later"), text("Answered"))}));
    ASSERT_EQ(screen->messages().size(), 3u);
    EXPECT_TRUE(screen->messages()[0].isUnanswered);
    answerWith({textEvent("Found"), responseIdEvent("r"), doneEvent});
    screen->retryQuestion(0);
    waitForTurnEnd();
    // Only the last question can be answered in place. Filling in an earlier one would put an
    // answer in front of an exchange that took place without it, so the question is added as a
    // third message.
    ASSERT_EQ(chat().messages.size(), 3u);
    EXPECT_EQ(chat().messages[2].request, text("Lost question"));
    EXPECT_EQ(chat().messages[2].response, text("Found"));
    EXPECT_TRUE(screen->messages()[0].isUnanswered); // the earlier one stays as it was
}

// Leaving ------------------------------------------------------------------------

TEST_F(ChatScreenTest, LeavingANewChatBeforeSendingRemovesItWithoutSaving) {
    addChat({stored(1, text("other"), text("chat"))});
    open(addChat());
    // Hiding the screen is what counts as leaving. The other chat shows that only the empty one is
    // removed, and the missing saved data shows that neither adding nor removing it caused a
    // write.
    screen->hide();
    ASSERT_EQ(store.allChats().size(), 1u);
    EXPECT_EQ(chat().messages.at(0).request, text("other"));
    EXPECT_FALSE(storedChats().has_value());
}

// A turn belongs to the store: leaving the screen neither stops nor loses it.
TEST_F(ChatScreenTest, ATurnGoesOnWhenTheScreenIsLeftAndIsSavedAsIfItHadStayed) {
    enum class Ending { Completed, Failed };
    for (const Ending ending : {Ending::Completed, Ending::Failed}) {
        SCOPED_TRACE(ending == Ending::Completed ? "completed" : "failed");
        // Both rounds share one store, and the checks below address the chats by position, so the
        // second round has to start from an empty list.
        removeAllChats(store);
        answerNever();
        addChat({stored(1, text("other"), text("chat"))});
        ProgrammaticChatListViewController chatList(store);
        const std::int64_t id = addChat();
        open(id);
        screen->sendMessage(text("Question"), {filled(QSize(10, 10), Qt::red)});
        // Taken from the store's turns and not from the screen, since the test goes on using it
        // after that screen is hidden and later replaced.
        ChatTurn* turn = ChatTurns::of(store).turn(id);
        ASSERT_NE(turn, nullptr);
        turn->streamingDidReceiveText(text("Part"));
        screen->hide();

        // Still arriving, in the list and when the chat is opened again.
        EXPECT_EQ(ChatTurns::of(store).turn(id), turn);
        chatList.show();
        EXPECT_EQ(chatList.tableView()->rowCount(), 2);
        // A second screen joins the running turn: it shows the text received so far in an answer
        // still marked as streaming, and it blocks sending just as the first screen did.
        open(id);
        ASSERT_EQ(screen->messages().size(), 2u);
        EXPECT_TRUE(screen->messages()[1].isStreaming);
        EXPECT_EQ(screen->messages()[1].text, text("Part"));
        EXPECT_TRUE(screen->requestIsRunning());
        screen->hide();
        // A save meanwhile (another chat renamed) keeps the answer out.
        store.renameChat(chat(0).chatId, text("Renamed"));
        // The chat in memory holds "Part" at this moment but the saved one an empty response. Were
        // the program to end now, the question would come back as unanswered and not with a
        // broken-off answer.
        ASSERT_TRUE(storedChats().has_value());
        EXPECT_TRUE(storedChats()->at(1).messages.at(0).response.isEmpty());

        if (ending == Ending::Completed) {
            turn->streamingDidReceiveText(text("Part and whole"));
            turn->streamingDidComplete(text("Part and whole"), text("r"));
        } else {
            turn->streamingDidFail({StreamingError::Kind::Transfer, text("broken")});
        }
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(ChatTurns::of(store).turn(id), nullptr);
        // Read only after the events are drained, when the turn has written its result to the
        // store.
        const Chat& answered = chat(1);
        ASSERT_EQ(answered.messages.size(), 1u);
        EXPECT_EQ(answered.messages[0].request, text("Question"));
        // The attached picture belongs to the question, so it stays whether the answer completed
        // or failed. A missing list counts as empty, which makes the comparison fail instead of
        // throwing.
        EXPECT_EQ(answered.messages[0].imageFileNames.value_or(QStringList()).size(), 1);
        if (ending == Ending::Completed) {
            EXPECT_EQ(answered.messages[0].response, text("Part and whole"));
            EXPECT_EQ(answered.messages[0].messageId, 2);
            EXPECT_EQ(answered.messages[0].openaiResponseId, text("r"));
            EXPECT_EQ(answered.title,
                      titleFromFirstExchange(text("Question"), text("Part and whole")));
        } else {
            EXPECT_TRUE(answered.messages[0].response.isEmpty());
        }
        EXPECT_EQ(storedChats(), store.allChats());
        EXPECT_EQ(alert(), nullptr); // nobody was watching
        // Closes the screen before the next round removes the chats, so that it does not react to
        // the removal of the chat it shows.
        window.reset();
    }
}

TEST_F(ChatScreenTest, AChatRemovedWhileItsScreenIsOpenEndsItsTurnAndTakesNoMessage) {
    answerNever();
    const std::int64_t id = addChat({stored(1, text("mine"), text("answer"))});
    addChat({stored(1, text("other"), text("chat"))});
    open(id);
    screen->sendMessage(text("Running"), {});
    ASSERT_NE(screen->turn(), nullptr);

    // Removes the chat while its turn is still running. The turn has to end with it, since there
    // is no message left to write the answer to.
    store.removeChat(id);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(screen->turn(), nullptr);
    EXPECT_EQ(ChatTurns::of(store).turn(id), nullptr);
    EXPECT_FALSE(screen->requestIsRunning());
    EXPECT_FALSE(screen->composerView()->sendButton()->isEnabled());

    // Each of these calls needs the removed chat and must do nothing: no new chat is created,
    // nothing is starred, and leaving the screen does not touch the remaining chat.
    screen->sendMessage(text("Into which chat?"), {});
    screen->setFavorite(1, true);
    screen->hide();
    ASSERT_EQ(store.allChats().size(), 1u);
    EXPECT_EQ(chat().messages, (std::vector<ChatMessage>{stored(1, text("other"), text("chat"))}));
    EXPECT_TRUE(store.allFavorites().empty());
    EXPECT_EQ(storedChats(), store.allChats());
}

// Loading -------------------------------------------------------------------------

TEST_F(ChatScreenTest, AStoredChatIsShownWithItsReadablePicturesAndWaitingAnswers) {
    const QByteArray jpeg = encoded(filled(QSize(6, 6), Qt::red), "JPG");
    const QByteArray png = encoded(filled(QSize(6, 6), Qt::blue), "PNG");
    const QString pictures = store.chatImagesDirectory();
    // The third file is written beside the picture folder and not in it. It exists and holds a
    // valid picture, so its absence from the bubble below comes from its name and not from a
    // failed read.
    for (const auto& [name, bytes] :
         {std::pair{text("user.jpg"), jpeg}, std::pair{text("answer.png"), png},
          std::pair{text("../outside.jpg"), jpeg}}) {
        QFile file(pictures + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ChatMessage first = stored(5, text("Look"), text("A cat"));
    first.imageFileNames =
        QStringList{text("user.jpg"), text("missing.jpg"), text("../outside.jpg")};
    first.generatedImageFileNames = QStringList{text("answer.png")};
    first.isFavorite = true;
    // An answer stored with exactly this text is shown as still streaming, although no turn is
    // running and requestIsRunning() stays false.
    ChatMessage second = stored(7, text("More?"), text("Processing your request"));
    // A selection different from the expected one, so that the check below can only pass if
    // loading the chat changed it.
    GlobalSettings::setSelectedModel(AIModel::GPT35);
    open(addChat({first, second}, text("GPT 4o")));

    EXPECT_EQ(GlobalSettings::selectedModel(), AIModel::GPT52);
    EXPECT_EQ(barItem(1).title, text("GPT 5.2 ▼"));
    const std::vector<DisplayMessage>& shown = screen->messages();
    ASSERT_EQ(shown.size(), 4u);
    const QStringList ids{shown[0].id, shown[1].id, shown[2].id, shown[3].id};
    EXPECT_EQ(ids, (QStringList{text("user_5"), text("assistant_5"), text("user_7"),
                                text("assistant_7")}));
    // Three names are stored and one picture is shown: the missing file and the one outside the
    // folder are left out without an error and without an empty place.
    EXPECT_EQ(shown[0].images, QList<QByteArray>{jpeg});
    EXPECT_EQ(shown[1].generatedImages, QList<QByteArray>{png});
    EXPECT_EQ(shown[1].text, text("A cat"));
    EXPECT_FALSE(shown[1].isStreaming);
    EXPECT_TRUE(shown[3].isStreaming);
    EXPECT_FALSE(screen->requestIsRunning());
    EXPECT_TRUE(lastRowVisible());
    // The list opens at its end, so the first answer is scrolled into view to make sure that it
    // has a cell to look at.
    list()->scrollToItem(1, false);
    auto* firstAnswer = qobject_cast<AssistantMessageCell*>(list()->cellForRow(1));
    ASSERT_NE(firstAnswer, nullptr);
    EXPECT_TRUE(firstAnswer->isFavorite());
    EXPECT_EQ(firstAnswer->requestText(), text("Look"));

    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, text("programmatic_chat_launched"));
    EXPECT_EQ(analytics.events[0].parameters,
              (AnalyticsReporter::Parameters{
                  {text("item_id"), text("programmatic_chat_launched")},
                  {text("item_name"), text("Programmatic chat screen launched")},
                  {text("content_type"), text("success")}}));
}

TEST_F(ChatScreenTest, OnlyAnExactStoredModelNameChangesTheSelection) {
    const struct {
        std::optional<QString> lastUsedModel;
        AIModel before;
        AIModel after;
    } cases[] = {
        {text("GPT 4o"), AIModel::GPT35, AIModel::GPT52},
        {text("GPT 5.2 Thinking"), AIModel::GPT52, AIModel::GPT52Thinking},
        {text("GPT 3.5"), AIModel::GPT52, AIModel::GPT35},
        {std::nullopt, AIModel::GPT52Thinking, AIModel::GPT52Thinking},
        {text("gpt 5.2"), AIModel::GPT35, AIModel::GPT35},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.lastUsedModel.value_or(text("(none)")).toStdString());
        GlobalSettings::setSelectedModel(each.before);
        open(addChat({stored(1, text("a"), text("b"))}, each.lastUsedModel));
        EXPECT_EQ(GlobalSettings::selectedModel(), each.after);
        // The title is checked as well as the setting, since the bar has to follow a selection
        // that was changed by loading and not through its menu.
        EXPECT_EQ(barItem(1).title, shortTitle(each.after) + text(" ▼"));
    }
}

// The composer and the navigation bar ---------------------------------------------

TEST_F(ChatScreenTest, SendButtonSendsTheTrimmedTextAndSelectedPictures) {
    const struct {
        const char* name;
        const char* typed;
        int pictures;
        // No value means that nothing may be sent; an empty string means that a message without
        // text goes out. A picture alone is the second case, blanks alone are the first.
        std::optional<QString> sent;
    } cases[] = {
        {"text with blanks and line breaks", " \n Hi there \t\n", 0, text("Hi there")},
        {"only blanks", "  \n ", 0, std::nullopt},
        {"nothing", "", 0, std::nullopt},
        {"a picture alone", " ", 1, text("")},
    };
    answerNever();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        open(addChat());
        screen->composerView()->inputTextView()->setPlainText(text(each.typed));
        for (int picture = 0; picture < each.pictures; ++picture)
            screen->imagePickerDidFinish({filled(QSize(5, 5), Qt::red)});
        screen->sendButtonTapped();
        if (!each.sent) {
            EXPECT_TRUE(screen->messages().empty());
            EXPECT_FALSE(screen->requestIsRunning());
            // A refused text stays exactly as typed, blanks and line breaks included. Trimming
            // applies only to what is sent.
            EXPECT_EQ(screen->composerView()->text(), text(each.typed));
            continue;
        }
        ASSERT_EQ(screen->messages().size(), 2u);
        EXPECT_EQ(screen->messages()[0].text, *each.sent);
        EXPECT_EQ(screen->messages()[0].images.size(), each.pictures);
        EXPECT_EQ(screen->lastRequestText(), *each.sent);
        EXPECT_TRUE(screen->composerView()->text().isEmpty());
        EXPECT_TRUE(screen->selectedImages().empty());
    }
}

TEST_F(ChatScreenTest, NothingIsSentWhileATurnIsRunning) {
    answerNever();
    open(addChat());
    screen->sendMessage(text("First"), {});
    ChatTurn* client = screen->turn();
    ASSERT_NE(client, nullptr);

    // Four ways to send are tried during the turn: the button, a direct call, the help menu and a
    // follow-up. All of them have to be refused, and the running turn must remain the same object.
    screen->composerView()->inputTextView()->setPlainText(text("Typed meanwhile"));
    screen->imagePickerDidFinish({filled(QSize(5, 5), Qt::red)});
    screen->sendButtonTapped();
    screen->sendMessage(text("Direct"), {});
    choose(barItem(0).menu, text("What can you do?"));
    screen->sendFollowUp(text("Give me more details about this: x"));

    EXPECT_EQ(screen->messages().size(), 2u);
    EXPECT_EQ(chat().messages.size(), 1u);
    EXPECT_EQ(screen->turn(), client);
    // What the user typed and picked waits for the next turn.
    EXPECT_EQ(screen->composerView()->text(), text("Typed meanwhile"));
    EXPECT_EQ(screen->selectedImages().size(), 1u);
    // The last request text is recorded even when the follow-up is refused, so it cannot be read
    // as proof that something was sent.
    EXPECT_EQ(screen->lastRequestText(), text("Give me more details about this: x"));
}

TEST_F(ChatScreenTest, PicturesCanBeRemovedFromTheSelectionByPosition) {
    open(addChat());
    // The widths 5, 6 and 7 serve as names for the pictures. The second call adds to the selection
    // and does not replace it, which gives positions 0 to 2.
    screen->imagePickerDidFinish({filled(QSize(5, 5), Qt::red), filled(QSize(6, 6), Qt::blue)});
    screen->imagePickerDidFinish({filled(QSize(7, 7), Qt::green)});
    // The nearest invalid positions on either side of 0 to 2. Both are ignored.
    for (int outside : {-1, 3})
        screen->removeImageTapped(outside);
    ASSERT_EQ(screen->selectedImages().size(), 3u);
    // Removing the middle one shows that the remaining pictures keep their order: 5 and 7 are
    // left.
    screen->removeImageTapped(1);
    ASSERT_EQ(screen->selectedImages().size(), 2u);
    EXPECT_EQ(screen->selectedImages()[0].width(), 5);
    EXPECT_EQ(screen->selectedImages()[1].width(), 7);
    EXPECT_EQ(screen->composerView()->removeButtons().size(), 2);
}

TEST_F(ChatScreenTest, AttachingWithTheBasicModelExplainsThatPicturesNeedAnotherModel) {
    GlobalSettings::setSelectedModel(AIModel::GPT35);
    open(addChat());
    screen->attachImageTapped();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), text("Vision not supported"));
    EXPECT_EQ(alert()->message(),
              text("Image analysis requires GPT-5.2. Please switch to GPT-5.2 model."));
    ASSERT_EQ(alert()->actions().size(), 1);
    EXPECT_EQ(alert()->actions()[0].title, text("OK"));
    EXPECT_TRUE(screen->selectedImages().empty());
}

TEST_F(ChatScreenTest, TheBarOffersHelpAndTheModelMenuAndAStarterIsSentOnLoad) {
    answerNever();
    open(addChat(), [](ProgrammaticChatViewController& opened) {
        opened.initiateStarter = true;
        opened.starterText = text("Tell me a joke");
    });
    EXPECT_EQ(screen->title(), text("Corvana"));
    ASSERT_EQ(screen->messages().size(), 2u);
    EXPECT_EQ(screen->messages()[0].text, text("Tell me a joke"));

    ASSERT_EQ(screen->rightBarButtonItems().size(), 2);
    EXPECT_EQ(barItem(0).symbolName, text("questionmark"));
    ASSERT_NE(barItem(0).menu, nullptr);
    EXPECT_EQ(barItem(0).menu->title(), text("Help menu"));
    EXPECT_EQ(barItem(1).title, text("GPT 5.2 ▼"));
    EXPECT_TRUE(barItem(1).emphasized);

    // The menu entry carries a longer name than the bar title, so the entry is found by the one
    // and the result checked by the other.
    choose(barItem(1).menu, text("GPT-5.2 Thinking: Deep Reasoning AI"));
    EXPECT_EQ(GlobalSettings::selectedModel(), AIModel::GPT52Thinking);
    EXPECT_EQ(barItem(1).title, text("GPT 5.2 Thinking ▼"));
    // Only the tab container reports model choices.
    EXPECT_EQ(analytics.events.size(), 1u);

    // The help question once the turn is over.
    screen->turn()->streamingDidComplete(text("A joke"), std::nullopt);
    // Works only because the turn was completed in the line before; during a turn the same menu
    // entry sends nothing. The starter and its answer take rows 0 and 1, so this question is row
    // 2.
    choose(barItem(0).menu, text("What can you do?"));
    ASSERT_EQ(screen->messages().size(), 4u);
    EXPECT_EQ(screen->messages()[2].text, text("What can you do?"));
}

TEST_F(ChatScreenTest, AnEmptyStarterSendsNothing) {
    open(addChat(), [](ProgrammaticChatViewController& opened) { opened.initiateStarter = true; });
    EXPECT_TRUE(screen->messages().empty());
    EXPECT_FALSE(screen->requestIsRunning());
}

// Cell actions ------------------------------------------------------------------------

TEST_F(ChatScreenTest, CopyPutsTheTextOnTheClipboardAndConfirmsBriefly) {
    open(addChat());
    screen->copyText(text("Copy me"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text("Copy me"));
    // Guarded, because the alert deletes itself while the test is still watching it. It has no
    // button, so closing by itself is the only way it goes.
    const QPointer<AlertController> copied = alert();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->alertTitle(), text("Copied"));
    EXPECT_TRUE(copied->message().isEmpty());
    EXPECT_TRUE(copied->actions().isEmpty());
    // It goes away by itself.
    EXPECT_TRUE(waitUntil([&] {
        // The alert is released by a deferred deletion, which has to be delivered by hand inside
        // the wait; otherwise the pointer would not turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return copied.isNull();
    }));
}

// The cells only forward their buttons: the screen counts each press, then acts.
TEST_F(ChatScreenTest, EachCellActionIsCountedThenCarriedOut) {
    open(addChat({stored(1, text("Q1"), text("A1"))}));
    // The cases run in this order on one screen and partly build on each other. The first
    // favourite case stars the answer; the second passes no row and must be counted without
    // changing anything, so one favourite is expected both times.
    const struct {
        const char* event;
        std::function<void()> press;
        std::function<bool()> done;
    } cases[] = {
        {"id_user_message_copy_pressed", [&] { screen->copyQuestion(text("Question")); },
         [] {
             return QGuiApplication::clipboard()->text() == text("Question");
         }},
        {"id_user_message_share_pressed", [&] { screen->shareQuestion(text("Q"), screen); },
         [&] {
             return screen->findChild<ShareDialog*>() != nullptr;
         }},
        {"id_translation_favorite_pressed", [&] { screen->starAnswer(1, true); },
         [&] {
             return store.allFavorites().size() == 1;
         }},
        {"id_translation_favorite_pressed", [&] { screen->starAnswer(std::nullopt, false); },
         [&] {
             return store.allFavorites().size() == 1;
         }},
        {"id_translation_copy_pressed", [&] { screen->copyAnswer(text(" Answer "), {}); },
         [] {
             return QGuiApplication::clipboard()->text() == text(" Answer ");
         }},
        {"id_translation_replay_pressed", [&] { screen->readAloud(text("A1"), 1); },
         [] {
             return true;
         }},
        {"id_translation_zoom_pressed", [&] { screen->zoom(text("Q1"), text("A1")); },
         [&] {
             return screen->presentedViewController() != nullptr;
         }},
        {"id_translation_share_pressed", [&] { screen->shareAnswer(text("A1"), {}, screen); },
         [&] {
             return screen->findChild<ShareDialog*>() != nullptr;
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.event);
        // Drops the event sent when the screen was launched and those of the previous case, so
        // that exactly one event belongs to the press.
        analytics.events.clear();
        test.press();
        ASSERT_EQ(analytics.events.size(), 1u);
        EXPECT_EQ(analytics.events.front().name, text(test.event));
        EXPECT_TRUE(test.done());
        // Closes whatever the case opened. A dialog or a presented controller left over would make
        // the next case's check pass without its action having done anything.
        for (ShareDialog* dialog : screen->findChildren<ShareDialog*>())
            delete dialog;
        if (ViewController* presented = screen->presentedViewController())
            presented->dismiss(false);
        drainEvents();
    }
}

TEST_F(ChatScreenTest, CopyOfAPictureOnlyAnswerCopiesTheFirstDecodablePicture) {
    open(addChat());
    // A known text is placed first, so the picture found afterwards must come from this copy and
    // not from an earlier test.
    QGuiApplication::clipboard()->setText(text("before"));
    // Blank text counts as no text, so pictures are considered. The first entry cannot be decoded
    // and is skipped; the second is copied, recognisable by its size of 12 by 8, and the third is
    // not looked for.
    screen->copyAnswer(text(" \n "), {QByteArrayLiteral("no picture"),
                                      encoded(filled(QSize(12, 8), Qt::green), "PNG"),
                                      encoded(filled(QSize(5, 5), Qt::red), "PNG")});
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(12, 8));
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::green));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), text("Copied"));
}

TEST_F(ChatScreenTest, ShareWithPicturesOffersThePicturesThenTheText) {
    const QList<QByteArray> two = {encoded(filled(QSize(10, 10), Qt::cyan), "PNG"),
                                   QByteArrayLiteral("no picture"),
                                   encoded(filled(QSize(20, 10), Qt::red), "PNG")};
    // Of three entries, the one that cannot be decoded is left out and blank text adds nothing,
    // which leaves two items in their original order.
    const QList<ShareItem> picturesOnly =
        ProgrammaticChatViewController::shareItems(two, text("  \n"));
    ASSERT_EQ(picturesOnly.size(), 2);
    EXPECT_EQ(std::get<QImage>(picturesOnly.at(0)).size(), QSize(10, 10));
    EXPECT_EQ(std::get<QImage>(picturesOnly.at(1)).size(), QSize(20, 10));
    const QList<ShareItem> withText =
        ProgrammaticChatViewController::shareItems(two, text(" Caption "));
    ASSERT_EQ(withText.size(), 3);
    // Trimming only decides whether there is any text to share; the text itself is passed on with
    // its blanks, after the pictures.
    EXPECT_EQ(std::get<QString>(withText.at(2)), text(" Caption "));

    // The share popup opens on the anchor with those items: its copy takes
    // the first picture and no text.
    open(addChat());
    screen->shareAnswer(text("  \n"), two, screen);
    auto* dialog = screen->findChild<ShareDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->actions().constFirst()->trigger();
    // The mime data belongs to the clipboard and is valid only until its content changes, so it is
    // read right away and not kept.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(copied->hasText());
    EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).pixelColor(0, 0), QColor(Qt::cyan));
    dialog->close();
}

TEST_F(ChatScreenTest, StarringARowMaintainsTheFavoriteOfItsStoredMessage) {
    open(addChat({stored(1, text("Q1"), text("A1")), stored(2, text("Q2"), text("A2"))}));
    // Row 3 is the second answer, so the favourite has to hold "Q2" and "A2". The star is kept in
    // two places, the list of favourites and the mark on the message, and both are checked, in
    // memory and as saved.
    screen->setFavorite(3, true);
    ASSERT_EQ(store.allFavorites().size(), 1u);
    EXPECT_EQ(store.allFavorites()[0].request, text("Q2"));
    EXPECT_EQ(store.allFavorites()[0].response, text("A2"));
    EXPECT_TRUE(chat().messages[1].isFavorite);
    EXPECT_TRUE(storedChats().value().at(0).messages.at(1).isFavorite);
    const auto savedFavorites = defaults.data(favoritesKey);
    ASSERT_TRUE(savedFavorites.has_value());
    EXPECT_EQ(PlistRecords::decodeArray<Favorite>(*savedFavorites), store.allFavorites());

    // Two exchanges fill rows 0 to 3, so 4 is the first row past the end. Rows outside the list
    // must neither add a favourite nor change the existing one.
    for (int outside : {-1, 4, 99})
        screen->setFavorite(outside, true);
    EXPECT_EQ(store.allFavorites().size(), 1u);

    screen->setFavorite(3, false);
    EXPECT_TRUE(store.allFavorites().empty());
    EXPECT_FALSE(chat().messages[1].isFavorite);
}

TEST_F(ChatScreenTest, ZoomShowsTheTrimmedQuestionAndAnswer) {
    open(addChat());
    screen->zoom(text("  The question \n"), text("\n The answer  "));
    auto* zoomed = qobject_cast<ZoomTextViewController*>(screen->presentedViewController());
    ASSERT_NE(zoomed, nullptr);
    EXPECT_EQ(zoomed->sourceText(), text("The question"));
    EXPECT_EQ(zoomed->translatedText(), text("The answer"));
}

TEST_F(ChatScreenTest, AFollowUpIsSentAsTheNextTurn) {
    answerWith({textEvent("More"), responseIdEvent("r2"), doneEvent});
    open(addChat({stored(1, text("Q"), text("A"), text("r1"))}));
    const QString followUp = text("What questions I could ask about this: A");
    screen->sendFollowUp(followUp);
    EXPECT_EQ(screen->lastRequestText(), followUp);
    // Right after sending there are the two loaded rows, the follow-up at row 2 and the still
    // empty answer at row 3.
    ASSERT_EQ(screen->messages().size(), 4u);
    EXPECT_EQ(screen->messages()[2].text, followUp);
    const QJsonArray input = streamBody(0).value(text("input")).toArray();
    // The stored answer has an id, so the follow-up continues from it and is the only entry sent.
    ASSERT_EQ(input.size(), 1);
    EXPECT_TRUE(input[0].toObject().value(text("content")).toString().startsWith(followUp));
    waitForTurnEnd();
    EXPECT_EQ(chat().messages.at(1).response, text("More"));
}

// A far message is brought into view, roughly centred, and its two bubbles
// flash until the flash has faded; asked before the screen has appeared (as
// a search result opens its chat) it wins over the chat's usual end.
TEST_F(ChatScreenTest, RevealMessageScrollsAFarMessageIntoViewAndFlashesIt) {
    std::vector<ChatMessage> messages;
    for (int id = 1; id <= 20; ++id)
        messages.push_back(stored(id, text("Question ") + QString::number(id),
                                  text("A long answer line.\n").repeated(6)));
    for (const bool beforeAppearing : {false, true}) {
        SCOPED_TRACE(beforeAppearing ? "before appearing" : "once shown");
        open(addChat(messages), [beforeAppearing](ProgrammaticChatViewController& chat) {
            if (beforeAppearing)
                chat.revealMessage(10);
        });
        if (!beforeAppearing) {
            ASSERT_TRUE(lastRowVisible());
            screen->revealMessage(10);
        }
        // Message 10 is rows 18 (question) and 19 (answer).
        const QList<int> visible = list()->visibleRows();
        EXPECT_TRUE(visible.contains(18) && visible.contains(19));
        const QRect span = list()->rowRect(18).united(list()->rowRect(19));
        // The middle of the two rows may be off the middle of the view by less than a quarter of
        // its height. An exact match is not asked for.
        EXPECT_LT(std::abs(span.center().y() - list()->viewport()->height() / 2),
                  list()->viewport()->height() / 4);
        const QPointer<RowFlash> flash = list()->viewport()->findChild<RowFlash*>();
        ASSERT_NE(flash, nullptr);
        // The flash is a child of the viewport, so its geometry and the row rectangles use the
        // same coordinates. It covers question and answer as one area.
        EXPECT_EQ(flash->geometry(), span);
        EXPECT_TRUE(waitUntil([&flash] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return flash.isNull();
        }));
    }
}
