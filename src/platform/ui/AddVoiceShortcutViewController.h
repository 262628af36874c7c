#pragma once

// AddVoiceShortcutViewController: the sheet that adds a shortcut to the
// desktop, presented over the window on a dialog card. It shows the phrase,
// what will be installed (a launcher entry of that name running the
// shortcut's command, and its folder) and Cancel and Save. Save installs the
// launcher entry; either way the delegate hears how it ended and closes the
// sheet. Escape cancels, Enter saves.

#include "platform/intents/Shortcut.h"
#include "platform/ui/ViewController.h"

#include <QString>

#include <optional>

class AddVoiceShortcutViewController;
class QPushButton;

class AddVoiceShortcutViewControllerDelegate {
public:
    // Saved (voiceShortcut set) or failed (error set).
    virtual void
    addVoiceShortcutViewControllerDidFinish(AddVoiceShortcutViewController* controller,
                                            const std::optional<VoiceShortcut>& voiceShortcut,
                                            const std::optional<QString>& error) = 0;
    virtual void
    addVoiceShortcutViewControllerDidCancel(AddVoiceShortcutViewController* controller) = 0;

protected:
    ~AddVoiceShortcutViewControllerDelegate() = default;
};

class AddVoiceShortcutViewController : public ViewController {
    Q_OBJECT

public:
    explicit AddVoiceShortcutViewController(Shortcut shortcut, QWidget* parent = nullptr);

    const Shortcut& shortcut() const { return m_shortcut; }
    // Must outlive the sheet (the screen that presents it, which owns it).
    // Without a delegate the sheet closes itself.
    void setDelegate(AddVoiceShortcutViewControllerDelegate* delegate) { m_delegate = delegate; }

    QWidget* card() const { return m_card; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // As the buttons; only the first of them counts.
    void save();
    void cancel();

protected:
    bool cancelRequested() override;
    void focusFirstChild() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();

    Shortcut m_shortcut;
    AddVoiceShortcutViewControllerDelegate* m_delegate = nullptr;
    QWidget* m_card;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_ended = false;
};
