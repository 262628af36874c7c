/*
 * Builds the sheet's widgets once in the constructor and afterwards only moves the card, in
 * resizeEvent(). The buttons, Enter and the cancel request all lead to save() or cancel(). These
 * two share the m_ended latch, so the sheet ends once and later calls do nothing. The outcome goes
 * to the delegate, which then has to close the sheet; with no delegate set, the sheet dismisses
 * itself.
 */
#include "platform/ui/AddVoiceShortcutViewController.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/intents/DesktopEntry.h"
#include "platform/ui/DialogCard.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/SystemFont.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An upper limit: placeCard() keeps cardMargin free on both sides, so the card gets narrower than
// 420 once the sheet is less than 452 wide.
constexpr int cardWidth = 420;
constexpr int cardMargin = 16;
constexpr int buttonHeight = 34;
constexpr int buttonRadius = 8;

// Makes a label owned by its parent. An invalid colour, which is the default, leaves the inherited
// palette untouched.
QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent,
              const QColor& color = {}) {
    auto* made = new QLabel(text, parent);
    // QLabel would otherwise guess whether the text is rich text; a phrase that contains markup
    // has to appear as it was typed.
    made->setTextFormat(Qt::PlainText);
    // Wrapping makes the label's height depend on its width, which is why placeCard() asks the
    // layout for a height at a given width.
    made->setWordWrap(true);
    made->setFont(systemFont(pixelSize, weight));
    if (color.isValid()) {
        QPalette palette = made->palette();
        palette.setColor(QPalette::WindowText, color);
        made->setPalette(palette);
    }
    return made;
}

} // namespace

AddVoiceShortcutViewController::AddVoiceShortcutViewController(Shortcut shortcut, QWidget* parent)
    : ViewController(parent)
    , m_shortcut(std::move(shortcut))
    , m_card(new DialogCard(this)) {
    // Left unfilled so that the window underneath stays visible through the dimming that
    // paintEvent() draws.
    setAutoFillBackground(false);
    // Has to come before the heading is made, which reads the text back through title().
    setTitle(Localizable::tr("Add to Launcher"));
    // Read from the member, because the constructor's parameter has already been moved from.
    const QString phrase = m_shortcut.suggestedInvocationPhrase;

    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(12);
    QLabel* heading = label(title(), 17, QFont::DemiBold, m_card);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);

    QLabel* phraseLabel = label(QString::fromUtf8("\u201C") + phrase + QString::fromUtf8("\u201D"),
                                22, QFont::DemiBold, m_card, SystemColors::blue());
    phraseLabel->setObjectName(QStringLiteral("phraseLabel"));
    phraseLabel->setAlignment(Qt::AlignCenter);
    phraseLabel->setContentsMargins(12, 14, 12, 14);
    phraseLabel->setStyleSheet(
        QStringLiteral("background: rgba(0, 122, 255, 0.10); border-radius: 10px;"));
    layout->addWidget(phraseLabel);

    const QString explanation =
        Localizable::tr("“%1” will be added to your applications. It runs:");
    layout->addWidget(label(explanation.arg(phrase), 13, QFont::Normal, m_card));
    auto* command = new QLineEdit(DesktopEntry::commandLine(m_shortcut.command), m_card);
    command->setObjectName(QStringLiteral("commandField"));
    command->setReadOnly(true);
    // A line edit starts with its cursor at the end of the text, so a long command would show its
    // tail; position 0 shows the program first.
    command->setCursorPosition(0);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    command->setFont(fixed);
    command->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgba(142, 142, 147, 0.5);"
                                          " border-radius: 6px; padding: 5px 6px; }"));
    layout->addWidget(command);
    QLabel* folder =
        label(Localizable::tr("Saved in %1").arg(DesktopEntry::applicationsDirectory()), 12,
              QFont::Normal, m_card, SystemColors::grey());
    folder->setObjectName(QStringLiteral("folderLabel"));
    layout->addWidget(folder);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_cancelButton = new QPushButton(Localizable::tr("Cancel"), m_card);
    m_saveButton = new QPushButton(Localizable::tr("Save"), m_card);
    m_saveButton->setStyleSheet(filledButtonStyle(buttonRadius));
    // The order of this list is the order on screen, Cancel before Save; the stretch added earlier
    // pushes both to the trailing edge.
    for (QPushButton* button : {m_cancelButton, m_saveButton}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(buttonHeight);
        button->setMinimumWidth(96);
        buttons->addWidget(button);
    }
    layout->addSpacing(4);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &AddVoiceShortcutViewController::cancel);
    connect(m_saveButton, &QPushButton::clicked, this, &AddVoiceShortcutViewController::save);
}

void AddVoiceShortcutViewController::save() {
    if (m_ended)
        return;
    // Set before the install and the delegate call, so that a second press or a nested call during
    // either finds the sheet already ended.
    m_ended = true;
    const Result<VoiceShortcut> saved = DesktopEntry::install(m_shortcut);
    // The entry is installed with or without a delegate; what differs is who closes the sheet.
    if (!m_delegate) {
        dismiss(true);
        return;
    }
    // Exactly one of the two optionals is filled: the installed shortcut on success, the error on
    // failure.
    if (saved)
        m_delegate->addVoiceShortcutViewControllerDidFinish(this, *saved, std::nullopt);
    else
        m_delegate->addVoiceShortcutViewControllerDidFinish(this, std::nullopt, saved.error());
}

void AddVoiceShortcutViewController::cancel() {
    if (m_ended)
        return;
    m_ended = true;
    if (m_delegate)
        m_delegate->addVoiceShortcutViewControllerDidCancel(this);
    else
        dismiss(true);
}

bool AddVoiceShortcutViewController::cancelRequested() {
    // The request counts as handled even if the sheet had already ended and cancel() did nothing.
    cancel();
    return true;
}

void AddVoiceShortcutViewController::focusFirstChild() {
    m_saveButton->setFocus(Qt::TabFocusReason);
}

void AddVoiceShortcutViewController::keyPressEvent(QKeyEvent* event) {
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The focused button's own choice, else Save.
        if (m_cancelButton->hasFocus())
            cancel();
        else
            save();
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

void AddVoiceShortcutViewController::paintEvent(QPaintEvent*) {
    DialogCard::paintDimming(*this);
}

void AddVoiceShortcutViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    // The card is not in a layout of the sheet, so it has to be placed by hand after each change
    // of size.
    placeCard();
}

// Centred, as tall as its contents at its width.
void AddVoiceShortcutViewController::placeCard() {
    // A sheet 800 wide gives a card of 420 at x = 190; one 400 wide gives a card of 368 at x = 16.
    const int width = std::min(cardWidth, this->width() - 2 * cardMargin);
    QLayout* layout = m_card->layout();
    const int wanted = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalSizeHint().height();
    // Content taller than the sheet is capped, which keeps the top and bottom margins free as
    // well.
    const int height = std::min(wanted, this->height() - 2 * cardMargin);
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}
