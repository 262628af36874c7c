#pragma once

// ChatWindow: a window laid out as the chat screen is, for pictures of it: a
// navigation stack titled "Corvana" over the chat screen's list of message
// bubbles, showing the chat screen's own bubbles in any state (streaming,
// starred) without a chat behind them.

#include "chat/ChatMessagesView.h"
#include "chat/DisplayMessage.h"
#include "platform/ui/NavigationController.h"

#include <QSet>
#include <QSize>

#include <memory>
#include <vector>

class ViewController;

class ChatWindow {
public:
    // A shown window of the given size holding the bubbles, the answers of
    // the starred rows with a filled star; waiting answers show the thinking
    // indicator when `thinking`.
    ChatWindow(std::vector<DisplayMessage> messages, QSize size, QSet<int> starredRows = {},
               bool thinking = false);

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
    std::vector<DisplayMessage> m_messages;
    QSet<int> m_starredRows;
    bool m_thinking;
    ViewController* m_screen;
    ChatMessagesView* m_list;
    std::unique_ptr<NavigationController> m_window;
};
