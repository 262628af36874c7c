#pragma once

// PasscodeViewController: the PIN screen, laid out by the layout resource
// "Passcode" / "kPasscodeViewController": a prompt, a row of dots and a
// keypad of twelve keys (digits, a blank place, backspace). Three modes:
//
// - CREATE: a new PIN, typed twice; equal entries complete with (pin, pin).
// - VERIFY: the PIN is checked against `oldPincodeHash` (see PasscodeHash)
//   off the main thread; a right PIN completes with (pin, ""). A right PIN
//   against a hash of the old MD5 form also replaces the stored hash by the
//   Argon2id form. After five wrong PINs in a row each further attempt waits
//   (see PasscodeAttempts), counted down in the prompt.
// - CHANGE: the current PIN (not checked here), then a new one twice;
//   completes with (current, new).
//
// A wrong or differing entry shakes the dots and shows "Confirm PIN doesn't
// match" for two seconds. The screen never dismisses itself on success: the
// completion does. The keypad takes no keys while a PIN is being checked,
// while a wait runs and after success. Keyboard: digits (main or numeric
// keypad) and Backspace work as the keys do; Escape cancels when the cancel
// button is shown.

#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QMargins>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class DefaultsStore;
class KeyPadCell;
class PinDot;
class QAbstractButton;
class QLabel;
class QVariantAnimation;

// The screen's delays; tests shorten them.
struct PasscodeTiming {
    // Each half of a dot's pulse (grow, shrink), and the fade of a reset.
    std::chrono::milliseconds dotAnimation{200};
    // From the last digit to the check of the entry.
    std::chrono::milliseconds entryCheckDelay{200};
    // From a reset to the fade of its dots.
    std::chrono::milliseconds resetFadeDelay{100};
    // How long a mismatch message stays before the prompt comes back.
    std::chrono::milliseconds messageReturn{2000};
    // From the current PIN (CHANGE) to the prompt for the new one.
    std::chrono::milliseconds newPinPromptDelay{800};
    std::chrono::milliseconds shake{600};
    // How often the count-down of a wait is updated.
    std::chrono::milliseconds countdownTick{1000};
};

class PasscodeViewController : public ViewController {
    Q_OBJECT

public:
    enum class Mode { CREATE = 0, VERIFY = 1, CHANGE = 2 };
    using Completion = std::function<void(const QString& first, const QString& second, Mode)>;

    // The backspace key's value for handleKey; position 11 of the keypad.
    static constexpr int backspaceKey = 11;
    static constexpr int keyCount = 12;
    static constexpr int blankKeyPosition = 9;

    // A new screen built from its layout resource; null (with a console line)
    // when the resource cannot be loaded. The store keeps the wrong-PIN count
    // and receives the upgraded hash; it must outlive the screen.
    static PasscodeViewController* instantiate(DefaultsStore& defaults);

    // Set by the caller before the screen is shown.
    Mode mode = Mode::CHANGE;
    QString oldPincodeHash;
    bool showCancelButton = true;
    Completion completion;
    PasscodeTiming timing;
    std::function<QDateTime()> now = [] {
        return QDateTime::currentDateTimeUtc();
    };

    // The entry: a digit 0 to 9, or backspaceKey.
    void handleKey(int value);

    void cancelPasscodeViewController();
    void dismissVc();

    QString pincode() const { return m_pincode; }
    QString oldPincode() const { return m_oldPincode; }
    QString currentPincode() const { return m_currentPincode; }
    int changePinStep() const { return m_changePinStep; }
    // Whether the keypad takes keys now.
    bool isKeypadEnabled() const;

    QAbstractButton* cancelButton() const { return m_cancelButton; }
    QLabel* msgLabel() const { return m_msgLabel; }
    QWidget* pinView() const { return m_pinView; }
    QList<PinDot*> pinDots() const { return m_dots; }
    QList<KeyPadCell*> keyPadCells() const { return m_cells; }
    // The dots' shake while it runs, else null.
    QVariantAnimation* shakeAnimation() const;

protected:
    void viewDidLoad() override;
    bool cancelRequested() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusFirstChild() override;

private:
    struct Check {
        bool matches = false;
        QString upgradedHash;
    };

    PasscodeViewController(DefaultsStore& defaults, QWidget* content,
                           const QList<KeyPadCell*>& cells);
    void setupTheme();
    void setupKeypad();
    void setupMsgLabel();
    void processEntry();
    void processVerify();
    void verified(const QString& stored, const Check& check);
    void processNewPin(const std::function<void()>& succeedWithPin);
    void mismatch(std::function<void()> afterMessage);
    void succeed(const QString& first, const QString& second);
    void resetEntry();
    void animateDot(int index, bool filled);
    void shakePinView();
    void showAfter(std::chrono::milliseconds delay, std::function<void()> action);
    void showPromptOrWait();
    void updateCountdown();
    void updateKeypad();

    DefaultsStore& m_defaults;
    QAbstractButton* m_cancelButton;
    QLabel* m_msgLabel;
    QWidget* m_pinView;
    QWidget* m_numberPadCollectionView;
    // The dot row's margins at rest; a shake moves the dots between them.
    QMargins m_pinViewMargins;
    QList<KeyPadCell*> m_cells;
    QList<PinDot*> m_dots;
    QStringList m_keyValues;
    QString m_currentPincode;
    QString m_pincode;
    QString m_oldPincode;
    int m_changePinStep = 1;
    bool m_checking = false;
    bool m_succeeded = false;
    bool m_waiting = false;
    QTimer m_countdown;
};
