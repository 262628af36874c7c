// The voice picker: which voices it lists and in what order, the list loaded
// once with the indicator stopped in every outcome, the rows' look, choosing
// a voice (stored, the sheet closing a moment later), previews (one at a
// time, the time-out alert of the latest only, late audio still played,
// playback failures only logged), the greetings, and the keyboard.

#include "speech/ProgrammaticVoiceSelectorViewController.h"

#include "ConsoleCapture.h"
#include "FakeTextToSpeechServer.h"
#include "SampleSounds.h"
#include "WaitUntil.h"
#include "platform/BuildSettings.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemColors.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "speech/VoiceCell.h"
#include "storage/AppSettings.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Picker = ProgrammaticVoiceSelectorViewController;
using texttospeech::FEMALE;
using texttospeech::MALE;
using texttospeech::NEUTRAL;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

struct ListedVoice {
    const char* name;
    texttospeech::SsmlVoiceGender gender;
    // The list does not own its elements: they last until the end of the full expression that
    // wrote them. That suffices for an argument of voiceList(), which copies the codes into the
    // response, but a ListedVoice must not be kept for later.
    std::initializer_list<const char*> languageCodes;
};

ListVoicesResponse voiceList(std::initializer_list<ListedVoice> voices) {
    ListVoicesResponse response;
    for (const ListedVoice& listed : voices) {
        Voice* voice = response.add_voices();
        voice->set_name(listed.name);
        voice->set_ssml_gender(listed.gender);
        for (const char* code : listed.languageCodes)
            voice->add_language_codes(code);
    }
    return response;
}

QStringList strings(std::initializer_list<const char*> utf8) {
    QStringList made;
    for (const char* each : utf8)
        made.append(QString::fromUtf8(each));
    return made;
}

QStringList names(const QList<Voice>& voices) {
    QStringList listed;
    for (const Voice& voice : voices)
        listed.append(QString::fromStdString(voice.name()));
    return listed;
}

// Three voices as the service lists them for en-US, out of order.
ListVoicesResponse threeVoices() {
    return voiceList({{"en-US-Wavenet-B", MALE, {"en-US"}},
                      {"en-US-Neural2-F", FEMALE, {"en-US"}},
                      {"en-US-Studio-Q", NEUTRAL, {"en-US"}}});
}

// The speech services as the picker sees them: every request is kept with
// its completion, for the test to answer when it wants.
struct FakeSpeech {
    struct VoiceRequest {
        QString languageCode;
        TextToSpeechService::ListVoicesCompletion completion;
    };
    struct SynthesisRequest {
        QString text;
        QString voiceName;
        TextToSpeechRecognitionService::AudioCompletion completion;
    };

    // The functions hold a pointer to this object, so it must outlive a picker that can still call
    // them. They answer nothing themselves: a test calls the stored completion, in the same thread
    // and at the moment it chooses.
    Picker::Speech speech(bool localVoices = false) {
        Picker::Speech made;
        made.listVoices = [this](const QString& languageCode,
                                 TextToSpeechService::ListVoicesCompletion completion) {
            voiceRequests.push_back({languageCode, std::move(completion)});
        };
        made.synthesizeSpeech = [this](const QString& sample, const Voice& voice,
                                       TextToSpeechRecognitionService::AudioCompletion completion) {
            syntheses.push_back(
                {sample, QString::fromStdString(voice.name()), std::move(completion)});
        };
        made.localVoices = localVoices;
        return made;
    }

    std::vector<VoiceRequest> voiceRequests;
    std::vector<SynthesisRequest> syntheses;
};

class VoicePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the window the parent of root, which is then deleted along with it.
        // That is why root is a plain pointer with no delete.
        layout->addWidget(root);
        window.resize(480, 800);
        window.show();
        // The tests look at isVisible(), click and check the focus, all of which need a window
        // that is really on show.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The picker for languageCode presented over the window; its list is
    // still loading.
    Picker& present(const QString& languageCode = QStringLiteral("en-US")) {
        return present(new Picker(fake.speech(), settings), languageCode);
    }

    Picker& present(Picker* made, const QString& languageCode) {
        picker = made;
        // Has to be set before the picker is presented, since presenting is what sends the request
        // for the list in this language.
        picker->languageCode = languageCode;
        root->present(picker, false);
        EXPECT_TRUE(waitUntil([this] { return picker->isVisible(); }));
        return *picker;
    }

    // The picker showing the voices of a response.
    Picker& presentWith(const ListVoicesResponse& response,
                        const QString& languageCode = QStringLiteral("en-US")) {
        // Drops the requests of earlier rounds, so that front() is the one of this presentation.
        fake.voiceRequests.clear();
        present(languageCode);
        EXPECT_EQ(fake.voiceRequests.size(), 1u);
        // The EXPECT above does not stop the function, and front() on an empty vector is
        // undefined.
        if (!fake.voiceRequests.empty())
            fake.voiceRequests.front().completion(response, std::nullopt);
        EXPECT_TRUE(drainEvents());
        return *picker;
    }

    // Clicks the row's play button.
    void play(int row) {
        // A failed ASSERT leaves play() but not the test that called it, which goes on without the
        // click.
        ASSERT_NE(cell(row), nullptr);
        QTest::mouseClick(cell(row)->playButton(), Qt::LeftButton);
    }

    // True when the indicator runs and the play button is hidden, so a row showing both does not
    // count. A row without a cell gives false.
    bool spins(int row) const {
        return cell(row) && cell(row)->playingIndicator()->isAnimating() &&
               !cell(row)->playButton()->isVisible();
    }

    VoiceCell* cell(int row) const { return picker->cellForRow(row); }

    // What the next launch reads.
    AppSettings storedSettings() {
        // Writes pending changes to the file first. The second store then reads that file, so a
        // value that exists just in the memory of defaults or settings is not found.
        defaults.flush();
        DefaultsStore nextLaunch(storeFile());
        AppSettings stored(nextLaunch);
        stored.load();
        return stored;
    }

    bool closed() {
        return waitUntil([this] {
            // The picker is deleted through deleteLater(), and a plain processEvents() leaves such
            // deletions waiting, so they are sent by hand. Once the object is destroyed the
            // QPointer turns null, which ends the wait.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return picker.isNull();
        });
    }

    // Null when the picker is gone, when it presents nothing, and when what it presents is not an
    // alert.
    AlertController* alert() const {
        return picker ? qobject_cast<AlertController*>(picker->presentedViewController()) : nullptr;
    }

    // Runs the event loop until a timer of this length has fired: every
    // shorter timer started before it has fired by then.
    static void letTimersOf(std::chrono::milliseconds length) {
        bool fired = false;
        QTimer::singleShot(length, [&fired] { fired = true; });
        ASSERT_TRUE(waitUntil([&fired] { return fired; }));
    }

    QString storeFile() const {
        return directory.filePath(QStringLiteral("Preferences/settings.plist"));
    }

    // The order is needed: storeFile() reads directory while defaults is being built, and settings
    // is built on defaults. Destruction runs backwards, so the window with its views goes before
    // the fake services and the settings they use, and the directory is removed last.
    QTemporaryDir directory;
    DefaultsStore defaults{storeFile()};
    AppSettings settings{defaults};
    FakeSpeech fake;
    QWidget window;
    ViewController* root = new ViewController;
    // Becomes null by itself when the picker is deleted; closed() and alert() depend on that.
    QPointer<Picker> picker;
};

// The list --------------------------------------------------------------------

TEST(VoicePickerListTest, ListsTheVoicesOfItsLanguageWithAFamilyMarkerInNameOrder) {
    // es-US-Wavenet-C has the codes en-US and es-US. The first one decides, not the name, so it is
    // listed for en-US and missing for es-US, and sorting by the full name puts it last.
    // en-US-Journey-D matches the language but has none of the known families in its name.
    // xx-Standard-Z has no code at all and must not be taken for a match of the empty code.
    const ListVoicesResponse response = voiceList({
        {"en-US-Wavenet-B", MALE, {"en-US"}},
        {"es-US-Neural2-A", FEMALE, {"es-US"}},
        {"en-US-Casual-K", MALE, {"en-US"}},
        {"en-US-Neural2-A", MALE, {"en-US"}},
        {"en-us-Standard-C", FEMALE, {"en-us"}},
        {"en-US-Journey-D", MALE, {"en-US"}},
        {"en-US-Polyglot-1", MALE, {"en-US"}},
        {"es-US-Studio-B", MALE, {"es-US"}},
        {"en-US-News-L", FEMALE, {"en-US"}},
        {"es-US-Wavenet-C", MALE, {"en-US", "es-US"}},
        {"en-US-Local-F1", FEMALE, {"en-US"}},
        {"en-GB-Local-M1", MALE, {"en-GB"}},
        {"en-US-Studio-O", FEMALE, {"en-US"}},
        {"xx-Standard-Z", FEMALE, {}},
        {"en-US-Standard-A", MALE, {"en-US"}},
    });
    const struct {
        const char* name;
        const char* languageCode;
        bool localVoices;
        std::initializer_list<const char*> listed;
    } cases[] = {
        {"en-US: its voices of the seven families, by name; not the lower-case code, not a "
         "voice without a family marker, not a voice whose first code differs",
         "en-US",
         false,
         {"en-US-Casual-K", "en-US-Neural2-A", "en-US-News-L", "en-US-Polyglot-1",
          "en-US-Standard-A", "en-US-Studio-O", "en-US-Wavenet-B", "es-US-Wavenet-C"}},
        {"es-US: only its own voices", "es-US", false, {"es-US-Neural2-A", "es-US-Studio-B"}},
        {"a code in another case lists nothing but voices named in it",
         "en-us",
         false,
         {"en-us-Standard-C"}},
        {"without a key the local voices of the language too", "en-GB", true, {"en-GB-Local-M1"}},
        {"with a key no local voices", "en-GB", false, {}},
        {"an empty code lists no voice without a code", "", true, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(names(Picker::listedVoices(response, QString::fromUtf8(each.languageCode),
                                             each.localVoices)),
                  strings(each.listed));
    }
}

TEST_F(VoicePickerTest, LoadsTheListOnceForItsLanguageAndStopsTheIndicatorInEveryOutcome) {
    const struct {
        const char* name;
        std::optional<ListVoicesResponse> response;
        std::optional<Failure> error;
        int rows;
        QString logLine;
    } cases[] = {
        {"voices",
         voiceList({{"es-US-Wavenet-B", MALE, {"es-US"}},
                    {"es-US-Neural2-A", FEMALE, {"es-US"}},
                    {"en-US-Wavenet-B", MALE, {"en-US"}}}),
         std::nullopt, 2, QString()},
        {"an error", std::nullopt, Failure{QStringLiteral("UNAVAILABLE: no route")}, 0,
         QStringLiteral("Error fetching voices: UNAVAILABLE: no route")},
        {"neither", std::nullopt, std::nullopt, 0, QStringLiteral("No voices data received")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        fake.voiceRequests.clear();
        // A new capture for each case, so that the count of 1 below covers the lines of this round
        // alone.
        ConsoleCapture console;
        present(QStringLiteral("es-US"));
        // An ASSERT, because front() is used on the next line and must not run on an empty vector.
        ASSERT_EQ(fake.voiceRequests.size(), 1u);
        EXPECT_EQ(fake.voiceRequests.front().languageCode, QStringLiteral("es-US"));
        EXPECT_TRUE(picker->loadingIndicator()->isAnimating());
        EXPECT_EQ(picker->headerLabel()->text(), QStringLiteral("Select Voice"));

        // Runs the picker's handler directly. No events are processed before the checks, so the
        // indicator, the rows and voices() must be up to date when the completion returns.
        fake.voiceRequests.front().completion(each.response, each.error);

        EXPECT_FALSE(picker->loadingIndicator()->isAnimating());
        EXPECT_EQ(picker->collectionView()->rowCount(), each.rows);
        EXPECT_EQ(picker->voices().size(), each.rows);
        if (!each.logLine.isEmpty()) {
            EXPECT_EQ(console.count(each.logLine), 1) << console.lines().join(u'\n').toStdString();
        }
        // The picker has to be gone before the next case presents another one from the same root.
        // Counting the requests after the close also covers a reload during it.
        picker->closeTapped();
        ASSERT_TRUE(closed());
        EXPECT_EQ(fake.voiceRequests.size(), 1u) << "loaded once";
    }
}

TEST_F(VoicePickerTest, ARowShowsTheVoiceItsGenderAndWhetherItIsInUse) {
    settings.voiceName = QStringLiteral("en-US-Wavenet-B");
    presentWith(threeVoices());
    // The rows are in name order, not in that of threeVoices(). Studio Q is a neutral voice and is
    // shown like a female one, with the same word and the same tint.
    const struct {
        int row;
        QString name;
        QString gender;
        QColor tint;
        bool inUse;
    } rows[] = {
        {0, QStringLiteral("Neural2 F"), QStringLiteral("Female"), SystemColors::pink(), false},
        {1, QStringLiteral("Studio Q"), QStringLiteral("Female"), SystemColors::pink(), false},
        {2, QStringLiteral("Wavenet B"), QStringLiteral("Male"), SystemColors::blue(), true},
    };
    for (const auto& each : rows) {
        SCOPED_TRACE(each.row);
        VoiceCell* row = cell(each.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nameLabel()->text(), each.name);
        EXPECT_EQ(row->genderLabel()->text(), each.gender);
        EXPECT_EQ(row->iconTint(), each.tint);
        EXPECT_EQ(row->isVoiceSelected(), each.inUse);
        EXPECT_EQ(row->checkmarkImage()->isVisible(), each.inUse);
        EXPECT_TRUE(row->playButton()->isVisible());
        EXPECT_FALSE(row->playingIndicator()->isAnimating());
    }
}

TEST(VoiceCellTest, NamesLoseTheUsEnglishCodeAndShowDashesAsSpaces) {
    // "en-US-" is taken out wherever it stands, not just at the front: en-US-Local-en-US-M1 loses
    // it twice, which leaves Local-M1 and then "Local M1". Other codes stay and merely lose their
    // dash, so de-DE becomes "de DE".
    const struct {
        const char* voiceName;
        const char* shown;
    } cases[] = {
        {"en-US-Wavenet-B", "Wavenet B"},         {"de-DE-Neural2-C", "de DE Neural2 C"},
        {"en-GB-Standard-A", "en GB Standard A"}, {"es-US-Polyglot-1", "es US Polyglot 1"},
        {"en-US-Local-en-US-M1", "Local M1"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(VoiceCell::displayName(text(each.voiceName)), text(each.shown)) << each.voiceName;
}

TEST(VoiceCellTest, AReusedCellForgetsItsVoiceState) {
    VoiceCell cell;
    Voice voice;
    voice.set_name("en-US-Wavenet-B");
    voice.set_ssml_gender(MALE);
    int plays = 0;
    cell.playAction = [&plays] {
        ++plays;
    };
    // Turns on both states, in use and playing, so that the reset below has something to undo.
    cell.configure(voice, true, true);
    // A child of a hidden widget reports isVisible() as false, so without this the checks of the
    // button and the checkmark would mean nothing.
    cell.show();
    EXPECT_FALSE(cell.playButton()->isVisible());
    EXPECT_TRUE(cell.playingIndicator()->isAnimating());

    cell.prepareForReuse();

    EXPECT_FALSE(cell.isVoiceSelected());
    EXPECT_FALSE(cell.checkmarkImage()->isVisible());
    EXPECT_TRUE(cell.playButton()->isVisible());
    EXPECT_FALSE(cell.playingIndicator()->isAnimating());
    // The button is back, but a click must not reach the action of the voice the cell showed
    // before.
    QTest::mouseClick(cell.playButton(), Qt::LeftButton);
    EXPECT_EQ(plays, 0);
}

// Choosing ---------------------------------------------------------------------

TEST_F(VoicePickerTest, ClickingARowStoresItsVoiceMovesTheCheckmarkAndClosesAMomentLater) {
    const struct {
        const char* name;
        int row;
        QString voiceName;
    } cases[] = {
        {"another voice", 0, QStringLiteral("en-US-Neural2-F")},
        // In memory only at first: choosing it again stores it.
        {"the voice in use", 2, QStringLiteral("en-US-Wavenet-B")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        settings.voiceName = QStringLiteral("en-US-Wavenet-B");
        // Removes what the round before has stored. The voice can then be found by
        // storedSettings() only if this click wrote it, which matters most for the second case,
        // where the value in memory does not change.
        defaults.removeObject(settings.appSettingsUserDefaultsKey);
        presentWith(threeVoices());
        ASSERT_NE(cell(each.row), nullptr);

        // Clicks the label, not the cell itself: a click on the text inside a row has to count as
        // a click on the row.
        QTest::mouseClick(cell(each.row)->nameLabel(), Qt::LeftButton);

        EXPECT_EQ(settings.voiceName, each.voiceName);
        EXPECT_EQ(storedSettings().voiceName, each.voiceName);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(cell(row)->isVoiceSelected(), row == each.row) << row;
        // Looked at before the event loop has run again. The sheet must still be up at this point,
        // so that the moved checkmark can be seen.
        EXPECT_EQ(root->presentedViewController(), picker.data()) << "closes later, not at once";
        EXPECT_TRUE(closed());
    }
}

TEST_F(VoicePickerTest, KeyboardChoosesWithArrowsAndEnterPreviewsWithSpaceClosesWithEscape) {
    presentWith(threeVoices());
    CollectionView* list = picker->collectionView();
    EXPECT_TRUE(list->hasFocus());

    // No row is current at first, so the first Down goes to row 0 and the second to row 1, which
    // is Studio-Q.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(fake.syntheses.size(), 1u);
    EXPECT_EQ(fake.syntheses.front().voiceName, QStringLiteral("en-US-Studio-Q"));
    EXPECT_EQ(picker->playingIndex(), 1);

    // The preview started above has not been answered yet; it must not keep Enter from choosing or
    // the sheet from closing.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(settings.voiceName, QStringLiteral("en-US-Studio-Q"));
    EXPECT_TRUE(closed());

    presentWith(threeVoices());
    QTest::keyClick(picker->collectionView(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    // Still the voice chosen with Enter in the first sheet: Escape leaves the setting as it was.
    EXPECT_EQ(settings.voiceName, QStringLiteral("en-US-Studio-Q"));
}

TEST_F(VoicePickerTest, TheCloseButtonClosesWithoutChoosing) {
    settings.voiceName = QStringLiteral("en-US-Wavenet-B");
    presentWith(threeVoices());
    QTest::mouseClick(picker->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_EQ(settings.voiceName, QStringLiteral("en-US-Wavenet-B"));
}

// Previews ---------------------------------------------------------------------

TEST_F(VoicePickerTest, APreviewSpinsUntilItsGreetingHasPlayedWithoutAnAlert) {
    presentWith(voiceList({{"nb-NO-Wavenet-A", FEMALE, {"nb-NO"}}}), QStringLiteral("nb-NO"));
    // Short enough to run out while the test waits below. The audio is handed over before the
    // event loop runs again, so the timer has no chance to fire earlier.
    picker->playbackTimeout = 20ms;
    play(0);
    EXPECT_EQ(picker->playingIndex(), 0);
    EXPECT_TRUE(spins(0));
    ASSERT_EQ(fake.syntheses.size(), 1u);
    EXPECT_EQ(fake.syntheses.front().voiceName, QStringLiteral("nb-NO-Wavenet-A"));
    EXPECT_EQ(fake.syntheses.front().text, Picker::voiceSampleText(QStringLiteral("nb-NO")));

    fake.syntheses.front().completion(toneWav());

    EXPECT_FALSE(picker->isPlaybackTimeoutPending());
    ASSERT_NE(picker->avPlayer(), nullptr);
    EXPECT_TRUE(picker->avPlayer()->isPlaying());
    EXPECT_TRUE(spins(0)) << "spins while the greeting plays";
    // Waits five times the time-out. That no alert has come by then shows that the arrival of the
    // audio cancelled the timer.
    letTimersOf(100ms);
    EXPECT_EQ(alert(), nullptr);
    ASSERT_TRUE(waitUntil([this] { return !picker->playingIndex(); }));
    EXPECT_FALSE(spins(0));
    EXPECT_TRUE(cell(0)->playButton()->isVisible());
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(VoicePickerTest, ANewPreviewStopsTheSoundAndTheSpinnerOfTheLast) {
    presentWith(threeVoices());
    play(0);
    // The sound must still be playing when the second preview starts, or a stop could not be told
    // from a normal end.
    fake.syntheses.at(0).completion(toneWav(10000));
    const QPointer<AudioPlayer> first = picker->avPlayer();
    ASSERT_TRUE(first && first->isPlaying());

    // The second request is left unanswered: the first sound has to stop at the click, not when
    // the new audio arrives.
    play(1);

    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(spins(0));
    EXPECT_TRUE(cell(0)->playButton()->isVisible());
    EXPECT_TRUE(spins(1));
    EXPECT_EQ(picker->playingIndex(), 1);
}

TEST_F(VoicePickerTest, OnlyTheLatestPreviewCanTimeOutAndItsLateAudioStillPlays) {
    presentWith(threeVoices());
    // The first preview would time out soon; the second one starts before.
    picker->playbackTimeout = 10ms;
    play(0);
    // The time-out is read when a preview starts. With an hour for the second, an alert within the
    // next 100 ms could come just from the 10 ms of the first.
    picker->playbackTimeout = std::chrono::hours(1);
    play(1);
    EXPECT_FALSE(spins(0));
    EXPECT_TRUE(spins(1));
    letTimersOf(100ms);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(spins(1));

    picker->playbackTimeout = 10ms;
    play(2);
    ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->alertTitle(), QStringLiteral("Error"));
    EXPECT_EQ(alert()->message(), QStringLiteral("Could not play voice sample. Please try again."));
    ASSERT_EQ(alert()->actions().size(), 1);
    EXPECT_EQ(alert()->actions().front().title, QStringLiteral("OK"));
    // The time-out ends the preview in the list as well: no row is marked as playing and the play
    // buttons can return.
    EXPECT_FALSE(picker->playingIndex());
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(spins(row)) << row;

    // Three clicks made three requests in the order of the clicks, so index 2 is the one that has
    // just timed out.
    ASSERT_EQ(fake.syntheses.size(), 3u);
    fake.syntheses.at(2).completion(toneWav(10000));
    ASSERT_NE(picker->avPlayer(), nullptr);
    EXPECT_TRUE(picker->avPlayer()->isPlaying());
    // Looks for something presented on top of the alert. The alert of the time-out stays, and the
    // late audio plays beneath it without adding another.
    EXPECT_EQ(alert()->presentedViewController(), nullptr) << "one alert only";
}

TEST_F(VoicePickerTest, PlaybackFailuresAreOnlyLoggedAndEndThePreview) {
    const QByteArray undecodable = undecodableMp3();
    const struct {
        const char* name;
        QByteArray audio;
    } cases[] = {
        {"no audio at all", QByteArray()},
        {"audio the decoder rejects", undecodable},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        presentWith(threeVoices());
        // Starts after the list has loaded, so that the one line expected below is the one of the
        // preview.
        ConsoleCapture console;
        play(1);
        // The requests are not cleared between the cases, so back() is the latest one.
        fake.syntheses.back().completion(each.audio);

        ASSERT_TRUE(waitUntil([this] { return !picker->playingIndex(); }));
        EXPECT_FALSE(spins(1));
        EXPECT_FALSE(picker->isPlaybackTimeoutPending());
        const QStringList lines = console.lines();
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Error playing audio: ")));
        // Something must follow the prefix. The reason itself is not compared, as its wording is
        // up to whatever reports the failure.
        EXPECT_GT(lines.front().size(), QStringLiteral("Error playing audio: ").size());
        EXPECT_EQ(alert(), nullptr);
        picker->closeTapped();
        ASSERT_TRUE(closed());
    }
}

TEST_F(VoicePickerTest, ClosingTheSheetEndsThePreview) {
    presentWith(threeVoices());
    play(0);
    fake.syntheses.front().completion(toneWav(10000));
    const QPointer<AudioPlayer> player = picker->avPlayer();
    ASSERT_TRUE(player && player->isPlaying());

    QTest::keyClick(picker->collectionView(), Qt::Key_Escape);

    // The player may already be deleted or may just have stopped; both count as silence. Once the
    // picker is gone the player must be gone too.
    EXPECT_FALSE(player && player->isPlaying());
    EXPECT_TRUE(closed());
    EXPECT_TRUE(player.isNull());
}

TEST_F(VoicePickerTest, ListsAndPreviewsThroughTheTextToSpeechClients) {
    const QString apiKey = QStringLiteral("AIzaSyTest-key_0123456789abcdefghijklm");
    FakeTextToSpeechServer server;
    // The server returns these voices whatever language is asked for. Leaving out the es-ES one
    // and sorting the rest is therefore the picker's work.
    server.answerListVoices(voiceList({{"es-US-Wavenet-C", MALE, {"es-US"}},
                                       {"es-US-Neural2-A", FEMALE, {"es-US"}},
                                       {"es-ES-Neural2-B", MALE, {"es-ES"}}}));
    server.answerSynthesis(FakeTextToSpeechServer::audio(toneWav(10000)));
    TextToSpeechService service(apiKey, server.host());
    TextToSpeechRecognitionService synthesizer(apiKey, server.host(), settings);
    Picker::Speech clients;
    // Holds the client by reference, as does the function below, so both clients must still exist
    // when the picker calls them. Setting localVoices is left out, so it keeps its default.
    clients.listVoices = [&service](const QString& languageCode,
                                    TextToSpeechService::ListVoicesCompletion completion) {
        service.listVoices(languageCode, std::move(completion));
    };
    clients.synthesizeSpeech =
        [&synthesizer](const QString& sample, const Voice& voice,
                       TextToSpeechRecognitionService::AudioCompletion completion) {
            synthesizer.synthesizeSpeech(sample, voice, std::move(completion));
        };

    present(new Picker(clients, settings), QStringLiteral("es-US"));
    // Here the answer comes over a real connection, so unlike with the fake it is there only after
    // the event loop has run for a while.
    ASSERT_TRUE(waitUntil([this] { return !picker->loadingIndicator()->isAnimating(); }));
    ASSERT_EQ(server.listVoicesCalls().size(), 1u);
    EXPECT_EQ(server.listVoicesCalls()[0].request.language_code(), "es-US");
    EXPECT_EQ(names(picker->voices()), strings({"es-US-Neural2-A", "es-US-Wavenet-C"}));

    // Row 1 is es-US-Wavenet-C, which the server listed first and the sorting moved behind
    // es-US-Neural2-A.
    play(1);
    ASSERT_TRUE(waitUntil([this] { return picker->avPlayer() != nullptr; }));

    EXPECT_TRUE(picker->avPlayer()->isPlaying());
    ASSERT_EQ(server.synthesisCalls().size(), 1u);
    const texttospeech::SynthesizeSpeechRequest request = server.synthesisCalls()[0].request;
    EXPECT_EQ(
        QString::fromStdString(request.input().text()),
        text("¡Hola! Soy tu asistente de inteligencia artificial. ¿Cómo puedo ayudarte hoy?"));
    EXPECT_EQ(request.voice().name(), "es-US-Wavenet-C");
    EXPECT_EQ(request.voice().language_code(), "es-US");
    EXPECT_EQ(request.voice().ssml_gender(), MALE);
}

TEST_F(VoicePickerTest, WithoutAKeyTheVoicesOfThisMachineAreListed) {
    // A picker built without arguments uses the app's own configuration. With a key set it would
    // ask the real service over the network instead of this machine, so the test is skipped.
    if (!BuildSettings::current().googleCloudApiKey.isEmpty())
        GTEST_SKIP() << "a Google key is configured";
    present(new Picker, QStringLiteral("en-US"));
    ASSERT_TRUE(waitUntil([this] { return !picker->loadingIndicator()->isAnimating(); }));

    // The loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(picker->voices().isEmpty());
    for (const Voice& voice : picker->voices()) {
        EXPECT_TRUE(QString::fromStdString(voice.name()).contains(QStringLiteral("-Local-")))
            << voice.name();
        EXPECT_EQ(voice.language_codes(0), "en-US") << voice.name();
    }
    EXPECT_EQ(picker->collectionView()->rowCount(), picker->voices().size());
}

TEST(VoiceSampleTextTest, TheGreetingFollowsTheFirstTwoLettersOfTheLanguage) {
    const QString norwegian = text(
        "Hei! Jeg er assistenten din for kunstig intelligens. Hvordan kan jeg hjelpe deg i dag?");
    const QString english =
        text("Hello! I'm your artificial intelligence assistant. How can I help you today?");
    const QString arabic = text("مرحبًا! أنا مساعدك للذكاء الاصطناعي. كيف يمكنني مساعدتك اليوم؟");
    const QString german =
        text("Hallo! Ich bin dein Assistent für künstliche Intelligenz. Wie kann "
             "ich dir heute helfen?");
    const QString finnish = text("Hei! Olen tekoälyavustajasi. Miten voin auttaa sinua tänään?");
    const QString portuguese =
        text("Olá! Sou seu assistente de inteligência artificial. Como posso ajudá-lo hoje?");
    const QString japanese = text(
        "こんにちは！私はあなたの人工知能アシスタントです。今日はどのようにお手伝いできますか？");
    // The code is cut to two letters and compared without regard to case, so "NB-no" gives "nb"
    // and "DE" gives "de". Norwegian answers to both "nb" and "no". A code that is too short,
    // empty or without a greeting falls back to English.
    const struct {
        const char* languageCode;
        QString sample;
    } cases[] = {
        {"nb-NO", norwegian},
        {"no", norwegian},
        {"NB-no", norwegian},
        {"ar-XA", arabic},
        {"en-GB", english},
        {"en-US", english},
        {"de-AT", german},
        {"DE", german},
        {"pt-BR", portuguese},
        {"ja-JP", japanese},
        {"fi-FI", finnish},
        // Only the first two letters count: Filipino reads the Finnish greeting,
        // Mandarin's "cmn" has none of its own.
        {"fil-PH", finnish},
        {"cmn-CN", english},
        {"d", english},
        {"", english},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(Picker::voiceSampleText(text(each.languageCode)), each.sample)
            << each.languageCode;
    }
}

} // namespace
