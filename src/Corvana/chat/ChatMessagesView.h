#pragma once

// ChatMessagesView: the bubbles of the chat screen as a list: one column of
// user and answer cells, a readable centred column on a wide window. The list
// reads the bubbles from the chat screen's array and asks the chat screen for
// what only the chat knows (the star of an answer, whether it comes from a
// thinking model); it keeps no chat data.
//
// A row's identifier is the bubble's id and version: a bubble changed in
// place (a new version) is a changed row. Bubbles change only at the end of
// the list (new bubbles, the answer being received, a removed answer), so
// applying a change rebuilds only the identifiers at the end: the cost of a
// streaming redraw does not grow with the length of the chat.
//
// The list follows its end while it is there: a user who scrolls up stays
// where they are, and a round button brings them back to the latest bubble.

#include "chat/DisplayMessage.h"
#include "platform/ui/CollectionView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class AssistantMessageCell;
class QToolButton;

class ChatMessagesView : public CollectionView {
    Q_OBJECT

public:
    static constexpr int estimatedMessageHeight = 100;
    static constexpr int messageSpacing = 8;
    static constexpr int minimumSideInset = 16;
    // Long lines are hard to read: a wider window widens the side insets.
    static constexpr int maximumColumnWidth = 820;
    static constexpr int jumpButtonSide = 36;
    static constexpr int jumpButtonSymbolSize = 18;
    static constexpr int jumpButtonMargin = 12;

    // What the chat screen tells of the answer shown in a row.
    struct AnswerState {
        bool isFavorite = false;
        bool isThinking = false;
        bool canRegenerate = false;
        bool isSpeaking = false;
    };
    using AnswerStateProvider = std::function<AnswerState(int row)>;

    // messages must outlive the view; cellDelegate (a ChatMessageCellDelegate)
    // receives the cells' actions.
    ChatMessagesView(const std::vector<DisplayMessage>& messages, QObject* cellDelegate,
                     AnswerStateProvider answerState, QWidget* parent = nullptr);

    static ItemIdentifier itemIdentifier(const DisplayMessage& message);

    // Shows the bubbles as a new list (every row identified again).
    void reloadMessages(bool animated);
    // Shows bubbles appended or removed at the end and a change of the last
    // bubble that was shown before.
    void applyMessageChanges(bool animated);
    // Shows the last bubble's new state, in place while its answer cell is
    // on screen, otherwise by applying the change, and follows the end.
    void refreshLastMessage(bool animatedScroll);

    // Scrolls to the end and follows it from then on: an answer that grows
    // keeps its end in view until the user scrolls away from the end.
    void scrollToEnd(bool animated);
    // Scrolls to the end only while the list follows it.
    void followEnd(bool animated);
    bool followsEnd() const { return m_followsEnd; }
    // Shown while the user is away from the end; brings them back.
    QToolButton* jumpToLatestButton() const { return m_jumpToLatestButton; }

    // The last row's answer cell while it is on screen, else null.
    AssistantMessageCell* visibleLastAnswerCell() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CollectionViewCell* cellForMessage(int row);
    QString requestTextAbove(int row) const;
    void updateSideInsets();
    void placeJumpToLatestButton();
    void followTextScale();

    const std::vector<DisplayMessage>& m_messages;
    QPointer<QObject> m_cellDelegate;
    AnswerStateProvider m_answerState;
    bool m_followsEnd = true;
    QToolButton* m_jumpToLatestButton;
};
