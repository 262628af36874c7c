#pragma once

// ChatWindow: a window laid out as the chat screen is, for pictures of it: a
// navigation stack titled "Corvana" over the list of message bubbles (16-pixel
// insets, 8 pixels between rows), each cell configured as the chat screen
// configures it, the answer's request text being the user bubble above it.

#include "CollectionView.h"
#include "NavigationController.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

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
    CollectionView& list() const { return *m_list; }

    // The cell of a row, or null while the row has none or holds another kind.
    template <typename Cell> Cell* cell(int row) const {
        return qobject_cast<Cell*>(m_list->cellForRow(row));
    }

    // Makes the window as high as its bar and every row need, so that the
    // list shows all of them without scrolling. Let the list measure its rows
    // (run the event loop) first.
    void fitHeightToContent();

private:
    CollectionViewCell* provideCell(CollectionView& list, int row) const;

    QList<ChatBubble> m_bubbles;
    ViewController* m_screen;
    CollectionView* m_list;
    std::unique_ptr<NavigationController> m_window;
};
