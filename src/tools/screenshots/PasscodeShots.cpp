/*
 * Draws the PIN screen in two states by feeding it key presses as a user would, then grabbing it.
 * Each state gets a new screen from openScreen, destroyed at the end of its block. Save is called
 * once per picture in either case, with a null pixmap when the screen or the awaited message did
 * not come up, so the caller can tell a failure by name.
 */
#include "tools/screenshots/PasscodeShots.h"

#include "platform/DefaultsStore.h"
#include "security/PasscodeHash.h"
#include "security/PasscodeViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>

#include <chrono>
#include <memory>

namespace {
using namespace std::chrono_literals;

// Mode, cancel button and timing are set before show, so the screen first appears in its final
// setup. The cancel button is off for VERIFY and on for other modes. Returns null when the screen
// cannot be instantiated.
std::unique_ptr<PasscodeViewController> openScreen(PasscodeViewController::Mode mode, QSize size) {
    std::unique_ptr<PasscodeViewController> screen(
        PasscodeViewController::instantiate(DefaultsStore::standard()));
    if (!screen)
        return nullptr;
    screen->mode = mode;
    screen->showCancelButton = mode != PasscodeViewController::Mode::VERIFY;
    // The mismatch message stays until the picture is taken.
    screen->timing.messageReturn = 1h;
    screen->resize(size);
    screen->show();
    return screen;
}

// Runs events until the prompt reads text, or gives up after a while.
bool waitForPrompt(const PasscodeViewController& screen, const QString& text) {
    // A limit on the wait, so a message that never comes gives a false result instead of a hang.
    const QDeadlineTimer patience(20s);
    while (screen.msgLabel()->text() != text && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return screen.msgLabel()->text() == text;
}
} // namespace

void PasscodeShots::draw(QSize size, const Save& save, const std::function<void()>& settle) {
    using Mode = PasscodeViewController::Mode;
    // A new PIN, two digits typed.
    if (const auto screen = openScreen(Mode::CREATE, size)) {
        screen->handleKey(4);
        screen->handleKey(7);
        settle();
        save(screen->grab(), QStringLiteral("passcode-create"));
    } else {
        save({}, QStringLiteral("passcode-create"));
    }

    // The start's PIN check right after a wrong PIN.
    if (const auto screen = openScreen(Mode::VERIFY, size)) {
        // The stored hash is of 2580 while the keys typed below are 1234, so the check must fail.
        // It has to be in place before the fourth digit.
        screen->oldPincodeHash = PasscodeHash::argon2id(QStringLiteral("2580"), {1, 64, 1});
        settle();
        for (const int digit : {1, 2, 3, 4})
            screen->handleKey(digit);
        // The message may arrive only after more events have run, so the prompt text is polled
        // rather than grabbing at once.
        const bool shown = waitForPrompt(*screen, QStringLiteral("Confirm PIN doesn't match"));
        settle();
        save(shown ? screen->grab() : QPixmap(), QStringLiteral("passcode-mismatch"));
    } else {
        save({}, QStringLiteral("passcode-mismatch"));
    }
}
