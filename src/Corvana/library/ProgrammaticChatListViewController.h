#pragma once

// ProgrammaticChatListViewController: the "Chats" tab: every saved chat, the
// most recently updated first, with its title and how long ago it was last
// used; a button that starts a new chat; renaming and deleting through the
// row's menu (right click, menu key) or the Delete key; Up/Down/Enter move
// through the rows and open one. The list owns no chat data: it reads the chat
// store's array on every request and addresses chats by their index in it.

#include "platform/ui/ViewController.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class ChatStore;
class CollectionView;
class QLabel;
class QMenu;
class QPushButton;

class ProgrammaticChatListViewController : public ViewController {
    Q_OBJECT

public:
    static inline const QString cellIdentifier = QStringLiteral("ChatCell");
    static constexpr int estimatedRowHeight = 70;
    // On a wide window the button and the rows keep to a centred column.
    static constexpr int maximumContentWidth = 720;

    explicit ProgrammaticChatListViewController(ChatStore& store, QWidget* parent = nullptr);

    // Created on first use.
    QPushButton* newChatButton();
    CollectionView* tableView();
    QLabel* emptyStateLabel();

    // Display order: row r shows the chat at index sortedChatIndices()[r].
    // Later last-updated time first (no time counts as the earliest), then
    // the greater chat id first.
    std::vector<std::size_t> sortedChatIndices() const;
    // Row texts: the display title, or "Chat #<row number>" when the chat has
    // none; the relative time of the last update, empty without one.
    QString rowTitle(int row) const;
    QString rowSubtitle(int row) const;

    // Reloads the rows and shows the empty state when there are no chats.
    // Public because the chat screen calls it on its list when it is left, so
    // that titles, times and order are current.
    void viewWillAppear(bool animated) override;

    // The new-chat button: selects the default model, appends a new chat
    // (saved only once it has a message) and opens it.
    void startNewChatTapped();
    // The one place a chat is opened; the index must be inside the chat array.
    void openChat(std::size_t chatIndex);
    // A click on a row: opens its chat while the row still exists.
    void didSelectRow(int row);

    // The row's actions: "Delete", then "Rename". The caller shows the menu;
    // it deletes itself when closed.
    QMenu* rowActionsMenu(int row);
    // Asks before deleting the chat's pictures and the chat itself.
    void confirmDeletion(std::size_t chatIndex);
    // Asks for a new title; blanks around it are dropped, an empty one ignored.
    void showRenameDialog(std::size_t chatIndex);

    // The row of the keyboard selection, or -1; it follows its chat when the
    // rows move.
    int selectedRow() const;
    void setSelectedRow(int row);

signals:
    // The chat screen for that chat index is wanted; whoever holds the
    // navigation stack pushes it.
    void chatScreenRequested(std::size_t chatIndex);
    // The current model changed: the tab container's model button shows its
    // short title.
    void modelChanged();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The current index of a chat, found by id: a dialog that was opened for a
    // chat acts on that chat even when the array changed meanwhile.
    std::optional<std::size_t> chatIndexForId(std::int64_t chatId) const;
    void reloadTable();
    void placeContents();
    void showRowActions(int row, const QPoint& globalPosition);

    ChatStore& m_store;
    QPushButton* m_newChatButton = nullptr;
    CollectionView* m_tableView = nullptr;
    QLabel* m_emptyStateLabel = nullptr;
};
