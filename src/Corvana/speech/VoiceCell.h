#pragma once

// VoiceCell: one voice of the voice picker, as a card: a round icon (a
// person, blue for a male voice and pink otherwise, on a pale disc of the
// same colour), the voice's name and gender, and a play button that asks for
// a preview. The voice in use wears a green check mark and a green frame.
// While its preview is fetched or plays, a spinning indicator takes the play
// button's place. The card lights up under the mouse and for the keyboard
// selection. The cell shows what it is given; the play button runs
// playAction, which the screen sets.

#include "platform/ui/CollectionViewCell.h"
#include "speech/Voice.h"

#include <QColor>
#include <QString>

#include <functional>

class ActivityIndicatorView;
class QLabel;
class QToolButton;

class VoiceCell : public CollectionViewCell {
    Q_OBJECT

public:
    static inline const QString cellIdentifier = QStringLiteral("VoiceCell");
    static constexpr int cornerRadius = 12;
    static constexpr int iconSize = 44;
    static constexpr int iconSymbolSize = 22;
    static constexpr int playButtonSize = 32;
    static constexpr int checkmarkSize = 24;
    static constexpr int selectedBorderWidth = 2;
    static constexpr int namePixelSize = 17;
    static constexpr int genderPixelSize = 14;
    // The opacity of the icon's disc.
    static constexpr qreal iconBackgroundOpacity = 0.15;

    // The name a voice is shown by: "en-US-" dropped wherever it appears,
    // dashes as spaces ("en-US-Wavenet-B" reads "Wavenet B", "de-DE-Neural2-C"
    // reads "de DE Neural2 C").
    static QString displayName(const QString& voiceName);

    explicit VoiceCell(QWidget* parent = nullptr);

    // Run by the play button; set by the screen for each row.
    std::function<void()> playAction;

    // Shows the voice; isSelected: it is the voice in use; isPlaying: its
    // preview is being fetched or played.
    void configure(const Voice& voice, bool isSelected, bool isPlaying);
    void setPlaying(bool isPlaying);

    bool isVoiceSelected() const { return m_isVoiceSelected; }
    bool isPlaying() const { return m_isPlaying; }
    // Blue for a male voice, pink otherwise.
    QColor iconTint() const { return m_iconTint; }

    QWidget* containerView() const { return m_containerView; }
    QWidget* voiceIconBackground() const;
    QLabel* voiceIconImage() const { return m_voiceIconImage; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* genderLabel() const { return m_genderLabel; }
    QToolButton* playButton() const { return m_playButton; }
    QLabel* checkmarkImage() const { return m_checkmarkImage; }
    ActivityIndicatorView* playingIndicator() const { return m_playingIndicator; }

    void playTapped();

    // Drops playAction; no check mark, no frame, the play button shown.
    void prepareForReuse() override;
    void setSelected(bool selected) override;

protected:
    void highlightChanged() override;

private:
    class Disc;

    void setVoiceSelected(bool isSelected);
    void updateIcon();

    bool m_isVoiceSelected = false;
    bool m_isPlaying = false;
    QColor m_iconTint;
    QWidget* m_containerView;
    Disc* m_voiceIconBackground;
    QLabel* m_voiceIconImage;
    QLabel* m_nameLabel;
    QLabel* m_genderLabel;
    QToolButton* m_playButton;
    QLabel* m_checkmarkImage;
    ActivityIndicatorView* m_playingIndicator;
};
