// The PIN screen: its three modes as scripts of entries, the keys and the
// keyboard, cancelling, the upgrade of an old MD5 lock, and the waits after
// wrong PINs across screens on the same store.

#include "security/PasscodeViewController.h"

#include "WaitUntil.h"
#include "platform/DefaultsStore.h"
#include "security/KeyPadCell.h"
#include "security/PasscodeAttempts.h"
#include "security/PasscodeHash.h"
#include "security/PasscodeLock.h"
#include "security/PinDot.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
using Mode = PasscodeViewController::Mode;
using namespace std::chrono_literals;

// These texts are compared letter for letter with the message label, so a change of wording on the
// screen has to be made here too.
const QString enterPin = QStringLiteral("Enter PIN");
const QString enterNewPin = QStringLiteral("Please enter a new PIN");
const QString confirmPin = QStringLiteral("Confirm your PIN");
// This one also steers the mode scripts: a prompt equal to it makes the loop check the shake and
// wait for the next prompt.
const QString noMatch = QStringLiteral("Confirm PIN doesn't match");

// One call of the screen's completion. The mode is the one the screen passes, so a completion that
// reports the wrong mode fails the comparison even when both PINs are right.
struct Completed {
    QString first;
    QString second;
    Mode mode;
    bool operator==(const Completed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// mismatch would print the raw bytes of the struct.
void PrintTo(const Completed& completed, std::ostream* out) {
    *out << "(" << completed.first.toStdString() << ", " << completed.second.toStdString()
         << ", mode " << int(completed.mode) << ")";
}

// deleteLater() just posts an event, and a nested event loop need not deliver it. Sending the
// DeferredDelete events on each poll lets the pointer become null while the test function is still
// running.
template <typename T> bool deleted(const QPointer<T>& pointer) {
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pointer.isNull();
    });
}

class PasscodeViewControllerTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test goes on to wait for a screen over a
    // host that was not exposed.
    void SetUp() override {
        host.resize(420, 720);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A screen in mode, its delays short (the message's return long enough
    // to be seen), its clock the test's, presented over the host.
    QPointer<PasscodeViewController> open(Mode mode, const QString& hash = {}, bool cancel = true) {
        QPointer<PasscodeViewController> screen = PasscodeViewController::instantiate(store);
        EXPECT_NE(screen, nullptr);
        screen->mode = mode;
        screen->oldPincodeHash = hash;
        screen->showCancelButton = cancel;
        screen->timing = {1ms, 0ms, 0ms, 400ms, 50ms, 1000ms, 5ms};
        // The clock is read at each call, not copied, so moving it in a test also takes effect on
        // a screen that is already open.
        screen->now = [this] {
            return clock;
        };
        // Completions are just collected. Nothing here dismisses the screen, so what it does by
        // itself after a success can be checked.
        screen->completion = [this](const QString& first, const QString& second, Mode done) {
            completions.push_back({first, second, done});
        };
        host.present(screen, false);
        // This is an EXPECT because the ASSERT macros return without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(waitUntil([&] { return screen->isVisible(); }));
        return screen;
    }

    // Types a whole entry and waits until the screen has dealt with it;
    // returns the prompt shown then.
    QString enter(PasscodeViewController* screen, const QString& pin) {
        // Taken before the first key, so that a completion arriving while the digits are still
        // being typed is counted as well.
        const std::size_t before = completions.size();
        for (const QChar digit : pin)
            screen->handleKey(digit.digitValue());
        // An entry can end in three ways: a completion, a keypad ready for the next entry, or a
        // wait. The keypad must be both enabled and empty, since enabled alone would not show that
        // the digits had been taken. The third case is needed because the keys stay off during a
        // wait, and the other two would then not come true.
        EXPECT_TRUE(waitUntil([&] {
            return completions.size() > before ||
                   (screen->isKeypadEnabled() && screen->pincode().isEmpty()) ||
                   screen->msgLabel()->text().startsWith(QStringLiteral("Try again"));
        }));
        return screen->msgLabel()->text();
    }

    // Low cost parameters keep the many hashes quick, while the screen still checks a real
    // Argon2id hash.
    QString fastHash(const QString& pin) { return PasscodeHash::argon2id(pin, {1, 64, 1}); }

    // Declared before the store, whose path lies inside it, so the directory exists first and is
    // removed last.
    QTemporaryDir directory;
    DefaultsStore store{directory.path() + QStringLiteral("/preferences.plist")};
    ViewController host;
    // A fixed start that moves when a test moves it, so a wait of 30 or 60 seconds takes no real
    // time.
    QDateTime clock = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    std::vector<Completed> completions;
};

// Each row gets a new screen on the same store, so failed attempts could carry over. The VERIFY
// rows hold two wrong PINs in all, below the fifth, which would start a wait; further wrong
// entries need that margin kept.
TEST_F(PasscodeViewControllerTest, ModesFollowTheirScripts) {
    const struct {
        const char* name;
        Mode mode;
        const char* storedPin; // VERIFY: the PIN behind the hash to check
        // Runs parallel to prompts: prompts[i] belongs to entries[i], so both lists need the same
        // length.
        std::vector<const char*> entries;
        // The prompt right after each entry has been dealt with.
        std::vector<QString> prompts;
        // Without a value the script must end with no completion and the keypad still in use.
        std::optional<Completed> completed;
    } cases[] = {
        {"create, equal",
         Mode::CREATE,
         "",
         {"1234", "1234"},
         {confirmPin, confirmPin},
         Completed{QStringLiteral("1234"), QStringLiteral("1234"), Mode::CREATE}},
        {"create, differing, then again",
         Mode::CREATE,
         "",
         {"1234", "4321", "5555", "5555"},
         {confirmPin, noMatch, confirmPin, confirmPin},
         Completed{QStringLiteral("5555"), QStringLiteral("5555"), Mode::CREATE}},
        {"verify, right",
         Mode::VERIFY,
         "2468",
         {"2468"},
         {enterPin},
         Completed{QStringLiteral("2468"), QString(), Mode::VERIFY}},
        {"verify, wrong then right",
         Mode::VERIFY,
         "2468",
         {"1111", "2468"},
         {noMatch, enterPin},
         Completed{QStringLiteral("2468"), QString(), Mode::VERIFY}},
        {"verify, wrong only", Mode::VERIFY, "2468", {"8642"}, {noMatch}, std::nullopt},
        {"change",
         Mode::CHANGE,
         "",
         {"1111", "2222", "2222"},
         {enterPin, confirmPin, confirmPin},
         Completed{QStringLiteral("1111"), QStringLiteral("2222"), Mode::CHANGE}},
        {"change, differing new PIN",
         Mode::CHANGE,
         "",
         {"1111", "2222", "3333", "4444", "4444"},
         {enterPin, confirmPin, noMatch, confirmPin, confirmPin},
         Completed{QStringLiteral("1111"), QStringLiteral("4444"), Mode::CHANGE}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The list belongs to the fixture and outlives the row; the count of exactly one below
        // depends on starting empty.
        completions.clear();
        const QString hash =
            row.mode == Mode::VERIFY ? fastHash(QString::fromLatin1(row.storedPin)) : QString();
        QPointer<PasscodeViewController> screen = open(row.mode, hash);
        EXPECT_EQ(screen->msgLabel()->text(), row.mode == Mode::CREATE ? enterNewPin : enterPin);
        for (std::size_t i = 0; i < row.entries.size(); ++i) {
            SCOPED_TRACE(row.entries[i]);
            const QString prompt = enter(screen, QString::fromLatin1(row.entries[i]));
            // The last entry of a completed row is left out, because enter() returns there on the
            // completion and not on a prompt.
            if (i + 1 < row.entries.size() || !row.completed) {
                EXPECT_EQ(prompt, row.prompts[i]);
            }
            // enter() returns while the message is still up. The prompt must be back before the
            // next entry, and it shows where the screen resumes: a failed confirmation goes back
            // to choosing the new PIN. In the last row 3333 does not confirm 2222, so 4444 is
            // taken as a new choice, and the current PIN 1111 is kept for the completion.
            if (prompt == noMatch) {
                EXPECT_NE(screen->shakeAnimation(), nullptr);
                // The prompt comes back after the message's time.
                EXPECT_TRUE(waitUntil([&] { return screen->msgLabel()->text() != noMatch; }));
                EXPECT_EQ(screen->msgLabel()->text(),
                          row.mode == Mode::VERIFY ? enterPin : enterNewPin);
            }
            // The step moves on before the label does: right after 1111 the prompt is still the
            // one for the current PIN, as prompts[0] says. No hash is given in this mode, so the
            // entry is not checked here but handed to the completion as its first PIN.
            if (row.mode == Mode::CHANGE && i == 0) {
                EXPECT_EQ(screen->changePinStep(), 2);
                EXPECT_TRUE(waitUntil([&] { return screen->msgLabel()->text() == enterNewPin; }));
            }
        }
        // Lets events that are still queued run, so that a second completion would show up in the
        // count.
        ASSERT_TRUE(drainEvents());
        if (row.completed) {
            ASSERT_EQ(completions.size(), 1u);
            EXPECT_EQ(completions.front(), *row.completed);
            EXPECT_FALSE(screen->isKeypadEnabled()) << "no keys after success";
            EXPECT_EQ(host.presentedViewController(), screen) << "the screen stays";
        } else {
            EXPECT_TRUE(completions.empty());
            EXPECT_TRUE(screen->isKeypadEnabled());
        }
        // The screen does not leave by itself after a success, so the row dismisses it, and waits
        // for its deletion before the next one is presented.
        screen->dismissVc();
        EXPECT_TRUE(deleted(screen));
    }
}

TEST_F(PasscodeViewControllerTest, ShakeStartedDuringAShakeLeavesTheDotsWhereTheyWere) {
    QPointer<PasscodeViewController> screen = open(Mode::VERIFY, fastHash(QStringLiteral("2468")));
    // Taken before any shake; this is the position both shakes have to lead back to.
    const QMargins rest = screen->pinView()->layout()->contentsMargins();
    ASSERT_EQ(enter(screen, QStringLiteral("0000")), noMatch);
    QPointer<QVariantAnimation> first = screen->shakeAnimation();
    ASSERT_NE(first, nullptr);
    // The second shake has to begin well inside the first, when the margins may be away from rest.
    // If it took those margins as its own resting place, the dots would end up displaced.
    ASSERT_TRUE(waitUntil([&] { return first->currentTime() > 100; }));
    screen->timing.shake = 100ms;
    ASSERT_EQ(enter(screen, QStringLiteral("1111")), noMatch);
    // The guarded pointer is null once the first animation is destroyed, so two animations cannot
    // go on moving the same margins.
    EXPECT_TRUE(first.isNull());
    QPointer<QVariantAnimation> second = screen->shakeAnimation();
    ASSERT_NE(second, nullptr);
    // Both a stopped animation and one already deleted count as finished.
    ASSERT_TRUE(
        waitUntil([&] { return !second || second->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(screen->pinView()->layout()->contentsMargins(), rest);
}

TEST_F(PasscodeViewControllerTest, KeysChangeTheEntryAndItsDotsOnlyWithinFourDigits) {
    const struct {
        const char* name;
        std::vector<int> keys;
        const char* pincode;
    } cases[] = {
        {"backspace on empty", {11}, ""},
        {"backspace removes the last digit", {1, 2, 3, 11}, "12"},
        {"backspace twice then a digit", {7, 11, 11, 5}, "5"},
        {"zero", {0, 0}, "00"},
    };
    // All rows share this screen. None of them types four digits, so no entry is submitted and the
    // screen stays at its first step.
    QPointer<PasscodeViewController> screen = open(Mode::CREATE);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        while (!screen->pincode().isEmpty())
            screen->handleKey(PasscodeViewController::backspaceKey);
        // Keys 0 to 9 are digits and 11 is backspace. For {7, 11, 11, 5} the second backspace
        // meets an empty entry and changes nothing, which leaves "5".
        for (const int key : row.keys)
            screen->handleKey(key);
        const QString expected = QString::fromLatin1(row.pincode);
        EXPECT_EQ(screen->pincode(), expected);
        const QList<PinDot*> dots = screen->pinDots();
        ASSERT_EQ(dots.size(), 4);
        // The dots are polled because they may still be moving after the key. With "12" the first
        // two must settle at a fill of 1.0, the other two at the empty fill, and all four at their
        // normal scale.
        EXPECT_TRUE(waitUntil([&] {
            for (qsizetype i = 0; i < dots.size(); ++i) {
                const qreal fill = i < expected.size() ? 1.0 : PinDot::emptyFill;
                if (!qFuzzyCompare(dots[i]->fill(), fill) || !qFuzzyCompare(dots[i]->scale(), 1.0))
                    return false;
            }
            return true;
        }));
    }

    // A fifth digit changes nothing: the first four are the entry.
    while (!screen->pincode().isEmpty())
        screen->handleKey(PasscodeViewController::backspaceKey);
    for (const int key : {1, 2, 3, 4, 5})
        screen->handleKey(key);
    // The full entry is still there right after the keys; it is taken later, from the event loop.
    // Then the first PIN moves to oldPincode and the entry is emptied for the confirmation.
    EXPECT_EQ(screen->pincode(), QStringLiteral("1234"));
    ASSERT_TRUE(waitUntil([&] { return screen->oldPincode() == QStringLiteral("1234"); }));
    EXPECT_EQ(screen->pincode(), QString());
}

TEST_F(PasscodeViewControllerTest, ClicksOnTheKeypadTypeAndTheBlankKeyDoesNothing) {
    QPointer<PasscodeViewController> screen = open(Mode::CREATE);
    const QList<KeyPadCell*> cells = screen->keyPadCells();
    ASSERT_EQ(cells.size(), 12);
    // Cells are numbered from 0: positions 0 to 8 carry the digits 1 to 9, 9 is the blank, 10 the
    // zero and 11 the backspace.
    const auto click = [&](int position) {
        // Where a click on the cell lands: its key, or the cell where there is none.
        QWidget* target = cells[position]->childAt(cells[position]->rect().center());
        if (!target)
            target = cells[position];
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    };
    for (int position = 0; position < 9; ++position) {
        EXPECT_EQ(cells[position]->keyBtn()->text(), QString::number(position + 1));
    }
    EXPECT_TRUE(cells[9]->keyBtn()->isHidden());
    EXPECT_TRUE(cells[9]->isVisible()) << "the blank keeps its place";
    EXPECT_FALSE(cells[11]->keyBtn()->icon().isNull());

    // Position 4 types 5, the blank adds nothing and position 10 types 0, hence "50".
    click(4);
    click(9);
    click(10);
    EXPECT_EQ(screen->pincode(), QStringLiteral("50"));
    click(11);
    EXPECT_EQ(screen->pincode(), QStringLiteral("5"));
    click(9);
    EXPECT_EQ(screen->pincode(), QStringLiteral("5"));
}

TEST_F(PasscodeViewControllerTest, KeyboardTypesDigitsAndEscapeCancelsOnlyWithACancelButton) {
    QPointer<PasscodeViewController> screen = open(Mode::CREATE);
    EXPECT_EQ(screen->title(), QStringLiteral("Setup PIN"));
    EXPECT_TRUE(screen->cancelButton()->isVisible());
    QTest::keyClick(screen, Qt::Key_3);
    QTest::keyClick(screen, Qt::Key_9, Qt::KeypadModifier);
    // With Control held the digit is not typed, so the entry stays at the two digits before it.
    QTest::keyClick(screen, Qt::Key_4, Qt::ControlModifier);
    EXPECT_EQ(screen->pincode(), QStringLiteral("39"));
    QTest::keyClick(screen, Qt::Key_Backspace);
    EXPECT_EQ(screen->pincode(), QStringLiteral("3"));
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_TRUE(deleted(screen));
    EXPECT_TRUE(completions.empty());

    screen = open(Mode::VERIFY, fastHash(QStringLiteral("1234")), false);
    EXPECT_EQ(screen->title(), QString());
    EXPECT_FALSE(screen->cancelButton()->isVisible());
    QTest::keyClick(screen, Qt::Key_Escape);
    // Gives a dismissal time to happen before the test concludes that Escape did nothing.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(host.presentedViewController(), screen);

    screen = open(Mode::CHANGE);
    EXPECT_EQ(screen->title(), QStringLiteral("Change PIN"));
    QTest::mouseClick(screen->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(deleted(screen));
    EXPECT_TRUE(completions.empty());
}

TEST_F(PasscodeViewControllerTest, OldMd5LockIsAcceptedOnceAndUpgradedToArgon2id) {
    const QString md5 = PasscodeHash::md5Hex(QStringLiteral("1234"));
    store.setObject(PasscodeLock::isLockEnabledKey, 1);
    store.setObject(PasscodeLock::passCodeHashKey, md5);
    // The screen gets the hash as the lock reads it from the store, not the local copy.
    const PasscodeLockState state = PasscodeLock::passcodeLockState(store);
    ASSERT_TRUE(state.enabled);

    QPointer<PasscodeViewController> screen = open(Mode::VERIFY, *state.hash, false);
    EXPECT_EQ(enter(screen, QStringLiteral("4321")), noMatch);
    EXPECT_EQ(store.string(PasscodeLock::passCodeHashKey), md5) << "a wrong PIN upgrades nothing";
    enter(screen, QStringLiteral("1234"));
    ASSERT_EQ(completions.size(), 1u);

    const std::optional<QString> stored = store.string(PasscodeLock::passCodeHashKey);
    ASSERT_TRUE(stored);
    // The right PIN replaces the stored MD5 with an Argon2id hash of the same PIN. The screen's
    // own copy has to change with it, or the two would disagree.
    EXPECT_EQ(PasscodeHash::formOf(*stored), PasscodeHash::Form::Argon2id);
    EXPECT_TRUE(PasscodeHash::matches(QStringLiteral("1234"), *stored));
    EXPECT_EQ(screen->oldPincodeHash, *stored);
    EXPECT_TRUE(PasscodeLock::passcodeLockState(store).enabled);
    EXPECT_EQ(PasscodeAttempts(store).failedAttempts(), 0);
}

TEST_F(PasscodeViewControllerTest, WrongPinsEarnAWaitThatANewScreenKeepsCountingDown) {
    const QString hash = fastHash(QStringLiteral("2468"));
    QPointer<PasscodeViewController> screen = open(Mode::VERIFY, hash, false);
    // Four wrong PINs pass with just the message when freeAttempts is 5; the one after the loop is
    // the fifth.
    for (int attempt = 1; attempt < PasscodeAttempts::freeAttempts; ++attempt)
        EXPECT_EQ(enter(screen, QStringLiteral("0000")), noMatch);
    EXPECT_TRUE(screen->isKeypadEnabled());
    enter(screen, QStringLiteral("0000"));
    EXPECT_FALSE(screen->isKeypadEnabled()) << "the fifth wrong PIN starts a wait";
    ASSERT_TRUE(waitUntil(
        [&] { return screen->msgLabel()->text() == QStringLiteral("Try again in 0:30"); }));
    // A wait has to stop both ways in: the keypad's handler and the physical keyboard.
    screen->handleKey(2);
    EXPECT_EQ(screen->pincode(), QString());
    QTest::keyClick(screen, Qt::Key_2);
    EXPECT_EQ(screen->pincode(), QString());
    screen->dismissVc();
    ASSERT_TRUE(deleted(screen));

    // Leaving and coming back does not end the wait.
    clock = clock.addSecs(25);
    // The new screen knows of the wait through the store they share: 30 seconds less the 25 that
    // passed leave 0:05.
    screen = open(Mode::VERIFY, hash, false);
    EXPECT_EQ(screen->msgLabel()->text(), QStringLiteral("Try again in 0:05"));
    EXPECT_FALSE(screen->isKeypadEnabled());
    // This brings the clock exactly to the end of the wait, and the keys must come back at that
    // moment, not a second after it.
    clock = clock.addSecs(5);
    ASSERT_TRUE(waitUntil([&] { return screen->isKeypadEnabled(); }));
    EXPECT_EQ(screen->msgLabel()->text(), enterPin);

    // The sixth wrong PIN waits twice as long; a right one clears the count.
    enter(screen, QStringLiteral("0000"));
    ASSERT_TRUE(waitUntil(
        [&] { return screen->msgLabel()->text() == QStringLiteral("Try again in 1:00"); }));
    clock = clock.addSecs(60);
    ASSERT_TRUE(waitUntil([&] { return screen->isKeypadEnabled(); }));
    enter(screen, QStringLiteral("2468"));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(PasscodeAttempts(store).failedAttempts(), 0);
    // The stored end of the wait is removed, not just set to a time in the past.
    EXPECT_EQ(store.object(PasscodeAttempts::retryAfterKey), nullptr);
}

} // namespace
