// The settings screen: the rows it shows, the voice controls and what they
// store, the lock row following the stored PIN state, the default-model
// sheet, the events logged before each row's action, and the keyboard.

#include "settings/ProgrammaticSettingsViewController.h"
#include "RecordingAnalyticsReporter.h"
#include "UrlRecorder.h"
#include "WaitUntil.h"
#include "platform/BuildSettings.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/SegmentedControl.h"
#include "security/PasscodeLock.h"
#include "settings/SettingsCells.h"
#include "settings/UserDocumentViewController.h"
#include "settings/VoiceLanguageCode.h"
#include "shared/GlobalSettings.h"
#include "storage/AppSettings.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Row = ProgrammaticSettingsViewController::Row;
using DocumentType = UserDocumentViewController::DocumentType;

// Each test has its own directory, store and settings, but the default model lives in the standard
// store and is shared by them all.
class SettingsScreenTest : public ::testing::Test {
protected:
    // The default model would otherwise carry over from the test that changes it, and the row's
    // expected "GPT 5.2" would depend on the order of the tests.
    SettingsScreenTest() { GlobalSettings::setDefaultModel(AIModel::GPT52); }

    QString storeFile() const {
        return m_directory.filePath(QStringLiteral("Preferences/settings.plist"));
    }

    // The screen shown in a window of its own.
    ProgrammaticSettingsViewController& showScreen() {
        // The screen shows the settings and lock state it finds, so tests that need other values
        // set them before this call.
        m_screen = std::make_unique<ProgrammaticSettingsViewController>(m_settings, m_defaults);
        m_screen->resize(480, 1100);
        m_screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_screen.get()));
        return *m_screen;
    }

    // Looked up in the screen's own list, so tests name a row and don't depend on its position; a
    // row missing from the list gives -1.
    int indexOf(Row row) const {
        return static_cast<int>(ProgrammaticSettingsViewController::rows().indexOf(row));
    }

    // Needs showScreen() first. The result is null for a row whose cell is of another type, such
    // as a header.
    SettingsRowCell* cell(Row row) {
        return qobject_cast<SettingsRowCell*>(m_screen->tableView()->cellForRow(indexOf(row)));
    }

    // Both keys are written together, because the lock state is read from the flag and the hash.
    // Writing to the store directly tells an open screen nothing.
    void turnLockOn(bool on) {
        m_defaults.setObject(PasscodeLock::isLockEnabledKey, on ? 1 : 0);
        m_defaults.setObject(PasscodeLock::passCodeHashKey,
                             on ? QStringLiteral("81dc9bdb52d04dc20036dbd8313ed055") : QString());
    }

    // What the next launch reads.
    AppSettings storedSettings() {
        // The flush has to come first: the second store reads the file, and a value still held in
        // memory by the first would be missed.
        m_defaults.flush();
        DefaultsStore nextLaunch(storeFile());
        AppSettings settings(nextLaunch);
        settings.load();
        return settings;
    }

    // The order of these members matters. Each is built from those above it, and destruction runs
    // the other way, so the screen goes before the settings and the store it was given.
    QTemporaryDir m_directory;
    DefaultsStore m_defaults{storeFile()};
    AppSettings m_settings{m_defaults};
    std::unique_ptr<ProgrammaticSettingsViewController> m_screen;
};

TEST_F(SettingsScreenTest, ShowsEverySectionAndRow) {
    ProgrammaticSettingsViewController& screen = showScreen();
    EXPECT_EQ(screen.title(), QStringLiteral("Settings"));

    const std::vector<std::pair<Row, QString>> headers{
        {Row::VoiceHeader, QStringLiteral("VOICE")},
        {Row::AIHeader, QStringLiteral("AI")},
        {Row::GeneralHeader, QStringLiteral("GENERAL")},
        {Row::ShortcutsHeader, QStringLiteral("SHORTCUTS")},
    };
    for (const auto& [row, text] : headers) {
        // A header has its own cell type, so the cast also proves that the row is not an ordinary
        // one.
        auto* header =
            qobject_cast<SettingsHeaderCell*>(screen.tableView()->cellForRow(indexOf(row)));
        ASSERT_NE(header, nullptr) << text.toStdString();
        EXPECT_EQ(header->title(), text);
        // The gap above the band is expected for the first header as well as for the later ones.
        EXPECT_EQ(header->height(), SettingsHeaderCell::groupGap + SettingsHeaderCell::bandHeight);
    }
    // The security row offers "Turn On" because a new store holds no lock.
    const std::vector<std::pair<Row, QString>> titles{
        {Row::VoiceGender, QStringLiteral("Voice Gender")},
        {Row::ResetVoiceSpeed, QStringLiteral("Reset Voice Speed")},
        {Row::SelectVoice, QStringLiteral("Select Voice")},
        {Row::DefaultModel, QStringLiteral("Default AI Model")},
        {Row::AccessSecurity, QStringLiteral("Access Security - Turn On")},
        {Row::Support, QStringLiteral("Support")},
        {Row::ShareApp, QStringLiteral("Share App")},
        {Row::ShareWithFamily, QStringLiteral("Share with Family")},
        {Row::PrivacyPolicy, QStringLiteral("Privacy Policy")},
        {Row::TermsOfUse, QStringLiteral("Terms of Use")},
        {Row::SiriShortcuts, QStringLiteral("Siri Shortcuts")},
    };
    for (const auto& [row, text] : titles) {
        // Stops the test here, as the next line would dereference the null cell.
        ASSERT_NE(cell(row), nullptr) << text.toStdString();
        EXPECT_EQ(cell(row)->title(), text);
    }
    // The model set by the fixture's constructor, under its display name.
    EXPECT_EQ(cell(Row::DefaultModel)->detail(), QStringLiteral("GPT 5.2"));
    EXPECT_TRUE(screen.voiceGenderSegmentedControl()->isVisible());
    EXPECT_TRUE(screen.voiceSpeedSlider()->isVisible());
    EXPECT_EQ(screen.voiceSpeedLabel()->text(), QStringLiteral("Voice Speed: 100%"));
}

TEST_F(SettingsScreenTest, SpeedMovesInTenthsAndIsStored) {
    // Set before the screen is built, to show that the slider starts from the stored speed: 1.5
    // becomes 150 hundredths.
    m_settings.voiceSpeed = 1.5F;
    ProgrammaticSettingsViewController& screen = showScreen();
    QSlider* slider = screen.voiceSpeedSlider();
    EXPECT_EQ(slider->value(), 150);
    EXPECT_EQ(screen.voiceSpeedLabel()->text(), QStringLiteral("Voice Speed: 150%"));

    struct Case {
        int hundredths;
        int shown;
        float stored;
    };
    // The slider counts in hundredths and goes down to the tenth below, not to the nearest: 127
    // gives 120 and 199 gives 190. Values that are already whole tenths, such as 50, 70 and 200,
    // must stay as they are.
    for (const Case& test : {Case{127, 120, 1.2F}, Case{50, 50, 0.5F}, Case{199, 190, 1.9F},
                             Case{200, 200, 2.0F}, Case{70, 70, 0.7F}}) {
        SCOPED_TRACE(test.hundredths);
        slider->setValue(test.hundredths);
        // The slider itself moves back to the tenth, so its handle, the label and the stored speed
        // agree.
        EXPECT_EQ(slider->value(), test.shown);
        EXPECT_EQ(screen.voiceSpeedLabel()->text(),
                  QStringLiteral("Voice Speed: %1%").arg(test.shown));
        // An exact comparison of floats: the speed must come back from the file as the very value
        // of the literal, with nothing lost on the way.
        EXPECT_EQ(storedSettings().voiceSpeed, test.stored);
    }

    // The last case left the slider at 70, so the reset has something to change.
    screen.didSelectRow(Row::ResetVoiceSpeed);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(screen.voiceSpeedLabel()->text(), QStringLiteral("Voice Speed: 100%"));
    EXPECT_EQ(storedSettings().voiceSpeed, 1.0F);
}

TEST_F(SettingsScreenTest, GenderControlShowsAndStoresTheGender) {
    struct Case {
        QString stored;
        int segment;
    };
    // The comparison is case-sensitive: "male" in lower case is not taken for "Male" and shows
    // segment 1, the one for "Female".
    for (const Case& test : {Case{QStringLiteral("Male"), 0}, Case{QStringLiteral("Female"), 1},
                             Case{QStringLiteral("male"), 1}}) {
        SCOPED_TRACE(test.stored.toStdString());
        m_settings.voiceGender = test.stored;
        // This screen is not shown; the segment must be right as soon as it is constructed.
        ProgrammaticSettingsViewController screen(m_settings, m_defaults);
        EXPECT_EQ(screen.voiceGenderSegmentedControl()->selectedSegmentIndex(), test.segment);
    }

    ProgrammaticSettingsViewController& screen = showScreen();
    SegmentedControl* control = screen.voiceGenderSegmentedControl();
    control->setFocus();
    // The loop left "male" in the settings, so the control starts at segment 1 and Left is a real
    // change to segment 0. Right then goes back and stores the other name.
    QTest::keyClick(control, Qt::Key_Left);
    EXPECT_EQ(storedSettings().voiceGender, QStringLiteral("Male"));
    QTest::keyClick(control, Qt::Key_Right);
    EXPECT_EQ(storedSettings().voiceGender, QStringLiteral("Female"));
}

TEST_F(SettingsScreenTest, LockRowFollowsTheStoredStateWithoutLeaving) {
    turnLockOn(true);
    ProgrammaticSettingsViewController& screen = showScreen();
    EXPECT_EQ(cell(Row::AccessSecurity)->title(), QStringLiteral("Access Security - Turn Off"));
    // The settings screen does not open the PIN screen itself, it asks its owner through this
    // signal. The argument tells whether the lock is on at that moment: true in the first request,
    // false in the second, after the lock has gone off.
    QSignalSpy requests(&screen, &ProgrammaticSettingsViewController::passcodeScreenRequested);

    screen.didSelectRow(Row::AccessSecurity);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).at(0).toBool(), true);

    // The PIN screen, presented over the settings by its owner, confirms the
    // PIN; the lock goes off and the screen goes away.
    QPointer<ViewController> pinScreen(new ViewController);
    screen.present(pinScreen, false);
    ASSERT_TRUE(waitUntil([&] { return pinScreen && pinScreen->isVisible(); }));
    screen.disablePasscodeLock();

    // The title and the store are checked without waiting, so switching off takes effect within
    // the call; just the presented screen may go later.
    EXPECT_EQ(cell(Row::AccessSecurity)->title(), QStringLiteral("Access Security - Turn On"));
    EXPECT_FALSE(PasscodeLock::passcodeLockState(m_defaults).enabled);
    // The key is kept with an empty string. A removed key would give an empty optional, which is
    // not equal to a QString.
    EXPECT_EQ(m_defaults.string(PasscodeLock::passCodeHashKey), QString());
    EXPECT_TRUE(waitUntil([&] { return pinScreen.isNull(); }));
    screen.didSelectRow(Row::AccessSecurity);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1).at(0).toBool(), false);

    // A new PIN, hashed in the background, turns it on again.
    pinScreen = new ViewController;
    screen.present(pinScreen, false);
    ASSERT_TRUE(waitUntil([&] { return pinScreen && pinScreen->isVisible(); }));
    screen.enablePasscodeLock(QStringLiteral("2468"));
    // The call returns before the hash is ready, so the test waits for the PIN screen to go. By
    // then the lock must already be stored and the title changed, as neither is waited for below.
    ASSERT_TRUE(waitUntil([&] { return pinScreen.isNull(); }));
    EXPECT_TRUE(PasscodeLock::passcodeLockState(m_defaults).enabled);
    EXPECT_EQ(cell(Row::AccessSecurity)->title(), QStringLiteral("Access Security - Turn Off"));

    // Changed elsewhere: shown the next time the screen appears.
    turnLockOn(false);
    // Hiding and showing makes the screen read the lock state again; this is done in both
    // directions, so a title that happened to be right already cannot pass for an update.
    screen.hide();
    screen.show();
    EXPECT_EQ(cell(Row::AccessSecurity)->title(), QStringLiteral("Access Security - Turn On"));
    turnLockOn(true);
    screen.hide();
    screen.show();
    EXPECT_EQ(cell(Row::AccessSecurity)->title(), QStringLiteral("Access Security - Turn Off"));
}

TEST_F(SettingsScreenTest, DefaultModelSheetChangesTheDefaultAtOnce) {
    RecordingAnalyticsReporter& analytics = RecordingAnalyticsReporter::install();
    // A model whose stored name differs from the one it is shown under, which is why no action in
    // the first sheet is checked.
    GlobalSettings::setDefaultModel(AIModel::GPT4Web);
    ProgrammaticSettingsViewController& screen = showScreen();

    screen.didSelectRow(Row::DefaultModel);

    ASSERT_EQ(analytics.events.size(), 1U);
    EXPECT_EQ(analytics.events.at(0).name, QStringLiteral("id_sc_svc_default_model"));
    auto* sheet = qobject_cast<AlertController*>(screen.presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->style(), AlertController::Style::ActionSheet);
    EXPECT_EQ(sheet->alertTitle(), QStringLiteral("Default AI Model"));
    EXPECT_EQ(sheet->message(), QStringLiteral("Select the default model for new chats"));
    const QList<AlertAction> actions = sheet->actions();
    // Three models and Cancel; the indices used below follow this order.
    ASSERT_EQ(actions.size(), 4);
    const QStringList titles{
        QStringLiteral("GPT 3.5 - Basic AI"), QStringLiteral("GPT 5.2 - AI with Web Search"),
        QStringLiteral("GPT 5.2 Thinking - Deep Reasoning AI"), QStringLiteral("Cancel")};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(actions.at(index).title, titles.at(index));
        // A stored "GPT 4o + Web" reads as GPT 5.2 but is not its stored name.
        EXPECT_FALSE(actions.at(index).checked) << index;
    }
    EXPECT_EQ(actions.at(3).style, AlertAction::Style::Cancel);

    // Index 2 is "GPT 5.2 Thinking - Deep Reasoning AI"; the row and the store get the name
    // without the description.
    sheet->triggerAction(2);

    EXPECT_TRUE(waitUntil(
        [&] { return cell(Row::DefaultModel)->detail() == QStringLiteral("GPT 5.2 Thinking"); }));
    // The choice goes to the standard store and not to the fixture's own, so it outlasts this
    // test.
    EXPECT_EQ(DefaultsStore::standard().string(GlobalSettings::defaultModelKey),
              QStringLiteral("GPT 5.2 Thinking"));

    // The first sheet must be gone before the row is chosen again, or the next lookup could find
    // the old one.
    ASSERT_TRUE(waitUntil([&] { return screen.presentedViewController() == nullptr; }));
    screen.didSelectRow(Row::DefaultModel);
    sheet = qobject_cast<AlertController*>(screen.presentedViewController());
    ASSERT_NE(sheet, nullptr);
    QList<bool> checked;
    for (const AlertAction& action : sheet->actions())
        checked.append(action.checked);
    // Now the stored name equals that of one action, so its mark appears, and on that action
    // alone.
    EXPECT_EQ(checked, (QList<bool>{false, false, true, false}));
}

// Each row logs its event, then does what it names.
TEST_F(SettingsScreenTest, RowsLogTheirEventBeforeTheirAction) {
    RecordingAnalyticsReporter& analytics = RecordingAnalyticsReporter::install();
    // Counting the events at the moment of an action shows the order: had the action come first,
    // its own event would be missing from the number.
    const auto eventCount = [&analytics] {
        return static_cast<int>(analytics.events.size());
    };
    // Takes over the two schemes the rows open and notes the event count at each URL.
    UrlRecorder system({QStringLiteral("mailto"), QStringLiteral("https")}, eventCount);
    ProgrammaticSettingsViewController& screen = showScreen();
    QList<int> countsAtSignal;
    QObject::connect(&screen, &ProgrammaticSettingsViewController::siriShortcutsRequested,
                     [&] { countsAtSignal.append(eventCount()); });
    QObject::connect(&screen, &ProgrammaticSettingsViewController::passcodeScreenRequested,
                     [&] { countsAtSignal.append(eventCount()); });

    struct Case {
        Row row;
        const char* event;
        std::function<bool()> acted;
    };
    const auto presentedDocument = [&screen](DocumentType type) {
        auto* document =
            qobject_cast<UserDocumentViewController*>(screen.presentedViewController());
        return document && document->docType == type;
    };
    // The one count serves twice, as the number of URLs opened and the number of events logged by
    // then. That works because the two rows that open a URL come first in the table: Support is 1
    // and 1, the family row 2 and 2.
    const auto openedScheme = [&system](const char* scheme, std::size_t count) {
        return system.opened.size() == count &&
               system.opened.back().scheme() == QLatin1String(scheme) &&
               system.countsAtOpen.back() == static_cast<int>(count);
    };
    // The order of the rows is part of the test, since the numbers add up over the whole table.
    // The security row is third and signals at 3 events, the Siri row fourth, which makes the list
    // {3, 4}. A row put in earlier shifts them all.
    const Case cases[] = {
        {Row::Support, "id_sc_svc_support",
         [&] {
             return openedScheme("mailto", 1);
         }},
        {Row::ShareWithFamily, "id_sc_svc_share_with_family",
         [&] {
             return openedScheme("https", 2);
         }},
        {Row::AccessSecurity, "id_sc_svc_pin_code",
         [&] {
             return countsAtSignal == QList<int>{3};
         }},
        {Row::SiriShortcuts, "id_sc_svc_siri",
         [&] {
             return countsAtSignal == QList<int>{3, 4};
         }},
        {Row::PrivacyPolicy, "id_sc_svc_privacy",
         [&] {
             return presentedDocument(DocumentType::PolicyDocument);
         }},
        {Row::TermsOfUse, "id_sc_svc_terms",
         [&] {
             return presentedDocument(DocumentType::TermsOfUseDocument);
         }},
    };
    std::size_t logged = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.event);
        // A document from the row before is still presented and would be mistaken for the result
        // of this one, so it has to be gone first.
        if (ViewController* presented = screen.presentedViewController()) {
            const QPointer<ViewController> gone(presented);
            screen.dismiss(false);
            ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
        }
        screen.didSelectRow(test.row);
        // Exactly one more event for each row; a second one from the same row would fail here.
        ASSERT_EQ(analytics.events.size(), ++logged);
        EXPECT_EQ(analytics.events.back().name, QString::fromLatin1(test.event));
        // Asked straight after the selection with no waiting, so each action has to happen within
        // the call.
        EXPECT_TRUE(test.acted());
    }
    // Index 1 is the family row's URL, the second one opened; it has to be the address from the
    // build settings.
    EXPECT_EQ(system.opened.at(1), QUrl(BuildSettings::current().familySharingHelpURL));
}

TEST_F(SettingsScreenTest, RowsAreChosenFromTheKeyboard) {
    // Any speed other than 100% would do; it makes the reset by keyboard visible.
    m_settings.voiceSpeed = 1.7F;
    ProgrammaticSettingsViewController& screen = showScreen();
    QSignalSpy voiceRequests(&screen, &ProgrammaticSettingsViewController::voiceSelectionRequested);
    CollectionView* table = screen.tableView();
    table->setFocus();

    // The first arrow passes over the headers and the two controls.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->selectedRow(), indexOf(Row::ResetVoiceSpeed));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(screen.voiceSpeedSlider()->value(), 100);

    // Moves on to Select Voice, and Return sends the request with the current voice language code.
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(voiceRequests.size(), 1);
    EXPECT_EQ(voiceRequests.at(0).at(0).toString(), voiceLanguageCode());

    QTest::keyClick(table, Qt::Key_Down);
    // The next row that can be chosen is the default model; the arrow alone selects it without
    // opening the sheet.
    EXPECT_EQ(table->selectedRow(), indexOf(Row::DefaultModel));
}

} // namespace
