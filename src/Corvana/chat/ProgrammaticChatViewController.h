#pragma once

// ProgrammaticChatViewController: the chat screen. It shows one saved chat as
// a list of bubbles, starts each turn (a ChatTurn, which belongs to the store
// and goes on when the screen is closed) and shows the answer while it
// arrives, offers Retry for a question left without an answer, asks the last
// question again (Regenerate), lets a question be edited and sent in place of
// its exchange, and carries out the actions of the message cells, reading an
// answer aloud among them. The opener sets chatId (and optionally a starter
// text) before pushing it. The screen names its chat by id: once the chat is
// removed, the screen closes and writes nowhere.
//
// Pieces: ChatMessagesView (the list), ChatComposerView (text, pictures, send)
// and this controller, which holds the state and makes every decision.

#include "chat/ChatMessageCellDelegate.h"
#include "chat/ChatTurn.h"
#include "chat/DisplayMessage.h"
#include "clients/OpenAIStreamingService.h"
#include "platform/ui/ShareDialog.h"
#include "platform/ui/ViewController.h"
#include "speech/ReadAloud.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioPlayer;
class ChatComposerView;
class ChatMessagesView;
class ChatStore;
class QMenu;
class QTimer;
struct Chat;
struct ChatMessage;

class ProgrammaticChatViewController : public ViewController, public ChatMessageCellDelegate {
    Q_OBJECT
    Q_INTERFACES(ChatMessageCellDelegate)

public:
    static constexpr double uiUpdateThrottleInterval = 0.05; // seconds

    explicit ProgrammaticChatViewController(ChatStore& store, QWidget* parent = nullptr);
    ~ProgrammaticChatViewController() override;

    // Set by the opener before the screen is shown.
    std::int64_t chatId = 0;
    bool initiateStarter = false;
    QString starterText;
    // How each turn's streaming client reaches the backend; the build
    // settings' backend unless a test points it elsewhere.
    OpenAIStreamingService::Configuration streamingConfiguration =
        OpenAIStreamingService::Configuration::current();

    const std::vector<DisplayMessage>& messages() const { return m_messages; }
    // A turn runs while this screen follows one.
    bool requestIsRunning() const { return !m_turn.isNull(); }
    const QString& lastRequestText() const { return m_lastRequestText; }
    const std::vector<QImage>& selectedImages() const { return m_selectedImages; }
    // The turn this screen shows, while it runs.
    ChatTurn* turn() const { return m_turn; }

    // Created when the screen loads.
    ChatMessagesView* collectionView() const { return m_collectionView; }
    ChatComposerView* composerView() const { return m_composerView; }

    // One turn; ignored while a turn is running.
    void sendMessage(const QString& text, const std::vector<QImage>& pictures);
    // The composer's events.
    void sendButtonTapped();
    // The stop button or Escape while an answer arrives: what has arrived
    // is kept as the answer.
    void stopTapped();
    void attachImageTapped();
    // The picture picker's result: the pictures are appended to the selection.
    void imagePickerDidFinish(const std::vector<QImage>& pictures);
    void removeImageTapped(int position);

    // Sends the question of that row again: in place when it is the chat's
    // last message, otherwise as a new turn.
    void retry(int row);
    // Asks the chat's last question again in place of its answered exchange.
    void regenerate(int row);
    // Puts the question of that row, with its pictures, into the composer;
    // the next send replaces that exchange and drops the ones after it (after
    // a confirmation when there are any). What the composer held comes back
    // after that send or on cancel.
    void edit(int row);
    void cancelEditing();
    bool isEditing() const { return m_editing.has_value(); }

    // ChatMessageCellDelegate: each button's analytics event, then its action.
    void copyQuestion(const QString& messageText) override;
    void shareQuestion(const QString& messageText, QWidget* anchor) override;
    void retryQuestion(std::optional<int> row) override;
    void editQuestion(std::optional<int> row) override;
    void regenerateAnswer(std::optional<int> row) override;
    void starAnswer(std::optional<int> row, bool isFavorite) override;
    // A picture-only answer copies its first picture that decodes.
    void copyAnswer(const QString& responseText, const QList<QByteArray>& pictures) override;
    // Reads the answer aloud (its plain text: detection, voice, synthesis);
    // its audio replaces whatever was playing once it arrives, and that
    // answer's speak button becomes a stop button while it plays.
    void readAloud(const QString& responseText, std::optional<int> row) override;
    // Stops the sound; nothing else.
    void stopReadingAloud() override;
    void zoom(const QString& requestText, const QString& responseText) override;
    // An answer with pictures shares them (and its text unless it is blank).
    void shareAnswer(const QString& responseText, const QList<QByteArray>& pictures,
                     QWidget* anchor) override;
    void sendFollowUp(const QString& text) override;

    // The actions behind the buttons.
    // Puts text on the clipboard and confirms it with the "Copied" feedback.
    void copyText(const QString& text);
    void showCopiedFeedback();
    // Stars (or unstars) the stored message that a row shows.
    void setFavorite(int row, bool isFavorite);
    // What sharing an answer with pictures offers: every picture that decodes,
    // then the text unless it is blank.
    static QList<ShareItem> shareItems(const QList<QByteArray>& pictures, const QString& text);

    // The model button's text: the selected model's short title + " ▼".
    static QString modelTitle();

    // The player of the latest reading's audio; it stays after the sound
    // ends, until the next reading's audio replaces it.
    AudioPlayer* avPlayer() const { return m_avPlayer.get(); }
    // The row of the answer whose reading is heard now.
    std::optional<int> speakingRow() const;
    // The services readings use; the process's own unless a test sets them.
    void setReadAloudServices(const ReadAloud::Services& services);

    // Brings the stored message with that id into view, centred when it fits,
    // and flashes its bubbles; before the screen has appeared, as soon as it
    // has. Nothing happens for a message the chat does not show.
    void revealMessage(std::int64_t messageId);

signals:
    // The selected model changed (a menu choice, or the chat's own model).
    void modelChanged();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setUpNavigationBar();
    // Shows modelTitle() on the model item and announces the change.
    void updateModelTitle();
    void loadChat();
    // Adds the answer bubble and starts the answer to the chat's last message.
    void startTurn(const std::vector<QImage>& pictures);
    // Follows the turn: its reports redraw the answer bubble.
    void attach(ChatTurn* turn);
    void detachTurn();
    void turnReceivedText(const QString& text);
    void turnReceivedPicture();
    void turnCompleted(const QString& text);
    void turnFailed();
    // The question is marked unanswered, with Retry, and goes back into an
    // empty composer.
    void keepQuestionUnanswered();
    void updateWindowTitle();
    // Redraws the answer being received (at most once per throttle interval).
    void updateStreamingMessage();
    void stopPendingRedraw();
    // The turn is over: sending is possible again.
    void endTurn();
    // The chat was removed: nothing more is shown or sent, and the screen closes.
    void chatRemoved();
    // This screen's chat; null once it is gone from the store.
    const Chat* currentChat() const;
    bool lastBubbleIsAnswer() const;
    // The position in the chat of the stored message that a row shows.
    std::optional<std::size_t> storedMessagePosition(int row) const;
    bool isFavoriteRow(int row) const;
    // The row of the question of the stored message at that position.
    int questionRow(std::size_t position) const;
    std::vector<QImage> picturesOf(const ChatMessage& message) const;
    // Drops the stored messages from that position on and their bubbles.
    bool dropFrom(std::size_t position);
    // The edited question's replacement is about to be sent: drops the
    // edited exchange and those after it, asking first when there are later
    // ones. False when the send must wait for that answer.
    bool replaceEditedExchange();

    // The question being edited and what the composer held before.
    struct Editing {
        std::size_t position = 0;
        std::int64_t messageId = 0;
        QString draftText;
        std::vector<QImage> draftPictures;
        bool replacingConfirmed = false;
    };

    ChatStore& m_store;
    ChatMessagesView* m_collectionView = nullptr;
    ChatComposerView* m_composerView = nullptr;
    std::vector<DisplayMessage> m_messages;
    QString m_lastRequestText;
    std::vector<QImage> m_selectedImages;
    std::optional<Editing> m_editing;
    QPointer<ChatTurn> m_turn;
    QTimer* m_streamingUIUpdateTimer;
    QElapsedTimer m_lastUIUpdateTime;
    std::optional<QString> m_pendingStreamingText;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_modelMenu = nullptr;

    // Reading aloud: the audio arrived for the answer with that bubble id.
    void playReadAloudAudio(const QByteArray& audio, const QString& messageId);
    void playbackFailed(const QString& description);
    // Shows the stop button on that answer (none for an empty id).
    void setSpeakingMessage(const QString& messageId);

    std::unique_ptr<AudioPlayer> m_avPlayer;
    QString m_speakingMessageId;
    std::optional<ReadAloud::Services> m_readAloudServices;

    // The message revealMessage() is to show once the screen has appeared.
    void showMessageToReveal();
    std::optional<std::int64_t> m_messageToReveal;
    bool m_appeared = false;
};
