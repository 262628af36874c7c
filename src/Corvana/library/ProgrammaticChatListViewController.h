#pragma once

// ProgrammaticChatListViewController: the "Chats" tab: every saved chat, the
// most recently updated first, with its title and how long ago it was last
// used; a button that starts a new chat; renaming and deleting through the
// row's menu (right click, menu key) or the Delete key; Up/Down/Enter move
// through the rows and open one. The list owns no chat data: it reads the chat
// store on every request, follows the store's changes, and names chats by id.
// Opening and starting chats are requests that the shell carries out.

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

    // The new-chat button asks for a new chat.
    void startNewChatTapped();
    // A click on a row: asks for its chat while the row still exists.
    void didSelectRow(int row);

    // The row's actions: "Delete", then "Rename". The caller shows the menu;
    // it deletes itself when closed.
    QMenu* rowActionsMenu(int row);
    // Asks before deleting the chat's pictures and the chat itself.
    void confirmDeletion(std::int64_t chatId);
    // Asks for a new title; blanks around it are dropped, an empty one ignored.
    void showRenameDialog(std::int64_t chatId);

    // The row of the keyboard selection, or -1; it follows its chat when the
    // rows move.
    int selectedRow() const;
    void setSelectedRow(int row);
    // Selects the row of that chat; none for an unknown chat or no id.
    void selectChat(std::optional<std::int64_t> chatId);

signals:
    // The chat with that id is to be opened.
    void openChatRequested(std::int64_t chatId);
    // A new chat is to be started.
    void newChatRequested();

protected:
    void viewDidLoad() override;
    // Reloads the rows and shows the empty state when there are no chats.
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The chat id a row shows, when the row exists.
    std::optional<std::int64_t> chatIdAt(int row) const;
    void reloadTable();
    void placeContents();
    void showRowActions(int row, const QPoint& globalPosition);

    ChatStore& m_store;
    QPushButton* m_newChatButton = nullptr;
    CollectionView* m_tableView = nullptr;
    QLabel* m_emptyStateLabel = nullptr;
};
