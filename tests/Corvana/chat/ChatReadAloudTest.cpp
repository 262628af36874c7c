// Reading an answer aloud from the chat screen, against a local detection
// server and a local stand-in of the Text-to-Speech service: what is read,
// a second reading replacing the first one's sound only when its audio comes,
// the stop button while an answer is heard, and sounds that cannot be played.

#include "chat/ProgrammaticChatViewController.h"

#include "ConsoleCapture.h"
#include "FakeTextToSpeechServer.h"
#include "LocalHttpServer.h"
#include "RecordingAnalyticsReporter.h"
#include "SampleSounds.h"
#include "WaitUntil.h"
#include "chat/ActionButton.h"
#include "chat/AssistantMessageCell.h"
#include "chat/ChatMessagesView.h"
#include "platform/DefaultsStore.h"
#include "platform/audio/AudioPlayer.h"
#include "rendering/UtilityFunctions.h"
#include "speech/LanguageDetector.h"
#include "speech/TextToSpeechRecognitionService.h"
#include "storage/AppSettings.h"
#include "storage/ChatStore.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString apiKey = QStringLiteral("AIzaSyTest-key_0123456789abcdefghijklm");
// The markup matters here: the bold stars and the link let a test tell the plain text that is read
// from the raw answer.
const QString firstAnswer = QStringLiteral("The **quick** answer, with [a link](https://x.org).");
const QString secondAnswer = QStringLiteral("A second answer.");
// Rows of the chat: question, answer, question, answer.
constexpr int firstAnswerRow = 1;
// Message n, counted from 0, fills rows 2n (question) and 2n + 1 (answer), so the second answer is
// in row 3.
constexpr int secondAnswerRow = 3;

ChatMessage exchange(std::int64_t id, const QString& answer) {
    ChatMessage message;
    message.messageId = id;
    message.request = QStringLiteral("Question %1").arg(id);
    message.response = answer;
    return message;
}

class ChatReadAloudTest : public ::testing::Test {
protected:
    // Sets the service's answers first, then stores a chat with both exchanges, and only then
    // opens the screen on it. The screen gets its chat id and its services before the window is
    // shown, so a tap in a test finds everything in place.
    void SetUp() override {
        // add_voices() returns a pointer into the list message, which keeps the ownership; the
        // voice is filled in place.
        Voice* voice = voices.add_voices();
        voice->set_name("en-US-Wavenet-B");
        voice->set_ssml_gender(texttospeech::MALE);
        voice->add_language_codes("en-US");
        speech.answerListVoices(voices);
        // Longer than any test: the sound plays on until something ends it.
        speech.answerSynthesis(FakeTextToSpeechServer::audio(toneWav(60000)));

        Chat chat = store.newChat();
        chat.messages = {exchange(1, firstAnswer), exchange(2, secondAnswer)};
        const std::int64_t chatId = store.appendChat(chat);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Created without a parent; addWidget() below hands it to the window, which then deletes
        // it.
        screen = new ProgrammaticChatViewController(store);
        screen->chatId = chatId;
        screen->setReadAloudServices({detector, synthesizer, settings, apiKey, speech.host()});
        layout->addWidget(screen);
        window.resize(600, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(drainEvents());
        analytics.events.clear(); // the screen's own, on opening
    }

    // Null when the list has no cell for the row, or when the row holds a question: the cast fails
    // for another kind of cell.
    AssistantMessageCell* answerCell(int row) const {
        return qobject_cast<AssistantMessageCell*>(screen->collectionView()->cellForRow(row));
    }

    // The assertion ends only this helper, not the test that called it. A missing cell still marks
    // the test as failed, and no click is sent.
    void tapSpeak(int row) {
        ASSERT_NE(answerCell(row), nullptr);
        QTest::mouseClick(answerCell(row)->speakButton(), Qt::LeftButton);
    }

    // Whether the row shows the stop button.
    bool showsStop(int row) const {
        // The cell's state and the button's symbol must agree: a cell marked as speaking that
        // still has the speaker symbol does not count.
        return answerCell(row) && answerCell(row)->isSpeaking() &&
               answerCell(row)->speakButton()->symbolName() == QStringLiteral("stop.circle.fill");
    }

    // Reads the row aloud and waits for its sound.
    QPointer<AudioPlayer> readAndWait(int row) {
        // A QPointer, not a raw pointer: if the old player is deleted during the wait it turns
        // null, and a new player at the same address is not mistaken for it.
        const QPointer<AudioPlayer> before = screen->avPlayer();
        tapSpeak(row);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // timeout the current player, perhaps null, is returned, so the callers check it
        // themselves.
        EXPECT_TRUE(waitUntil([&] { return screen->avPlayer() && screen->avPlayer() != before; }));
        return screen->avPlayer();
    }

    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    AppSettings settings{defaults};
    LocalHttpServer detection{"200 OK",
                              R"({"data":{"detections":[[{"language":"en","isReliable":true}]]}})"};
    LanguageDetector detector{apiKey, detection.url(QString()).toString()};
    ListVoicesResponse voices;
    FakeTextToSpeechServer speech;
    TextToSpeechRecognitionService synthesizer{apiKey, speech.host(), settings};
    RecordingAnalyticsReporter& analytics = RecordingAnalyticsReporter::install();
    ConsoleCapture console;
    // Declared after the stores, the services and the servers, so it is destroyed before them and
    // takes the screen that works with them along.
    QWidget window;
    ProgrammaticChatViewController* screen = nullptr;
};

TEST_F(ChatReadAloudTest, TheAnswersPlainTextIsReadAndItsButtonStopsItWhileItIsHeard) {
    EXPECT_FALSE(showsStop(firstAnswerRow));

    const QPointer<AudioPlayer> player = readAndWait(firstAnswerRow);

    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isPlaying());
    ASSERT_EQ(speech.synthesisCalls().size(), 1u);
    const QString read = QString::fromStdString(speech.synthesisCalls()[0].request.input().text());
    // The service must get what plainTextForSpeech() gives; the check for stars below guards
    // against that function letting the markup through.
    EXPECT_EQ(read, UtilityFunctions::plainTextForSpeech(firstAnswer));
    EXPECT_FALSE(read.contains(u'*'));
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events.front().name, QStringLiteral("id_translation_replay_pressed"));
    EXPECT_EQ(screen->speakingRow(), firstAnswerRow);
    EXPECT_TRUE(showsStop(firstAnswerRow));
    EXPECT_FALSE(showsStop(secondAnswerRow));

    // The stop button stops the sound and does nothing else.
    tapSpeak(firstAnswerRow);

    EXPECT_EQ(screen->avPlayer(), player.data());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(screen->speakingRow());
    EXPECT_FALSE(showsStop(firstAnswerRow));
    // Work that the second tap might have queued gets its chance to run first; otherwise the
    // unchanged counts below would prove little.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(detection.requestBodies().size(), 1);
    EXPECT_EQ(speech.synthesisCalls().size(), 1u);
}

TEST_F(ChatReadAloudTest, ASecondReadingReplacesTheSoundWhenItsAudioArrivesNotAtTheTap) {
    const QPointer<AudioPlayer> first = readAndWait(firstAnswerRow);
    ASSERT_TRUE(first && first->isPlaying());

    // The second reading is under way, its voice list held at the service.
    speech.setHoldingAnswers(true);
    tapSpeak(secondAnswerRow);
    ASSERT_TRUE(waitUntil([this] { return speech.heldAnswers() == 1; }));
    // Until the new audio comes, the tap on the second answer changes nothing that is heard or
    // shown: the player is the same object and the first row is still the speaking one.
    EXPECT_EQ(screen->avPlayer(), first.data());
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(screen->speakingRow(), firstAnswerRow);
    EXPECT_TRUE(showsStop(firstAnswerRow));

    // Holding ends before the release, so that the requests that follow the voice list are not
    // held in their turn.
    speech.setHoldingAnswers(false);
    speech.releaseHeldAnswers();
    // The QPointer turns null when the first player is destroyed, so this waits for the
    // replacement itself, not just for an answer from the service.
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));

    ASSERT_NE(screen->avPlayer(), nullptr);
    EXPECT_TRUE(screen->avPlayer()->isPlaying());
    EXPECT_EQ(screen->speakingRow(), secondAnswerRow);
    EXPECT_FALSE(showsStop(firstAnswerRow));
    EXPECT_TRUE(showsStop(secondAnswerRow));
}

TEST_F(ChatReadAloudTest, TheSpeakButtonReturnsWhenTheSoundEndsAndThePlayerStays) {
    // Takes the place of the long sound set in SetUp(), so that this one ends by itself: 250
    // instead of 60000.
    speech.answerSynthesis(FakeTextToSpeechServer::audio(toneWav(250)));
    const QPointer<AudioPlayer> player = readAndWait(secondAnswerRow);
    ASSERT_TRUE(player);
    EXPECT_TRUE(showsStop(secondAnswerRow));

    // No second tap is made: the end of the sound alone must clear the row.
    ASSERT_TRUE(waitUntil([this] { return !screen->speakingRow(); }));

    EXPECT_FALSE(showsStop(secondAnswerRow));
    EXPECT_EQ(screen->avPlayer(), player.data());
}

TEST_F(ChatReadAloudTest, AudioThatCannotBePlayedIsLoggedAndShowsNoStopButton) {
    const QByteArray undecodable = undecodableMp3();
    const struct {
        const char* name;
        QByteArray audio;
    } cases[] = {
        {"not a sound", "<html>Quota exceeded</html>"},
        {"a sound the decoder rejects", undecodable},
    };
    const QString prefix = QStringLiteral("Error occurred while playing audio: ");
    // Collected anew from the console at each call, so that the counts before and after a tap can
    // be compared.
    const auto errorLines = [&] {
        QStringList found;
        for (const QString& line : console.lines()) {
            if (line.startsWith(prefix))
                found.append(line);
        }
        return found;
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        speech.answerSynthesis(FakeTextToSpeechServer::audio(each.audio));
        // The console keeps the lines of the earlier case, so the wait is for one more than before
        // the tap: from 0 to 1 in the first case, from 1 to 2 in the second.
        const qsizetype logged = errorLines().size();
        tapSpeak(firstAnswerRow);

        ASSERT_TRUE(waitUntil([&] { return errorLines().size() == logged + 1; }))
            << console.lines().join(u'\n').toStdString();
        // Longer than the prefix means that a reason follows it.
        EXPECT_GT(errorLines().constLast().size(), prefix.size());
        ASSERT_TRUE(drainEvents());
        EXPECT_FALSE(screen->speakingRow());
        EXPECT_FALSE(showsStop(firstAnswerRow));
    }
}

} // namespace
