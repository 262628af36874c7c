/*
 * Collects a PIN from the keypad or keyboard and decides what a full entry means in the current
 * mode. Both inputs meet in handleKey, which fills m_pincode; the last digit sets m_checking and,
 * after a short delay, processEntry branches on the mode. An entry then leads to succeed, which
 * calls the completion, to mismatch, which shakes the dots and clears the entry, or to a further
 * entry. m_checking, m_succeeded and m_waiting together decide whether keys count, so updateKeypad
 * must follow a change to them. mode and showCancelButton must be set before viewDidLoad builds
 * the screen from them.
 */
#include "security/PasscodeViewController.h"

#include "AppLogging.h"
#include "platform/Localizable.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/SystemFont.h"
#include "security/KeyPadCell.h"
#include "security/OffMainThread.h"
#include "security/PasscodeAttempts.h"
#include "security/PasscodeConfig.h"
#include "security/PasscodeHash.h"
#include "security/PasscodeLock.h"
#include "security/PinDot.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {
constexpr int keySpacing = 20;
constexpr int promptPixelSize = 20;
// The dots' horizontal offsets while they shake, in order, evenly spaced in time.
constexpr int shakeOffsets[] = {-15, 15, -15, 15, -10, 10, -5, 5, 0};
// Object names by which a running animation is found again, so that a new one can replace it.
const QString shakeName = QStringLiteral("shake");
const QString pulseName = QStringLiteral("pulse");

// Null when no view has this name or the one that has it is of another type.
template <typename T> T* child(QWidget* content, const char* name) {
    return content->findChild<T*>(QLatin1String(name));
}

// "Try again in 1:05" for 65 seconds.
QString waitText(qint64 seconds) {
    // Only the seconds are padded to two digits: 65 gives 1 and 05, while 9 gives 0:09.
    const QString time =
        QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return Localizable::tr("Try again in %1").arg(time);
}
} // namespace

PasscodeViewController* PasscodeViewController::instantiate(DefaultsStore& defaults) {
    // The pointer gives up the tree only in the last statement, so each early return below frees
    // what was loaded.
    std::unique_ptr<QWidget> content(LayoutResource::instantiate(
        QStringLiteral("Passcode"), QStringLiteral("kPasscodeViewController"), nullptr));
    if (!content)
        return nullptr;
    QWidget* pinView = child<QWidget>(content.get(), "pinView");
    // The constructor uses these views, and the layout of pinView, without testing for null, so
    // they have to be checked before it runs.
    const bool complete = child<QAbstractButton>(content.get(), "cancelButton") &&
                          child<QLabel>(content.get(), "msgLabel") && pinView &&
                          qobject_cast<QHBoxLayout*>(pinView->layout()) &&
                          child<QWidget>(content.get(), "numberPadCollectionView");
    if (!complete) {
        qCInfo(lcUi).noquote() << QStringLiteral(
            "Layout resource \"Passcode/kPasscodeViewController\" lacks a view of the screen");
        return nullptr;
    }
    QList<KeyPadCell*> cells;
    for (int position = 0; position < keyCount; ++position) {
        KeyPadCell* cell = KeyPadCell::instantiate(content.get());
        if (!cell)
            return nullptr;
        cells.append(cell);
    }
    // The released tree gets its new owner in the constructor, where adding it to the layout makes
    // it a child of the screen.
    return new PasscodeViewController(defaults, content.release(), cells);
}

// Expects a tree that instantiate has checked. m_pinView must stay declared before
// m_pinViewMargins, because members are initialised in the order of declaration and the margins
// are read through it. m_keyValues is indexed by keypad position: the entry at position 9 belongs
// to the blank place and is not shown, position 10 is the 0 key, and backspace at 11 has no entry.
PasscodeViewController::PasscodeViewController(DefaultsStore& defaults, QWidget* content,
                                               const QList<KeyPadCell*>& cells)
    : m_defaults(defaults)
    , m_cancelButton(child<QAbstractButton>(content, "cancelButton"))
    , m_msgLabel(child<QLabel>(content, "msgLabel"))
    , m_pinView(child<QWidget>(content, "pinView"))
    , m_numberPadCollectionView(child<QWidget>(content, "numberPadCollectionView"))
    , m_pinViewMargins(m_pinView->layout()->contentsMargins())
    , m_cells(cells)
    , m_keyValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                   QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                   QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                   QStringLiteral("0"), QStringLiteral("0")}) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setAutoFillBackground(false); // paintEvent draws the gradient
    // With or without the cancel button, the prompt, dots and keys stay in place.
    QSizePolicy keepsPlace = m_cancelButton->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_cancelButton->setSizePolicy(keepsPlace);
    // Lets the screen itself take the keyboard focus, so that typed digits reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    connect(m_cancelButton, &QAbstractButton::clicked, this,
            &PasscodeViewController::cancelPasscodeViewController);
    // showPromptOrWait starts this timer; updateCountdown stops it once the wait is over.
    connect(&m_countdown, &QTimer::timeout, this, &PasscodeViewController::updateCountdown);
}

// setupMsgLabel has to come before showPromptOrWait, which may put the remaining wait in place of
// the prompt. updateKeypad comes last, when the keys are in place and m_waiting is settled.
void PasscodeViewController::viewDidLoad() {
    m_cancelButton->setVisible(showCancelButton);
    switch (mode) {
    case Mode::VERIFY:
        setTitle({});
        break;
    case Mode::CREATE:
        setTitle(Localizable::tr("Setup PIN"));
        break;
    case Mode::CHANGE:
        setTitle(Localizable::tr("Change PIN"));
        break;
    }
    setupTheme();
    setupMsgLabel();
    if (mode == Mode::VERIFY)
        showPromptOrWait(); // a wait from an earlier screen goes on
    updateKeypad();
}

// Can run again: the old dots are deleted before new ones are made, and setupKeypad returns at
// once when the keys are already placed.
void PasscodeViewController::setupTheme() {
    const PasscodeConfig& config = PasscodeConfig::shared();
    QPalette palette = m_msgLabel->palette();
    palette.setColor(QPalette::WindowText, config.msgColor);
    // One palette serves both views: the label takes WindowText, the cancel button ButtonText.
    palette.setColor(QPalette::ButtonText, config.msgColor);
    m_msgLabel->setPalette(palette);
    m_msgLabel->setFont(systemFont(promptPixelSize));
    m_cancelButton->setPalette(palette);

    // Deleting a dot also takes it out of the row's layout and ends the animations it owns.
    qDeleteAll(m_dots);
    m_dots.clear();
    for (int digit = 0; digit < config.noOfDigits; ++digit) {
        auto* dot = new PinDot(config.digitColor, m_pinView);
        m_pinView->layout()->addWidget(dot);
        m_dots.append(dot);
    }
    setupKeypad();
}

void PasscodeViewController::setupKeypad() {
    // A layout means that the keys are placed and connected. A second pass would connect each
    // button twice, and one click would type two digits.
    if (m_numberPadCollectionView->layout())
        return;
    const PasscodeConfig& config = PasscodeConfig::shared();
    auto* grid = new QGridLayout(m_numberPadCollectionView);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(keySpacing);
    for (int position = 0; position < keyCount; ++position) {
        KeyPadCell* cell = m_cells[position];
        // Three keys to a row: position 10, the 0 key, lands in row 3, column 1, both counted from
        // 0.
        grid->addWidget(cell, position / 3, position % 3);
        if (position == blankKeyPosition) {
            cell->showBlank();
            continue;
        }
        if (position == backspaceKey) {
            cell->showImage(config.backspaceImg);
            // The key shows an image and no text, so screen readers need a name for it.
            cell->keyBtn()->setAccessibleName(Localizable::tr("Delete"));
            connect(cell->keyBtn(), &QAbstractButton::clicked, this,
                    [this] { handleKey(backspaceKey); });
            continue;
        }
        const QString title = m_keyValues[position];
        cell->showTitle(title);
        // The title is captured by value, since the loop variable is gone by the time the key is
        // clicked.
        connect(cell->keyBtn(), &QAbstractButton::clicked, this,
                [this, title] { handleKey(title.toInt()); });
    }
    for (int row = 0; row < keyCount / 3; ++row)
        grid->setRowStretch(row, 1);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
}

void PasscodeViewController::setupMsgLabel() {
    // Only CREATE opens with a new PIN; VERIFY and CHANGE both ask for the current one first.
    const PasscodeConfig& config = PasscodeConfig::shared();
    m_msgLabel->setText(mode == Mode::CREATE ? config.EnterNewPasscodeMessage
                                             : config.EnterCurrentPasscodeMessage);
}

// m_checking lasts from the last digit until resetEntry or succeed, and m_waiting until
// updateCountdown finds no wait left. m_succeeded is not cleared again, so a screen that has
// succeeded stays closed to keys.
bool PasscodeViewController::isKeypadEnabled() const {
    return !m_checking && !m_succeeded && !m_waiting;
}

// Shows the state on the buttons only. Keyboard input does not pass through them, which is why
// handleKey asks isKeypadEnabled itself.
void PasscodeViewController::updateKeypad() {
    for (KeyPadCell* cell : std::as_const(m_cells))
        cell->keyBtn()->setEnabled(isKeypadEnabled());
}

void PasscodeViewController::handleKey(int value) {
    if (!isKeypadEnabled())
        return;
    const int digits = PasscodeConfig::shared().noOfDigits;
    const qsizetype before = m_pincode.size();
    // Backspace has to be tested first: its value 11 would otherwise be appended as the digits 1
    // and 1.
    if (value == backspaceKey) {
        if (!m_pincode.isEmpty())
            m_pincode.chop(1);
    } else if (m_pincode.size() < digits) {
        m_pincode.append(QString::number(value));
    }
    // Backspace on an empty entry ends here, so no dot moves.
    if (m_pincode.size() == before)
        return;
    const bool added = m_pincode.size() > before;
    // A typed digit belongs to the last dot, a deleted one to the dot just behind the shortened
    // entry. Typing the third digit animates dot 2; deleting it leaves two digits and animates dot
    // 2 again.
    animateDot(int(added ? m_pincode.size() - 1 : m_pincode.size()), added);
    if (m_pincode.size() == digits) {
        // The entry is complete: no key counts until it has been looked at.
        m_checking = true;
        updateKeypad();
        // By default the delay is as long as the growing half of the pulse, 200 ms, so the last
        // dot is full before the outcome shows.
        QTimer::singleShot(timing.entryCheckDelay, this, [this] { processEntry(); });
    }
}

// Runs with m_checking set, so each path has to reach resetEntry or succeed in the end; otherwise
// the keypad would stay off.
void PasscodeViewController::processEntry() {
    switch (mode) {
    case Mode::VERIFY:
        processVerify();
        return;
    case Mode::CREATE:
        processNewPin([this] { succeed(m_pincode, m_oldPincode); });
        return;
    case Mode::CHANGE:
        // The step stays at 2 from here on, so new PINs that differ lead back to the first entry
        // of the new PIN and not to the current one. m_currentPincode is kept apart because
        // resetEntry clears m_pincode.
        if (m_changePinStep == 2) {
            processNewPin([this] { succeed(m_currentPincode, m_pincode); });
            return;
        }
        m_currentPincode = m_pincode;
        m_changePinStep = 2;
        // An empty m_oldPincode makes processNewPin take the next entry as the first of the two.
        m_oldPincode.clear();
        resetEntry();
        // resetEntry has already turned the keypad on, so digits typed before this prompt appears
        // count towards the new PIN.
        showAfter(timing.newPinPromptDelay, [this] {
            m_msgLabel->setText(PasscodeConfig::shared().EnterNewPasscodeMessage);
        });
        return;
    }
}

// m_oldPincode tells the two entries apart: empty means first. With four digits, 1234 is stored
// and the prompt asks for it again; a second 1234 calls succeedWithPin, whereas 1243 goes to
// mismatch, whose callback empties m_oldPincode to start over.
void PasscodeViewController::processNewPin(const std::function<void()>& succeedWithPin) {
    const PasscodeConfig& config = PasscodeConfig::shared();
    if (m_oldPincode.isEmpty()) {
        m_oldPincode = m_pincode;
        resetEntry();
        m_msgLabel->setText(config.ReEnterPasscodeMessage);
    } else if (m_pincode == m_oldPincode) {
        succeedWithPin();
    } else {
        mismatch([this] {
            m_oldPincode.clear();
            m_msgLabel->setText(PasscodeConfig::shared().EnterNewPasscodeMessage);
        });
    }
}

void PasscodeViewController::processVerify() {
    // The worker gets copies and so never reads members that the main thread may change meanwhile.
    const QString entered = m_pincode;
    const QString stored = oldPincodeHash;
    OffMainThread::run<Check>(
        this,
        [entered, stored] {
            Check check;
            check.matches = PasscodeHash::matches(entered, stored);
            // A new hash can only be made from the PIN itself, which is at hand just now. In the
            // other cases upgradedHash stays empty, which verified reads as nothing to replace.
            if (check.matches && PasscodeHash::formOf(stored) == PasscodeHash::Form::LegacyMd5)
                check.upgradedHash = PasscodeHash::argon2id(entered);
            return check;
        },
        [this, stored](const Check& check) { verified(stored, check); });
}

void PasscodeViewController::verified(const QString& stored, const Check& check) {
    PasscodeAttempts attempts(m_defaults);
    if (check.matches) {
        attempts.reset();
        if (!check.upgradedHash.isEmpty()) {
            // The hash that was checked goes along, because replaceHash writes only while the
            // store still holds it.
            PasscodeLock::replaceHash(m_defaults, stored, check.upgradedHash);
            oldPincodeHash = check.upgradedHash;
        }
        // VERIFY leaves m_oldPincode empty, which gives the completion its empty second value.
        succeed(m_pincode, m_oldPincode);
        return;
    }
    // The failure has to be recorded before retryAfter is asked, so that a wait it brings about is
    // seen at once. m_waiting is then set before mismatch, whose resetEntry would otherwise turn
    // the keypad on while the message shows.
    attempts.recordFailure(now());
    m_waiting = attempts.retryAfter(now()).has_value();
    mismatch([this] { showPromptOrWait(); });
}

// The completion is called last because it may close the screen; nothing should touch the members
// after it.
void PasscodeViewController::succeed(const QString& first, const QString& second) {
    m_checking = false;
    m_succeeded = true;
    updateKeypad();
    if (completion)
        completion(first, second, mode);
}

// The entry is cleared at once, so typing can go on under the message unless a wait runs.
// afterMessage brings the prompt back later.
void PasscodeViewController::mismatch(std::function<void()> afterMessage) {
    shakePinView();
    m_msgLabel->setText(PasscodeConfig::shared().PasscodeNotMatchMessage);
    resetEntry();
    showAfter(timing.messageReturn, std::move(afterMessage));
}

void PasscodeViewController::resetEntry() {
    m_pincode.clear();
    m_checking = false;
    updateKeypad();
    // The digits are gone already; only the dots follow late. No start value is set, so each fade
    // begins at the fill the dot has at that moment.
    QTimer::singleShot(timing.resetFadeDelay, this, [this] {
        // Digits typed since the reset keep their dots.
        for (qsizetype index = m_pincode.size(); index < m_dots.size(); ++index) {
            auto* fade = new QPropertyAnimation(m_dots[index], "fill", m_dots[index]);
            fade->setDuration(int(timing.dotAnimation.count()));
            fade->setEndValue(PinDot::emptyFill);
            fade->start(QAbstractAnimation::DeleteWhenStopped);
        }
    });
}

void PasscodeViewController::animateDot(int index, bool filled) {
    // value() gives null for an index outside the list, where operator[] would not be allowed.
    PinDot* dot = m_dots.value(index);
    if (!dot)
        return;
    // A pulse still running on this dot gives way to the new one.
    delete dot->findChild<QAbstractAnimation*>(pulseName);
    const int duration = int(timing.dotAnimation.count());
    auto* pulse = new QSequentialAnimationGroup(dot);
    pulse->setObjectName(pulseName);
    auto* grow = new QParallelAnimationGroup(pulse);
    // Making an animation with a group as its parent also adds it to the group, so larger and
    // shade run side by side without a call of addAnimation.
    auto* larger = new QPropertyAnimation(dot, "scale", grow);
    larger->setDuration(duration);
    larger->setEndValue(PinDot::largestScale);
    auto* shade = new QPropertyAnimation(dot, "fill", grow);
    shade->setDuration(duration);
    shade->setEndValue(filled ? 1.0 : PinDot::emptyFill);
    pulse->addAnimation(grow);
    auto* smaller = new QPropertyAnimation(dot, "scale", pulse);
    smaller->setDuration(duration);
    smaller->setEndValue(1.0);
    pulse->addAnimation(smaller);
    pulse->start(QAbstractAnimation::DeleteWhenStopped);
}

void PasscodeViewController::shakePinView() {
    delete shakeAnimation();
    auto* shake = new QVariantAnimation(m_pinView);
    shake->setObjectName(shakeName);
    shake->setDuration(int(timing.shake.count()));
    // Nine offsets make eight equal steps. The fifth, -10, has index 4 and so falls at 4/8, half
    // way through the shake.
    const int steps = int(std::size(shakeOffsets)) - 1;
    for (int step = 0; step <= steps; ++step)
        shake->setKeyValueAt(qreal(step) / steps, shakeOffsets[step]);
    QLayout* row = m_pinView->layout();
    // The margins at rest come from the constructor and not from the row, which a shake cut short
    // may have left off centre.
    const QMargins rest = m_pinViewMargins;
    connect(shake, &QVariantAnimation::valueChanged, m_pinView, [row, rest](const QVariant& value) {
        const int offset = value.toInt();
        // What the left margin gains the right one loses, so the dots move without changing their
        // spacing: an offset of 15 means 15 more on the left and 15 less on the right.
        row->setContentsMargins(rest.left() + offset, rest.top(), rest.right() - offset,
                                rest.bottom());
    });
    connect(shake, &QAbstractAnimation::finished, m_pinView,
            [row, rest] { row->setContentsMargins(rest); });
    shake->start(QAbstractAnimation::DeleteWhenStopped);
}

// A finished shake deletes itself, so finding none means that none is running.
QVariantAnimation* PasscodeViewController::shakeAnimation() const {
    return m_pinView->findChild<QVariantAnimation*>(shakeName, Qt::FindDirectChildrenOnly);
}

// Each call has its own timer: a later one does not cancel an earlier one. With the screen as
// context, the action is dropped when the screen is destroyed first.
void PasscodeViewController::showAfter(std::chrono::milliseconds delay,
                                       std::function<void()> action) {
    QTimer::singleShot(delay, this, std::move(action));
}

void PasscodeViewController::showPromptOrWait() {
    if (mode == Mode::VERIFY && PasscodeAttempts(m_defaults).retryAfter(now())) {
        m_waiting = true;
        // Called directly so that the remaining time shows at once and not only after the first
        // tick.
        updateCountdown();
        m_countdown.start(timing.countdownTick);
        return;
    }
    m_msgLabel->setText(PasscodeConfig::shared().EnterCurrentPasscodeMessage);
}

// Asks for the end of the wait at each tick and does not count down by itself, so late ticks
// cannot make the shown time drift.
void PasscodeViewController::updateCountdown() {
    const QDateTime current = now();
    const std::optional<QDateTime> end = PasscodeAttempts(m_defaults).retryAfter(current);
    if (!end) {
        m_countdown.stop();
        m_waiting = false;
        m_msgLabel->setText(PasscodeConfig::shared().EnterCurrentPasscodeMessage);
    } else {
        m_waiting = true;
        // Rounded up, so that the last part of a second still counts: 64.2 seconds left show as
        // 1:05 and 0.4 as 0:01.
        m_msgLabel->setText(waitText(qint64(std::ceil(current.msecsTo(*end) / 1000.0))));
    }
    updateKeypad();
}

void PasscodeViewController::cancelPasscodeViewController() {
    dismiss(true);
}

void PasscodeViewController::dismissVc() {
    dismiss(true);
}

// Returns false and leaves the screen open when the cancel button is off; true means that the
// dismissal was asked for.
bool PasscodeViewController::cancelRequested() {
    if (!showCancelButton)
        return false;
    cancelPasscodeViewController();
    return true;
}

void PasscodeViewController::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad modifier is not in this list, so digits of the numeric keypad count as well.
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && key >= Qt::Key_0 && key <= Qt::Key_9) {
        handleKey(key - Qt::Key_0);
        // Accepted even when handleKey ignored the key, so a digit typed during a check goes no
        // further.
        event->accept();
        return;
    }
    if (plain && key == Qt::Key_Backspace) {
        handleKey(backspaceKey);
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

// The focus goes to the screen and not to one of its keys, so that typing works straight away.
void PasscodeViewController::focusFirstChild() {
    setFocus(Qt::OtherFocusReason);
}

void PasscodeViewController::paintEvent(QPaintEvent*) {
    const PasscodeConfig& config = PasscodeConfig::shared();
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, config.backgroundColor);
    gradient.setColorAt(1, config.backgroundGradientEndColor);
    QPainter(this).fillRect(rect(), gradient);
}
