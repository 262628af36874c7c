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

#include "chat/DisplayMessage.h"
#include "platform/ui/CollectionView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class AssistantMessageCell;

class ChatMessagesView : public CollectionView {
    Q_OBJECT

public:
    static constexpr int estimatedMessageHeight = 100;
    static constexpr int messageSpacing = 8;
    static constexpr int minimumSideInset = 16;
    // Long lines are hard to read: a wider window widens the side insets.
    static constexpr int maximumColumnWidth = 820;

    // What the chat screen tells of the answer shown in a row.
    struct AnswerState {
        bool isFavorite = false;
        bool isThinking = false;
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
    // Shows the last bubble's new state and scrolls to it: in place while its
    // answer cell is on screen, otherwise by applying the change.
    void refreshLastMessage(bool animatedScroll);

    // The last row's answer cell while it is on screen, else null.
    AssistantMessageCell* visibleLastAnswerCell() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CollectionViewCell* cellForMessage(int row);
    QString requestTextAbove(int row) const;
    void updateSideInsets();
    void followTextScale();

    const std::vector<DisplayMessage>& m_messages;
    QPointer<QObject> m_cellDelegate;
    AnswerStateProvider m_answerState;
};
