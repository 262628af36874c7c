/*
 * Shows the image history as one flat list of rows covering two sections, and turns taps, keys and
 * menus into requests or deletions. reloadData() copies both lists from the history manager and
 * hands the row identities to the collection view, which asks configuredCell() for its cells. Row
 * numbers are translated by headerRowOfSection() and itemAt(), so the order built in reloadData()
 * must agree with them. Deleting and clearing change the manager first and then reload. Thumbnails
 * come at once or later, matched to cells by image url.
 */
#include "images/HistoryViewController.h"

#include "images/HistoryCell.h"
#include "images/ThumbnailLoader.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Symbols.h"
#include "storage/HistoryManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace {

QString sectionTitle(int section) {
    return section == 0 ? Localizable::tr("Generated Images") : Localizable::tr("Analyzed Images");
}

// Thumbnails are sized in device pixels, rounded up so they are not short of the view: a ratio of
// 1.5 gives 120, and 1.33 gives 106.4, so 107. The loader gets this size once, in the constructor.
QSize thumbnailPixelSize() {
    const int side =
        static_cast<int>(std::ceil(HistoryCell::thumbnailSize * qApp->devicePixelRatio()));
    return {side, side};
}

} // namespace

HistoryViewController::HistoryViewController(HistoryManager& history, QWidget* parent)
    : ViewController(parent)
    , m_history(history)
    , m_thumbnailLoader(new ThumbnailLoader(thumbnailPixelSize(), this)) {
    setTitle(Localizable::tr("History"));
    setBackgroundRole(QPalette::Base);
    setRightBarButtonItems(
        {BarButtonItem{{}, Localizable::tr("Clear All"), {}, [this] { clearAllTapped(); }, {}}});
    connect(m_thumbnailLoader, &ThumbnailLoader::thumbnailReady, this,
            &HistoryViewController::showThumbnail);
}

// Widgets ----------------------------------------------------------------------

CollectionView* HistoryViewController::collectionView() {
    if (m_collectionView)
        return m_collectionView;
    m_collectionView = new CollectionView(this);
    m_collectionView->setObjectName(QStringLiteral("tableView"));
    m_collectionView->registerCell<HistoryCell>(cellIdentifier);
    m_collectionView->registerCell<HistorySectionHeaderCell>(headerIdentifier);
    m_collectionView->setEstimatedRowHeight(estimatedItemHeight);
    m_collectionView->setMinimumRowHeight(HistorySectionHeaderCell::headerHeight);
    m_collectionView->setSpacing(itemSpacing);
    // The row number alone decides between header and entry, so the identity passed along is
    // ignored.
    m_collectionView->setCellProvider([this](CollectionView& list, int row, const QString&) {
        return configuredCell(list, row);
    });
    // Headers have no entry and are therefore passed over for selection.
    m_collectionView->setRowSelectable([this](int row) { return itemAt(row).has_value(); });
    connect(m_collectionView, &CollectionView::rowActivated, this,
            &HistoryViewController::showDetail);
    connect(m_collectionView, &CollectionView::rowContextMenuRequested, this,
            &HistoryViewController::showItemActions);
    // Lets eventFilter() see the list's keys before the list does.
    m_collectionView->installEventFilter(this);
    return m_collectionView;
}

void HistoryViewController::viewDidLoad() {
    collectionView()->show();
    placeContents();
}

void HistoryViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    reloadData();
}

void HistoryViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    // placeContents() uses the list pointer directly, and a resize can come before the list is
    // made.
    if (isViewLoaded())
        placeContents();
}

void HistoryViewController::placeContents() {
    m_collectionView->setGeometry(rect());
    // The list covers the whole screen and only its insets narrow the rows. At a width of 1000
    // each side gets (1000 - 720) / 2 = 140; at 700 that would be -10, so the 16 of itemInset
    // applies.
    const int side = std::max(itemInset, (width() - maximumContentWidth) / 2);
    m_collectionView->setContentInsets(QMargins(side, itemInset, side, itemInset));
}

// Rows -------------------------------------------------------------------------

int HistoryViewController::headerRowOfSection(int section) const {
    // With 3 generated entries in rows 1 to 3, the second header is row 4; with none, it is row 1.
    return section == 0 ? 0 : static_cast<int>(m_generatedItems.size()) + 1;
}

// With 3 generated and 2 analysed entries, row 2 is generated entry 1, row 6 is analysed entry 6 -
// 4 - 1 = 1, and row 7 gives index 2, past the end, so nothing. Negative rows also give nothing.
// The result is a copy, so it outlives a reload of the lists.
std::optional<HistoryItem> HistoryViewController::itemAt(int row) const {
    const int analyzedHeader = headerRowOfSection(1);
    if (row > 0 && row < analyzedHeader)
        return m_generatedItems.at(static_cast<std::size_t>(row - 1));
    // At or before the second header the subtraction is negative and wraps to a huge unsigned
    // number, so the test of the row against the header below is needed as well.
    const auto analyzedIndex = static_cast<std::size_t>(row - analyzedHeader - 1);
    if (row > analyzedHeader && analyzedIndex < m_analyzedItems.size())
        return m_analyzedItems.at(analyzedIndex);
    return std::nullopt;
}

std::optional<QString> HistoryViewController::headerAt(int row) const {
    for (const int section : {0, 1}) {
        if (row == headerRowOfSection(section))
            return sectionTitle(section);
    }
    return std::nullopt;
}

// An entry's identity in the list is its id; the headers have their own.
void HistoryViewController::reloadData() {
    // Both vectors are replaced before apply(), since the cell provider reads them to fill the
    // rows.
    m_generatedItems = m_history.getGeneratedItems();
    m_analyzedItems = m_history.getAnalyzedItems();
    QList<QString> rows;
    rows.reserve(static_cast<qsizetype>(m_generatedItems.size() + m_analyzedItems.size() + 2));
    for (const auto* section : {&m_generatedItems, &m_analyzedItems}) {
        // The headers keep fixed identities, so they stay in place while entries come and go
        // around them.
        rows.append(QStringLiteral("section-%1").arg(section == &m_generatedItems ? 0 : 1));
        for (const HistoryItem& item : *section)
            rows.append(item.id);
    }
    // An entry never changes under its id: rows that stay keep their cells.
    collectionView()->apply(rows, false);
}

CollectionViewCell* HistoryViewController::configuredCell(CollectionView& list, int row) {
    if (const std::optional<QString> title = headerAt(row)) {
        auto* header =
            static_cast<HistorySectionHeaderCell*>(list.dequeueReusableCell(headerIdentifier));
        header->setTitle(*title);
        return header;
    }
    auto* cell = static_cast<HistoryCell*>(list.dequeueReusableCell(cellIdentifier));
    const std::optional<HistoryItem> item = itemAt(row);
    if (!item)
        return cell; // not reached: every other row is an entry's
    cell->configure(*item);
    // A card taken from the pool may have been left open by its last entry.
    cell->setShowingDelete(false, false);
    // When no thumbnail is returned now, the card stays grey until showThumbnail() delivers it.
    if (const std::optional<QImage> thumbnail =
            m_thumbnailLoader->thumbnail(item->imageUrl, m_history.imagePath(item->imageUrl)))
        cell->setThumbnail(*thumbnail);
    // The actions hold the cell and look its row up when used. A stored row number would go stale,
    // because cells that stay through a reload can move: deleting row 1 turns row 2 into row 1.
    cell->tapAction = [this, cell] {
        showDetail(rowOfCell(cell));
    };
    cell->deleteAction = [this, cell] {
        deleteItem(rowOfCell(cell));
    };
    return cell;
}

// Every cell the list holds, on screen or not; pooled cells show no entry.
void HistoryViewController::showThumbnail(const QString& imageUrl, const QImage& thumbnail) {
    if (!m_collectionView)
        return;
    // The search goes on after a match, as more than one entry may name the same picture.
    for (HistoryCell* cell : m_collectionView->viewport()->findChildren<HistoryCell*>()) {
        if (cell->imageUrl() == imageUrl)
            cell->setThumbnail(thumbnail);
    }
}

// Gives -1 for a cell that is in no visible row; itemAt() finds no entry there, so the action that
// asked does nothing.
int HistoryViewController::rowOfCell(const HistoryCell* cell) const {
    for (const int row : m_collectionView->visibleRows()) {
        if (m_collectionView->cellForRow(row) == cell)
            return row;
    }
    return -1;
}

// Actions ----------------------------------------------------------------------

void HistoryViewController::showDetail(int row) {
    if (const std::optional<HistoryItem> item = itemAt(row)) {
        // The selection is cleared before the request goes out, so the row is not still marked on
        // returning to the list. The item is a copy and does not depend on the list staying as it
        // is.
        collectionView()->setSelectedRow(-1);
        emit detailRequested(*item);
    }
}

// A header or a row out of range is ignored. The reload closes the gap, so row numbers held from
// before the call may afterwards mean another entry.
void HistoryViewController::deleteItem(int row) {
    if (const std::optional<HistoryItem> item = itemAt(row)) {
        m_history.deleteItem(*item);
        reloadData();
    }
}

// Returns as soon as the alert is presented; clearAll() runs later, and only from the destructive
// action.
AlertController* HistoryViewController::clearAllTapped() {
    auto* alert =
        new AlertController(Localizable::tr("Clear History"),
                            Localizable::tr("Are you sure you want to delete all history items?"));
    alert->addAction({Localizable::tr("Cancel"), AlertAction::Style::Cancel, {}, false, {}});
    alert->addAction({Localizable::tr("Clear All"),
                      AlertAction::Style::Destructive,
                      [this] { clearAll(); },
                      false,
                      {}});
    present(alert, true);
    return alert;
}

void HistoryViewController::clearAll() {
    m_history.clearHistory();
    reloadData();
}

QMenu* HistoryViewController::itemActionsMenu(int row) {
    if (!itemAt(row))
        return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(Symbols::icon(QStringLiteral("trash"), SystemColors::red()),
                    Localizable::tr("Delete"), this, [this, row] { deleteItem(row); });
    // Deleted once the event loop is back, after the chosen action has run.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    return menu;
}

void HistoryViewController::showItemActions(int row, const QPoint& globalPosition) {
    // Selecting first marks the entry that the menu will act on.
    collectionView()->setSelectedRow(row);
    if (QMenu* menu = itemActionsMenu(row))
        menu->popup(globalPosition);
}

// Up/Down/Enter are the list's own; Delete removes the selected entry and
// selects the one that takes its place (or the one before it at the end of a
// section), and the menu key opens its menu.
bool HistoryViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_collectionView)
        return ViewController::eventFilter(watched, event);
    // With no row selected there is nothing to delete or open a menu for, and the event goes on to
    // the list.
    const int row = m_collectionView->selectedRow();
    if (row < 0)
        return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteItem(row);
        // deleteItem() has reloaded the lists by now, so these tests see the new rows. With
        // entries in rows 1 and 2, deleting row 2 puts the next header there and row 1 is
        // selected. If the only entry of a section goes, both rows tested are headers or past the
        // end, and the selection is cleared.
        m_collectionView->setSelectedRow(itemAt(row) ? row : itemAt(row - 1) ? row - 1 : -1);
        return true;
    }
    // Only the keyboard's request is handled here; the mouse's arrives through
    // rowContextMenuRequested with its own position.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // A key press has no useful pointer position, so the menu opens 16 in from the row's left
        // edge, at half its height.
        const QRect rect = m_collectionView->rowRect(row);
        showItemActions(row, m_collectionView->viewport()->mapToGlobal(
                                 rect.topLeft() + QPoint(itemInset, rect.height() / 2)));
        return true;
    }
    // Leaves the other events, the arrow keys among them, to the list.
    return false;
}
