#pragma once

// CollectionView: a virtualised one-column list of reusable cells, fed with
// snapshots of item identifiers (a diffable data source).
//
// Data: the caller owns its data and hands the list the ordered identifiers of
// its rows with apply(); the list asks the cell provider for a configured cell
// when a row comes on screen. An identifier is the caller's stable identity of
// a row ("message-12", a chat id): a row whose identifier is unchanged keeps
// its cell and its measured height across apply() without the provider being
// called again; a row whose content changed under the same identifier is
// refreshed with reconfigureItems() (so is a cell that shows its row number
// when rows move: the provider only runs when a row gets a cell). Identifiers
// should be unique; a repeated identifier still gets a row of its own (the
// n-th occurrence matches the n-th occurrence of the previous snapshot), and
// indexOf() finds the first.
//
// Cells: only the rows on screen, plus a margin of `overscan` pixels above and
// below, have a cell. Cells of rows that leave that band go back to a pool per
// reuse identifier (hidden, out of the layout) and come out of it again through
// dequeueReusableCell(), after prepareForReuse(). The number of widgets is
// bounded by what fits on screen, not by the row count (the pool keeps at most
// maximumPooledCells per identifier). The list owns every cell (they are
// children of the viewport); the provider must return the cell it dequeued.
// The vertical scroll bar is shown exactly while the content overflows, and
// the list switches it itself so that the width never changes behind its back.
//
// Heights: a cell is as wide as the viewport less the side insets and as tall
// as its height for that width (see CollectionViewCell), never lower than
// minimumRowHeight(). Measured heights are cached per (row identifier, width);
// a row that was never measured at the current width counts with its last
// measured height, or with estimatedRowHeight() when it has never been
// measured, until it comes on screen. When a measurement changes the height of
// a row above the first visible row, the scroll position moves by the same
// amount, so that what the user is looking at does not jump. Row positions are
// kept in a prefix-sum tree: changing one row's height costs O(log n) plus the
// repositioning of the cells on screen.
//
// Animation: apply(items, true) fades in the inserted rows that are on screen
// (insertionFadeMilliseconds); everything else, and apply(items, false), takes
// effect at once. Animated scrolls ease out over scrollAnimationMilliseconds
// and land exactly on their target even when rows are measured on the way.
//
// Input: wheel and touchpad scrolling is smooth (rows that scroll under the
// mouse get and lose the mouse as if it had moved); PageUp/PageDown, Up/Down and
// Home/End scroll when the list has the focus; scrolledByUser() is emitted for
// every scroll the user starts (wheel, keys, scroll bar). A click
// on a cell that the cell does not consume is reported as rowClicked().
//
// Selection: a list that wants a keyboard selection says which rows can carry
// it with setRowSelectable() (`[](int) { return true; }` for every row; false
// for e.g. section headers). From then on Up/Down move the selection to the
// next selectable row in that direction (the first arrow selects the first
// selectable row) instead of scrolling, and Enter/Return emits rowActivated()
// for the selected row. The selection belongs to the row's identity: it
// follows its identifier through apply() and ends (-1) when that row is
// removed or can no longer be selected. Selecting a row scrolls only as far
// as needed to show it whole. The row's cell is told with setSelected().
//
// Main thread only, like every widget.

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/FenwickTree.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

class CollectionView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using ItemIdentifier = QString;
    // Creates a new, unconfigured cell of one reuse identifier.
    using CellFactory = std::function<std::unique_ptr<CollectionViewCell>()>;
    // Dequeues a cell with dequeueReusableCell() and configures it for `row`.
    using CellProvider =
        std::function<CollectionViewCell*(CollectionView&, int row, const ItemIdentifier&)>;

    // Where scrollToItem() puts the row: its top `contentInsets().top()` below
    // the top of the viewport, or its bottom `contentInsets().bottom()` above
    // the bottom (so the first and last rows show their insets too).
    enum class ScrollPosition { Top, Bottom };

    static constexpr int defaultInset = 16;
    static constexpr int defaultSpacing = 8;
    static constexpr int defaultMinimumRowHeight = 44;
    static constexpr int defaultEstimatedRowHeight = 100;
    static constexpr int overscan = 120;
    static constexpr int insertionFadeMilliseconds = 200;
    static constexpr int scrollAnimationMilliseconds = 250;
    static constexpr int wheelAnimationMilliseconds = 120;
    // Pooled cells kept per reuse identifier; further returned cells are deleted.
    static constexpr int maximumPooledCells = 24;

    explicit CollectionView(QWidget* parent = nullptr);

    // Cells ----------------------------------------------------------------
    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    template <typename Cell> void registerCell(const QString& reuseIdentifier) {
        registerCell(reuseIdentifier, [] { return std::make_unique<Cell>(); });
    }
    // A pooled cell of that identifier (after prepareForReuse()) or a new one
    // from its factory; null when nothing is registered under it. While
    // reconfigureItems() runs the provider for a row, this returns that row's
    // own cell unchanged (no prepareForReuse()) when the identifiers match.
    CollectionViewCell* dequeueReusableCell(const QString& reuseIdentifier);
    void setCellProvider(CellProvider provider);

    // Data -----------------------------------------------------------------
    // Makes `items` the rows of the list (see the header comment for what is
    // kept and what is rebuilt). The content offset stays as it was, limited
    // to the new content height.
    void apply(QList<ItemIdentifier> items, bool animated);
    // Runs the provider again for these items: in place, on the same cell, for
    // rows that have one (then measured again, and only the rows that follow
    // move); rows without a cell just forget their measured height.
    void reconfigureItems(const QList<ItemIdentifier>& items);
    const QList<ItemIdentifier>& items() const { return m_items; }
    int rowCount() const { return static_cast<int>(m_items.size()); }
    // The first row with this identifier, or -1.
    int indexOf(const ItemIdentifier& identifier) const;

    // Selection ------------------------------------------------------------
    // Which rows can be selected; without a rule (the default, or an empty
    // function) none can, and Up/Down scroll.
    void setRowSelectable(std::function<bool(int row)> selectable);
    // The selected row, or -1.
    int selectedRow() const;
    // Selects the row and scrolls it into view; -1, or a row that cannot be
    // selected, clears the selection.
    void setSelectedRow(int row);

    // Layout ---------------------------------------------------------------
    QMargins contentInsets() const { return m_insets; }
    void setContentInsets(QMargins insets);
    int spacing() const { return m_spacing; }
    void setSpacing(int spacing);
    int minimumRowHeight() const { return m_minimumRowHeight; }
    void setMinimumRowHeight(int height);
    int estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(int height);
    // Measures again every row that has a cell (no provider calls) and lays
    // the list out; for cells changed directly by their owner.
    void invalidateLayout();

    // Geometry and scrolling -----------------------------------------------
    // The row's cell while it has one (on screen or within the overscan), else null.
    CollectionViewCell* cellForRow(int row) const;
    // Rows that intersect the viewport, in order.
    QList<int> visibleRows() const;
    // A row's rectangle in viewport coordinates (estimated while unmeasured).
    QRect rowRect(int row) const;
    // The row under a viewport y coordinate, or -1 (insets, spacing, no row).
    int rowAt(int viewportY) const;
    int contentHeight() const;
    // The content y shown at the top of the viewport.
    int contentOffset() const { return m_offset; }
    // Measures the rows needed to land exactly at the target.
    void scrollToItem(int row, bool animated, ScrollPosition position = ScrollPosition::Top);
    // The last row ends at the bottom of the viewport (its inset below it).
    void scrollToLastItem(bool animated);
    // Whether the list shows its end, or a scroll on its way lands there.
    bool isScrolledToEnd() const;

signals:
    // A left click on a row that its cell did not consume.
    void rowClicked(int row);
    // Enter or Return while a row is selected.
    void rowActivated(int row);
    // A context-menu request (right click, menu key) on a row.
    void rowContextMenuRequested(int row, const QPoint& globalPosition);
    // The user started scrolling (wheel, keys, scroll bar).
    void scrolledByUser();
    // The rows were placed again: the offset or the content height may have changed.
    void laidOut();

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A row's identity: its identifier and which occurrence of it it is.
    struct RowKey {
        ItemIdentifier identifier;
        int occurrence = 0;
        friend bool operator==(const RowKey&, const RowKey&) = default;
        friend size_t qHash(const RowKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.identifier, key.occurrence);
        }
    };
    struct Row {
        RowKey key;
        int height = 0;
        int measuredWidth = -1; // the width `height` was measured at; -1: not valid now
        bool estimated = true;  // never measured: `height` is the estimated row height
    };

    // Layout passes
    void layoutRows();
    bool materializeBand();
    void recycleCellsOutside(int firstRow, int lastRow);
    void positionCells();
    void updateScrollBar();
    int cellWidth() const;
    int rowTop(int row) const;
    int firstRowEndingAfter(int contentY) const;
    int maximumOffset() const;
    void setOffset(int offset);
    void updateHover();

    // Rows and heights
    void rebuildExtents();
    void configureRow(int row);
    bool measureRow(int row);
    void setRowHeight(int row, int height);

    // Cells
    void recycleCell(CollectionViewCell* cell);
    void fadeIn(CollectionViewCell* cell);
    void setHighlightedRow(int row);

    // Selection
    bool isSelectable(int row) const;
    void setSelectedKey(std::optional<RowKey> key);
    void moveSelection(int step);
    void scrollToShow(int row);

    // Scrolling
    int targetOffset(int row, ScrollPosition position) const;
    void scrollToTarget(const std::function<int()>& target, bool animated, int milliseconds);
    void stopScrollAnimation();
    std::function<int()> anchoredTarget(int contentY) const;
    void scrollByUser(int delta, bool animated);

    QList<ItemIdentifier> m_items;
    QList<Row> m_rows;
    QHash<RowKey, int> m_rowIndex;
    FenwickTree m_extents; // height + spacing of every row

    CellProvider m_cellProvider;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<CollectionViewCell*>> m_pool;
    QHash<RowKey, CollectionViewCell*> m_cells;
    CollectionViewCell* m_reconfiguringCell = nullptr;

    QMargins m_insets{defaultInset, defaultInset, defaultInset, defaultInset};
    int m_spacing = defaultSpacing;
    int m_minimumRowHeight = defaultMinimumRowHeight;
    int m_estimatedRowHeight = defaultEstimatedRowHeight;

    int m_offset = 0;
    bool m_inLayout = false;
    bool m_relayoutRequested = false;
    bool m_syncingScrollBar = false;

    QVariantAnimation* m_scrollAnimation = nullptr;
    int m_scrollAnimationStart = 0;
    std::function<int()> m_scrollAnimationTarget;

    std::function<bool(int)> m_rowSelectable;
    std::optional<RowKey> m_selectedKey;

    int m_pressedRow = -1;
    QPoint m_pressPosition;
    QPointer<CollectionViewCell> m_highlightedCell;
};
