#pragma once

// ChatWindow: a window laid out as the chat screen is, for pictures of it: a
// navigation stack titled "Corvana" over the chat screen's list of message
// bubbles, showing bubbles in any state (streaming, starred) without a chat
// behind them.

#include "platform/ui/NavigationController.h"
#include "chat/ChatMessagesView.h"
#include "chat/DisplayMessage.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class ViewController;

struct ChatBubble {
    enum class Role { User, Assistant };

    Role role = Role::User;
    QString text;
    QList<QByteArray> pictures;
    bool isStreaming = false;
    bool isFavorite = false;
};

class ChatWindow {
public:
    // A shown window of the given size holding the bubbles.
    ChatWindow(QList<ChatBubble> bubbles, QSize size);

    NavigationController& window() const { return *m_window; }
    ViewController& screen() const { return *m_screen; }
    ChatMessagesView& list() const { return *m_list; }

    // The cell of a row, or null while the row has none or holds another kind.
    template <typename Cell> Cell* cell(int row) const {
        return qobject_cast<Cell*>(m_list->cellForRow(row));
    }

    // Makes the window as high as its bar and every row need, so that the
    // list shows all of them without scrolling. Let the list measure its rows
    // (run the event loop) first.
    void fitHeightToContent();

private:
    QList<ChatBubble> m_bubbles;
    std::vector<DisplayMessage> m_messages;
    ViewController* m_screen;
    ChatMessagesView* m_list;
    std::unique_ptr<NavigationController> m_window;
};
