#pragma once

// SiriViewController: the screen of the quick ask, laid out by the layout
// resource "Siri" / "SiriViewController". It explains the road (ask Corvana
// from anywhere with a keyboard shortcut, read the answer on a card, continue
// it as a chat) and offers "Add to Launcher", which presents the
// add-voice-shortcut sheet for the "Hey Corvana" shortcut. Once the launcher
// entry is installed (now or earlier, by the same command), the screen shows
// so, with the command to copy and how to bind a key to it.

#include "platform/intents/Shortcut.h"
#include "platform/ui/AddVoiceShortcutViewController.h"
#include "platform/ui/ViewController.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

class SiriViewController : public ViewController, public AddVoiceShortcutViewControllerDelegate {
    Q_OBJECT

public:
    // A new screen built from its layout resource; null (with a console line)
    // when the resource cannot be loaded.
    static SiriViewController* instantiate();

    // The shortcut the button offers: the chat intent without a message,
    // suggested as "Hey Corvana", running corvana-ask from beside this program
    // on this program's data directory.
    static Shortcut siriShortcut();

    QAbstractButton* addShortcutButton() const { return m_addShortcutButton; }
    QWidget* installedView() const { return m_installedView; }
    QLabel* installedLabel() const { return m_installedLabel; }
    QLineEdit* commandField() const { return m_commandField; }

    // The button's action: presents the sheet, animated, this screen its delegate.
    void addSiriShortcut();

    void addVoiceShortcutViewControllerDidFinish(AddVoiceShortcutViewController* controller,
                                                 const std::optional<VoiceShortcut>& voiceShortcut,
                                                 const std::optional<QString>& error) override;
    void
    addVoiceShortcutViewControllerDidCancel(AddVoiceShortcutViewController* controller) override;

protected:
    void viewDidLoad() override;

private:
    explicit SiriViewController(QWidget* content);
    void showInstalled(const QString& phrase, const QString& commandLine);
    void styleViews();

    QLabel* m_symbolLabel;
    QLabel* m_headlineLabel;
    QAbstractButton* m_addShortcutButton;
    QWidget* m_installedView;
    QLabel* m_installedLabel;
    QLineEdit* m_commandField;
    QAbstractButton* m_copyCommandButton;
};
