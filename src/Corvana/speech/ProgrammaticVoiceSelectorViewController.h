#pragma once

// ProgrammaticVoiceSelectorViewController: the voice picker, a sheet over the
// settings. It lists the Text-to-Speech voices of one language (languageCode,
// set by the opener before the sheet is shown), fetched once when the screen
// loads: the voices whose first language code is exactly that code and whose
// name marks one of the service's voice families, sorted by name. Clicking a
// row (or Enter on the keyboard selection, moved with Up and Down) makes that
// voice the one answers are read in, and the sheet closes a moment later. The
// row's play button (or Space) plays a short greeting in that voice, one
// preview at a time: a new one stops the sound of the last. A preview whose
// audio has not come within the time-out ends with an alert; audio that comes
// after it still plays. Failures of the voice list and of playback are only
// logged.
//
// Without a Google key the voices come from the speech engine on this
// machine, whose names carry LocalSpeechEngine::voiceNameMarker in place of a
// family's marker; the list then takes those too.

#include "platform/ui/SheetViewController.h"
#include "speech/TextToSpeechRecognitionService.h"
#include "speech/TextToSpeechService.h"
#include "speech/Voice.h"

#include <QList>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ActivityIndicatorView;
class AppSettings;
class AudioPlayer;
class CollectionView;
class CollectionViewCell;
class QLabel;
class QToolButton;
class VoiceCell;

class ProgrammaticVoiceSelectorViewController : public SheetViewController {
    Q_OBJECT

public:
    static constexpr int headerPixelSize = 28;
    static constexpr int subtitlePixelSize = 15;
    static constexpr int closeButtonSize = 30;
    static constexpr int loadingIndicatorDiameter = 37;
    static constexpr int estimatedRowHeight = 70;
    static constexpr int rowSpacing = 8;
    // Around the rows: left, top, right, bottom.
    static constexpr QMargins sectionInsets{16, 0, 16, 20};
    static constexpr std::chrono::milliseconds defaultPlaybackTimeout{5000};
    // Between choosing a voice and the sheet closing.
    static constexpr std::chrono::milliseconds dismissDelay{300};

    // What the screen asks of the speech services.
    struct Speech {
        // The voice list of a language code.
        std::function<void(const QString& languageCode,
                           TextToSpeechService::ListVoicesCompletion completion)>
            listVoices;
        // A preview: the text spoken in the voice; the completion runs only
        // when audio comes.
        std::function<void(const QString& text, const Voice& voice,
                           TextToSpeechRecognitionService::AudioCompletion completion)>
            synthesizeSpeech;
        // The voices are those of the speech engine on this machine.
        bool localVoices = false;

        // A voice list client of its own on the build settings (made with
        // the screen) and the process's synthesiser; local voices without a
        // Google key.
        static Speech shared();
    };

    // The screen on the process's speech services and settings.
    explicit ProgrammaticVoiceSelectorViewController(QWidget* parent = nullptr);
    ProgrammaticVoiceSelectorViewController(Speech speech, AppSettings& settings,
                                            QWidget* parent = nullptr);
    ~ProgrammaticVoiceSelectorViewController() override;

    // The language of the listed voices; set before the screen is shown.
    QString languageCode = QStringLiteral("en-US");
    // How long a preview waits for its audio before the alert.
    std::chrono::milliseconds playbackTimeout = defaultPlaybackTimeout;

    // What a listed voice's name contains, one of them at least.
    static QStringList voiceNameMarkers(bool localVoices);
    // The voices of a response that the list shows, in its order.
    static QList<Voice> listedVoices(const ListVoicesResponse& response,
                                     const QString& languageCode, bool localVoices);
    // The greeting a preview speaks in a voice of that language: chosen by the
    // code's first two letters in any case, English when none matches.
    static QString voiceSampleText(const QString& languageCode);

    const QList<Voice>& voices() const { return m_voices; }
    // The row whose preview is being fetched or played.
    std::optional<int> playingIndex() const { return m_playingIndex; }
    // The player of the latest preview that came.
    AudioPlayer* avPlayer() const { return m_avPlayer.get(); }
    bool isPlaybackTimeoutPending() const { return m_playbackTimeoutWorkItem.isActive(); }

    // Created when the screen loads.
    CollectionView* collectionView() const { return m_collectionView; }
    QLabel* headerLabel() const { return m_headerLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    QToolButton* closeButton() const { return m_closeButton; }
    ActivityIndicatorView* loadingIndicator() const { return m_loadingIndicator; }
    // The row's cell while it has one.
    VoiceCell* cellForRow(int row) const;

    // A row chosen: its voice is stored as the voice in use and the sheet
    // closes after dismissDelay.
    void didSelectVoice(int row);
    // Plays the greeting in the row's voice.
    void previewVoice(int row);
    void closeTapped();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool cancelRequested() override;
    void focusFirstChild() override;
    void keyPressEvent(QKeyEvent* event) override;
    QColor sheetColor() const override;

private:
    void buildViews();
    void voicesLoaded(const std::optional<ListVoicesResponse>& response,
                      const std::optional<Failure>& error);
    void reloadData();
    CollectionViewCell* cellFor(int row);
    bool isVoiceInUse(const Voice& voice) const;
    void setRowPlaying(int row, bool playing);
    void clearPlayingState();
    void playbackTimedOut();
    void previewAudioArrived(const QByteArray& audio);
    void playbackFailed(const QString& description);
    // Closes the sheet with whatever is presented over it.
    void close();

    Speech m_speech;
    AppSettings& m_settings;
    QList<Voice> m_voices;
    std::unique_ptr<AudioPlayer> m_avPlayer;
    std::optional<int> m_playingIndex;
    // The pending preview time-out, and the row it was scheduled for.
    QTimer m_playbackTimeoutWorkItem;
    int m_timeoutRow = -1;
    CollectionView* m_collectionView = nullptr;
    QLabel* m_headerLabel = nullptr;
    QLabel* m_subtitleLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    ActivityIndicatorView* m_loadingIndicator = nullptr;
};
