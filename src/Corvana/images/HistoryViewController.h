#pragma once

// HistoryViewController: the "History" screen: the image history in two
// sections, "Generated Images" then "Analyzed Images", each newest first and
// each with its header even when empty. A row opens the entry's detail screen
// (a request to the shell). An entry is deleted by sliding its card open and
// pressing the delete button, through its menu (right click, menu key) or
// with the Delete key; "Clear All" in the bar asks, then empties the whole
// history. Both lists are read again every time the screen appears.
//
// Thumbnails are decoded off the main thread by the screen's ThumbnailLoader
// and reach the rows that still show their entry when they are ready.

#include "platform/ui/ViewController.h"
#include "storage/HistoryItem.h"

#include <QString>

#include <optional>
#include <vector>

class AlertController;
class CollectionView;
class CollectionViewCell;
class HistoryCell;
class HistoryManager;
class QMenu;
class ThumbnailLoader;

class HistoryViewController : public ViewController {
    Q_OBJECT

public:
    static inline const QString cellIdentifier = QStringLiteral("HistoryCell");
    static inline const QString headerIdentifier = QStringLiteral("HistorySectionHeaderCell");
    static constexpr int estimatedItemHeight = 120;
    static constexpr int itemSpacing = 8;
    static constexpr int itemInset = 16;
    // On a wide window the rows keep to a readable centred column.
    static constexpr int maximumContentWidth = 720;

    explicit HistoryViewController(HistoryManager& history, QWidget* parent = nullptr);

    const std::vector<HistoryItem>& generatedItems() const { return m_generatedItems; }
    const std::vector<HistoryItem>& analyzedItems() const { return m_analyzedItems; }

    // Created on first use.
    CollectionView* collectionView();
    ThumbnailLoader& thumbnailLoader() { return *m_thumbnailLoader; }

    // The list's rows: the header of section 0, its entries, the header of
    // section 1, its entries. The entry a row shows; none for a header.
    std::optional<HistoryItem> itemAt(int row) const;
    // The section title a row shows; none for an entry.
    std::optional<QString> headerAt(int row) const;

    // Reads both lists again and shows them.
    void reloadData();
    // Asks the shell for the entry's detail screen.
    void showDetail(int row);
    // Deletes the entry, picture and all, without asking.
    void deleteItem(int row);
    // The confirmation before everything goes ("Cancel", "Clear All").
    AlertController* clearAllTapped();
    // Deletes every entry and picture, without asking.
    void clearAll();
    // "Delete", for an entry's row; null for a header or a row outside the
    // list. The caller shows the menu; it deletes itself when closed.
    QMenu* itemActionsMenu(int row);

signals:
    void detailRequested(HistoryItem item);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CollectionViewCell* configuredCell(CollectionView& list, int row);
    void showThumbnail(const QString& imageUrl, const QImage& thumbnail);
    void showItemActions(int row, const QPoint& globalPosition);
    int rowOfCell(const HistoryCell* cell) const;
    int headerRowOfSection(int section) const;
    void placeContents();

    HistoryManager& m_history;
    std::vector<HistoryItem> m_generatedItems;
    std::vector<HistoryItem> m_analyzedItems;
    ThumbnailLoader* m_thumbnailLoader;
    CollectionView* m_collectionView = nullptr;
};
