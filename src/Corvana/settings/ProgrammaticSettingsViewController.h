#pragma once

// ProgrammaticSettingsViewController: the settings screen, a grouped table
// built in code with four sections: the voice used for reading answers aloud
// (gender, speed, voice), the model new chats start with, general entries (the
// PIN lock, support, sharing, the legal documents) and the Siri shortcut
// screen. Every row is reached with a click or with Up/Down and Enter. The
// table is rebuilt whenever the screen is about to appear and after every
// change, so the lock row and the default model always show the stored state.
//
// Screens owned by other parts of the app are asked for with signals (the PIN
// screen, the voice selection, the Siri shortcut screen); the legal documents
// are presented from here.

#include "platform/ui/ViewController.h"
#include "settings/UserDocumentViewController.h"
#include "shared/AIModel.h"

#include <QList>
#include <QString>

class AppSettings;
class CollectionView;
class DefaultsStore;
class QLabel;
class QSlider;
class SegmentedControl;

class ProgrammaticSettingsViewController : public ViewController {
    Q_OBJECT

public:
    enum class Row {
        VoiceHeader,
        VoiceGender,
        VoiceSpeed,
        ResetVoiceSpeed,
        SelectVoice,
        AIHeader,
        DefaultModel,
        GeneralHeader,
        AccessSecurity,
        Support,
        ShareApp,
        ShareWithFamily,
        PrivacyPolicy,
        TermsOfUse,
        ShortcutsHeader,
        SiriShortcuts,
    };

    // The slider works in hundredths of the speaking rate.
    static constexpr int speedSliderScale = 100;
    // On a wide window the groups keep to a readable centred column.
    static constexpr int maximumContentWidth = 640;

    // The screen on the process's speech settings and defaults store.
    explicit ProgrammaticSettingsViewController(QWidget* parent = nullptr);
    ProgrammaticSettingsViewController(AppSettings& settings, DefaultsStore& defaults,
                                       QWidget* parent = nullptr);

    // The rows of the table, in order.
    static const QList<Row>& rows();
    // The row's title (for a header, the header text) and detail text as shown now.
    QString rowTitle(Row row) const;
    QString rowDetail(Row row) const;

    // Created on first use.
    CollectionView* tableView();
    SegmentedControl* voiceGenderSegmentedControl();
    QSlider* voiceSpeedSlider();
    QLabel* voiceSpeedLabel();

    // Rebuilds every row from the stored state.
    void reloadData();

    // Table actions.
    void genderValueChanged(int segment);
    void voiceSpeedSliderValueChanged(int hundredths);
    void didSelectRow(Row row);

    // Called by the PIN screen's owner once the user chose a new PIN, and once
    // the user confirmed the current one to turn the lock off: store the
    // change, show it in the table and dismiss the PIN screen presented over
    // this one.
    void enablePasscodeLock(const QString& pin);
    void disablePasscodeLock();

signals:
    // The PIN screen: verify mode when the lock is on, create mode when off.
    void passcodeScreenRequested(bool lockEnabled);
    // The voice selection, offering voices of this locale first.
    void voiceSelectionRequested(const QString& languageCode);
    void siriShortcutsRequested();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void activateRow(int index);
    void updateVoiceSpeedLabel();
    void resetVoiceSpeed();
    void showDefaultModelSheet();
    void supportSelected();
    void shareAppSelected();
    void shareWithFamilySelected();
    void presentDocument(UserDocumentViewController::DocumentType type);
    void passcodeLockChanged();
    void placeContents();

    AppSettings& m_settings;
    DefaultsStore& m_defaults;
    CollectionView* m_tableView = nullptr;
    SegmentedControl* m_voiceGenderSegmentedControl = nullptr;
    QSlider* m_voiceSpeedSlider = nullptr;
    QLabel* m_voiceSpeedLabel = nullptr;
};
