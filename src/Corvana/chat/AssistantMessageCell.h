#pragma once

// AssistantMessageCell: an answer in the chat list: a grey bubble at the
// leading edge with the pictures that came with the answer, then the answer's
// text (selectable, links clickable), or a typing or thinking indicator while
// the answer has not started yet; under a finished answer a row of actions:
// star, copy, read aloud, zoom, share and a menu of follow-up questions.
// While the answer is heard, its read-aloud button is a stop button. The
// cell shows what it is given and decides nothing: every action goes to the
// chat screen through ChatMessageCellDelegate.

#include "chat/MessageCell.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

class ActionButton;
class PictureView;
class QMenu;
class AnswerView;
class ThinkingIndicator;
class TypingIndicator;

class AssistantMessageCell : public MessageCell {
    Q_OBJECT

public:
    static inline const QString cellIdentifier = QStringLiteral("AssistantMessageCell");
    static constexpr int pictureCornerRadius = 12;
    // Pictures are at most the row's width less this wide...
    static constexpr int pictureWidthInset = 100;
    // ...and at most this high.
    static constexpr int maximumPictureHeight = 300;
    static constexpr int pictureSpacing = 8;
    static const QColor starTint;
    static const QColor lightBubbleColor;
    static const QColor darkBubbleColor;

    explicit AssistantMessageCell(QWidget* parent = nullptr);

    // Shows an answer: while streaming, its text plain (or, while there is
    // none yet, the typing indicator, or the thinking one for an answer of a
    // thinking model) and no actions; when finished, its text styled and the
    // actions.
    void configure(const QString& text, bool isStreaming, const QString& requestText,
                   bool isFavorite, const QList<QByteArray>& pictures, bool isThinking = false);

    QString requestText() const { return m_requestText; }
    QString responseText() const { return m_responseText; }
    bool isFavorite() const { return m_isFavorite; }
    const QList<QByteArray>& generatedImageDataArray() const { return m_generatedImageDataArray; }

    QWidget* generatedImagesStackView() const { return m_generatedImagesStackView; }
    QList<PictureView*> pictureViews() const { return m_pictureViews; }
    AnswerView* messageLabel() const { return m_messageLabel; }
    TypingIndicator* typingIndicator() const { return m_typingIndicator; }
    ThinkingIndicator* thinkingIndicator() const { return m_thinkingIndicator; }
    ActionButton* favoriteButton() const { return m_favoriteButton; }
    ActionButton* copyButton() const { return m_copyButton; }
    ActionButton* speakButton() const { return m_speakButton; }
    ActionButton* zoomButton() const { return m_zoomButton; }
    ActionButton* shareButton() const { return m_shareButton; }
    ActionButton* regenerateButton() const { return m_regenerateButton; }
    ActionButton* moreButton() const { return m_moreButton; }
    // Only the chat's last answer offers to be asked again.
    void setRegenerateShown(bool shown);
    // The answer is being read aloud: the speak button stops it.
    void setSpeaking(bool speaking);
    bool isSpeaking() const { return m_isSpeaking; }
    QMenu* moreMenu() const { return m_moreMenu; }

    // Stops and hides both indicators, clears the text, shows the actions,
    // turns the star off, forgets the pictures and shows the speak button.
    void prepareForReuse() override;

    // The size of an answer picture in a row of cellWidth: as wide as the row
    // allows, its height following the picture's proportions up to the
    // maximum height (then narrower, so the rounded corners hug the picture).
    static QSize pictureSize(QSize imageSize, int cellWidth);
    void favoriteTapped();
    void copyTapped();
    void speakTapped();
    void zoomTapped();
    void shareTapped();
    void moreDetailsTapped();
    void possibleQuestionsTapped();
    void generatedImageTapped(const QImage& image);
    // A link in the text: opened outside the app when it is a web page or an
    // e-mail address (see ExternalLink).
    void linkTapped(const QUrl& url);

protected:
    QList<BubbleItem> bubbleItems(int cellWidth, int maximumContentWidth) const override;
    void bubbleItemsPlaced(int cellWidth) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildPictureStrip();
    void showText();
    void showIndicatorWhileWaiting();
    void stopIndicators();
    void updateFavoriteButton();
    void updateSpeakButton();
    void updateBubbleColor();
    void followUp(const QString& prefix);

    QString m_requestText;
    QString m_responseText;
    bool m_isFavorite = false;
    bool m_isStreaming = false;
    bool m_isThinking = false;
    bool m_isSpeaking = false;
    QList<QByteArray> m_generatedImageDataArray;
    QWidget* m_generatedImagesStackView;
    QList<PictureView*> m_pictureViews;
    AnswerView* m_messageLabel;
    TypingIndicator* m_typingIndicator;
    ThinkingIndicator* m_thinkingIndicator;
    ActionButton* m_favoriteButton;
    ActionButton* m_copyButton;
    ActionButton* m_speakButton;
    ActionButton* m_zoomButton;
    ActionButton* m_shareButton;
    ActionButton* m_regenerateButton;
    ActionButton* m_moreButton;
    QMenu* m_moreMenu;
};
