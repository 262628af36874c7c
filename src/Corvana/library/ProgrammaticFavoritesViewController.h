#pragma once

// ProgrammaticFavoritesViewController: the "Favorites" tab: every starred
// question with its answer, in the order they were starred, as cards that open
// the chat they came from. A favourite is removed by sliding its card open and
// pressing the delete button, through its menu (right click, menu key) or with
// the Delete key; the star on the chat's message stays. Up/Down/Enter move
// through the cards and open one. The screen owns no data: it reads the chat
// store's favourites on every request, follows the store's changes, and
// addresses favourites by index. Opening a chat is a request to the shell.

#include "platform/ui/ViewController.h"

#include <QString>

#include <cstdint>

class ChatStore;
class CollectionView;
class CollectionViewCell;
class FavoriteCell;
class QLabel;
class QMenu;
struct Favorite;

class ProgrammaticFavoritesViewController : public ViewController {
    Q_OBJECT

public:
    static inline const QString cellIdentifier = QStringLiteral("FavoriteCell");
    static constexpr int estimatedItemHeight = 120;
    static constexpr int itemSpacing = 12;
    static constexpr int itemInset = 16;
    // On a wide window the cards keep to a readable centred column.
    static constexpr int maximumContentWidth = 720;
    // An answer longer than this is cut to it and followed by "...".
    static constexpr int maximumResponseLength = 150;

    explicit ProgrammaticFavoritesViewController(ChatStore& store, QWidget* parent = nullptr);

    // Created on first use.
    CollectionView* collectionView();
    QWidget* emptyStateView();
    QWidget* emptyIconView();
    QLabel* emptyIcon();
    QLabel* emptyTitleLabel();
    QLabel* emptySubtitleLabel();

    // A card's texts: the question trimmed of blanks and line breaks at both
    // ends; the answer trimmed the same way and cut to its first 150
    // characters, followed by "...", when longer.
    static QString requestText(const Favorite& favorite);
    static QString responseText(const Favorite& favorite);

    // Opens the chat the favourite came from (the first chat with its chat
    // id), or tells that it was deleted.
    void openFavoriteChat(int index);
    // Removes the favourite, without asking, and saves the list.
    void removeFavorite(int index);
    // "Open Chat", then "Delete". The caller shows the menu; it deletes
    // itself when closed. Null for an index outside the list.
    QMenu* itemActionsMenu(int index);

signals:
    // The chat with that id is to be opened.
    void openChatRequested(std::int64_t chatId);

protected:
    void viewDidLoad() override;
    // Reloads the cards: favourites may have been starred meanwhile.
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadData();
    void placeContents();
    void showItemActions(int index, const QPoint& globalPosition);
    // The row a card shows now (rows move as favourites are removed), or -1.
    int rowOfCell(const FavoriteCell* cell) const;
    CollectionViewCell* configuredCell(CollectionView& list, int row);

    ChatStore& m_store;
    CollectionView* m_collectionView = nullptr;
    QWidget* m_emptyStateView = nullptr;
    QWidget* m_emptyIconView = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyTitleLabel = nullptr;
    QLabel* m_emptySubtitleLabel = nullptr;
};
