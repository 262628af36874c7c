/*
 * Shows a vertical list of rows with differing heights while holding cells just for those near the
 * viewport. apply() turns items into rows; layoutRows() then asks the provider for the cells of
 * the band around the viewport, measures them, adjusts the scroll bar and places them. Rows not
 * measured yet count with an estimated height, so offsets and scroll targets are corrected as real
 * heights arrive. m_rows, m_rowIndex and m_extents describe the same list and must change
 * together, and each key in m_cells must be in m_rowIndex. m_offset holds the scroll position, and
 * the scroll bar is made to follow it.
 */
#include "platform/ui/CollectionView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// Pixels per wheel line and per arrow key.
constexpr int lineStep = 30;
// Bounds on the passes that settle measurements, scroll bar and target; each
// pass only measures rows that were not measured before, so they settle fast.
constexpr int maximumLayoutPasses = 4;
constexpr int maximumBandPasses = 8;
constexpr int maximumLandingPasses = 8;

// Cells whose height depends on their width are asked for it at that width; for the others the
// size hint is enough.
int preferredHeight(const CollectionViewCell& cell, int width) {
    return cell.hasHeightForWidth() ? cell.heightForWidth(width) : cell.sizeHint().height();
}

} // namespace

CollectionView::CollectionView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_scrollAnimation(new QVariantAnimation(this)) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(lineStep);
    // actionTriggered() comes from the user working the bar, not from setValue(), so the updates
    // made by updateScrollBar() are not reported as scrolling by the user.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        stopScrollAnimation();
        emit scrolledByUser();
    });

    m_scrollAnimation->setStartValue(0.0);
    m_scrollAnimation->setEndValue(1.0);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // The animation runs from 0 to 1 instead of between offsets, and the target is asked for again
    // at each step because measuring rows can move it. From 100 towards 300, an eased progress of
    // 0.5 gives 200; had the target moved to 340, it gives 220.
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& progress) {
                const int target = m_scrollAnimationTarget();
                setOffset(m_scrollAnimationStart +
                          qRound((target - m_scrollAnimationStart) * progress.toDouble()));
            });
    // finished() is emitted when the animation reaches its end, not when stop() cuts it short, so
    // an interrupted scroll does not jump to its old target. The last step without animation
    // settles the exact position.
    connect(m_scrollAnimation, &QVariantAnimation::finished, this, [this] {
        // A copy, since scrollToTarget() takes a reference and a slot that starts another scroll
        // meanwhile would replace the member behind it.
        const std::function<int()> target = m_scrollAnimationTarget;
        scrollToTarget(target, false, 0);
    });
}

// Cells ----------------------------------------------------------------------

void CollectionView::registerCell(const QString& reuseIdentifier, CellFactory factory) {
    // Registering an identifier again replaces its factory; cells made by the earlier one stay in
    // use.
    m_factories.insert(reuseIdentifier, std::move(factory));
}

// Meant to be called by the cell provider. Tries the cell being reconfigured, then the pool, then
// the factory, and returns null if the identifier is not registered or the factory makes nothing.
CollectionViewCell* CollectionView::dequeueReusableCell(const QString& reuseIdentifier) {
    // Inside reconfigureItems() the row's present cell is handed back, without prepareForReuse(),
    // so that it is updated in place. The exchange gives it out once; a second request gets
    // another cell.
    if (m_reconfiguringCell && m_reconfiguringCell->reuseIdentifier() == reuseIdentifier)
        return std::exchange(m_reconfiguringCell, nullptr);

    const auto pool = m_pool.find(reuseIdentifier);
    if (pool != m_pool.end() && !pool->isEmpty()) {
        CollectionViewCell* cell = pool->takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_factories.constFind(reuseIdentifier);
    if (factory == m_factories.cend())
        return nullptr;
    std::unique_ptr<CollectionViewCell> cell = (*factory)();
    if (!cell)
        return nullptr;
    // Decides which pool recycleCell() puts the cell into later.
    cell->m_reuseIdentifier = reuseIdentifier;
    // Stays hidden until positionCells() has given it a place, so that it does not show up at a
    // default position first.
    cell->hide();
    cell->setParent(viewport());
    return cell.release(); // owned by the viewport from here on
}

void CollectionView::setCellProvider(CellProvider provider) {
    m_cellProvider = std::move(provider);
}

// Resets what the view itself set on the cell and pools it. The caller has to remove the cell from
// m_cells, or the row would go on using a pooled cell.
void CollectionView::recycleCell(CollectionViewCell* cell) {
    cell->hide();
    cell->setGraphicsEffect(nullptr); // ends an insertion fade
    cell->setHighlighted(false);
    cell->setSelected(false);
    QList<CollectionViewCell*>& pool = m_pool[cell->reuseIdentifier()];
    if (pool.size() < maximumPooledCells)
        pool.append(cell);
    else
        cell->deleteLater(); // it may be the sender of what made the list shrink
}

void CollectionView::fadeIn(CollectionViewCell* cell) {
    auto* effect = new QGraphicsOpacityEffect(cell);
    effect->setOpacity(0.0);
    cell->setGraphicsEffect(effect); // the cell owns the effect, the effect the animation
    auto* fade = new QVariantAnimation(effect);
    fade->setDuration(insertionFadeMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& opacity) { effect->setOpacity(opacity.toDouble()); });
    // Removing the effect deletes the animation, so it waits until finished() has returned.
    connect(fade, &QVariantAnimation::finished, cell, [cell, effect = QPointer(effect)] {
        QMetaObject::invokeMethod(
            cell,
            [cell, effect] {
                // This runs an event loop turn later, when the cell may have been recycled and may
                // carry the effect of a new fade, which must stay.
                if (effect && cell->graphicsEffect() == effect)
                    cell->setGraphicsEffect(nullptr);
            },
            Qt::QueuedConnection);
    });
    fade->start();
}

// Highlights the row's cell and ends the previous highlight. Passing -1, or a row without a cell,
// just ends it.
void CollectionView::setHighlightedRow(int row) {
    CollectionViewCell* cell = cellForRow(row);
    if (m_highlightedCell == cell)
        return;
    if (m_highlightedCell)
        m_highlightedCell->setHighlighted(false);
    m_highlightedCell = cell;
    if (cell)
        cell->setHighlighted(true);
}

// Data -----------------------------------------------------------------------

void CollectionView::apply(QList<ItemIdentifier> items, bool animated) {
    // The pressed row is an index into the old list and could mean another item in the new one, so
    // a press in progress is dropped.
    m_pressedRow = -1;
    setHighlightedRow(-1);

    // The old rows are kept by key, so that items which stay in the list bring their measured
    // heights along and are not measured anew.
    QHash<RowKey, Row> previous;
    previous.reserve(m_rows.size());
    for (const Row& row : std::as_const(m_rows))
        previous.insert(row.key, row);

    m_items = std::move(items);
    m_rows.clear();
    m_rows.reserve(m_items.size());
    m_rowIndex.clear();
    m_rowIndex.reserve(m_items.size());
    QHash<ItemIdentifier, int> occurrences;
    QSet<RowKey> inserted;
    for (const ItemIdentifier& identifier : std::as_const(m_items)) {
        // The occurrence number tells equal identifiers apart: the items A, B, A get the keys (A,
        // 0), (B, 0), (A, 1).
        const RowKey key{identifier, occurrences[identifier]++};
        const auto kept = previous.constFind(key);
        if (kept == previous.cend() && animated)
            inserted.insert(key);
        // Taken before the append, so the current size is the index the row is about to get.
        m_rowIndex.insert(key, static_cast<int>(m_rows.size()));
        m_rows.append(kept != previous.cend() ? *kept : Row{key, m_estimatedRowHeight});
    }

    // Cells of removed rows go back to the pool. Those of remaining rows stay as they are, without
    // a call to the provider; changed content needs reconfigureItems().
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (m_rowIndex.contains(it.key())) {
            ++it;
            continue;
        }
        recycleCell(it.value());
        it = m_cells.erase(it);
    }
    // Checked before the layout, which configures the new rows' cells.
    if (m_selectedKey && !isSelectable(selectedRow()))
        setSelectedKey(std::nullopt);
    // The layout reads row positions from m_extents, so these have to match m_rows first.
    rebuildExtents();
    layoutRows();

    // Only new rows that received a cell in this layout fade in; those further away appear plainly
    // when they are scrolled to.
    if (inserted.isEmpty() || !isVisible())
        return;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (inserted.contains(it.key()))
            fadeIn(it.value());
    }
}

void CollectionView::reconfigureItems(const QList<ItemIdentifier>& items) {
    for (const ItemIdentifier& identifier : items) {
        // Visits each occurrence of the identifier. apply() numbers them without gaps from 0, so
        // the first missing key ends the search.
        for (RowKey key{identifier, 0};; ++key.occurrence) {
            const int row = m_rowIndex.value(key, -1);
            if (row < 0)
                break;
            // Marks the height as out of date. A row without a cell is measured once the band
            // reaches it; until then its old height stands.
            m_rows[row].measuredWidth = -1;
            CollectionViewCell* cell = m_cells.value(key);
            if (!cell)
                continue;
            // Offers the present cell to dequeueReusableCell() for the length of the provider
            // call. It is cleared afterwards in case the provider did not take it.
            m_reconfiguringCell = cell;
            CollectionViewCell* configured =
                m_cellProvider ? m_cellProvider(*this, row, identifier) : nullptr;
            m_reconfiguringCell = nullptr;
            if (configured != cell) { // the provider chose another kind of cell
                recycleCell(cell);
                m_cells.remove(key);
                if (configured)
                    m_cells.insert(key, configured);
            }
            // The cell may be a new one, so its selected state is set again from the key.
            if (configured)
                configured->setSelected(m_selectedKey == key);
            measureRow(row);
        }
    }
    layoutRows();
}

// For an identifier that occurs more than once this is its first row; -1 if it is not in the list.
int CollectionView::indexOf(const ItemIdentifier& identifier) const {
    return m_rowIndex.value(RowKey{identifier, 0}, -1);
}

void CollectionView::rebuildExtents() {
    QList<int> extents;
    extents.reserve(m_rows.size());
    // Each extent includes the spacing after its row, the last one too; contentHeight() takes that
    // last spacing off again.
    for (const Row& row : std::as_const(m_rows))
        extents.append(row.height + m_spacing);
    m_extents.assign(extents);
}

// Selection --------------------------------------------------------------------

void CollectionView::setRowSelectable(std::function<bool(int row)> selectable) {
    // Without a predicate no row is selectable, and the arrow keys scroll instead. A selection
    // that the new predicate rejects is cleared.
    m_rowSelectable = std::move(selectable);
    if (m_selectedKey && !isSelectable(selectedRow()))
        setSelectedKey(std::nullopt);
}

// The selection is stored as a key, so it follows its item when apply() moves it to another row.
int CollectionView::selectedRow() const {
    return m_selectedKey ? m_rowIndex.value(*m_selectedKey, -1) : -1;
}

// A row that is out of range or not selectable, -1 included, clears the selection.
void CollectionView::setSelectedRow(int row) {
    if (!isSelectable(row)) {
        setSelectedKey(std::nullopt);
        return;
    }
    setSelectedKey(m_rows.at(row).key);
    scrollToShow(row);
}

bool CollectionView::isSelectable(int row) const {
    // The range and the presence of the predicate are tested first, so it is not called with an
    // invalid row or while empty.
    return row >= 0 && row < rowCount() && m_rowSelectable && m_rowSelectable(row);
}

// Either row may be without a cell just now; configureRow() sets the selected state when the cell
// is made.
void CollectionView::setSelectedKey(std::optional<RowKey> key) {
    if (key == m_selectedKey)
        return;
    if (m_selectedKey) {
        if (CollectionViewCell* cell = m_cells.value(*m_selectedKey))
            cell->setSelected(false);
    }
    m_selectedKey = std::move(key);
    if (m_selectedKey) {
        if (CollectionViewCell* cell = m_cells.value(*m_selectedKey))
            cell->setSelected(true);
    }
}

// The next selectable row in the step's direction; without a selection, the
// first selectable row. At either end the selection stays where it is.
void CollectionView::moveSelection(int step) {
    const int current = selectedRow();
    // Without a selection the search runs downwards from row 0 even for Up. With a header in row 0
    // that cannot be selected, either key picks row 1; Up from there finds nothing and leaves the
    // selection on row 1.
    const int direction = current < 0 ? 1 : step;
    for (int row = current < 0 ? 0 : current + step; row >= 0 && row < rowCount();
         row += direction) {
        if (isSelectable(row)) {
            setSelectedRow(row);
            return;
        }
    }
    // Nothing further to select: the current row is brought back into view in case the user had
    // scrolled away from it.
    if (current >= 0)
        scrollToShow(current);
}

// A row above the viewport, or taller than it, comes in at the top; one below
// it at the bottom; a row already shown whole does not move.
void CollectionView::scrollToShow(int row) {
    // QRect's bottom is the last pixel inside. In a viewport 400 high, a row of 40 at 360 has its
    // bottom at 399 and is shown whole; at 361 it reaches 400 and is scrolled.
    const QRect rect = rowRect(row);
    const int height = viewport()->height();
    if (rect.top() < 0 || rect.height() > height)
        scrollToItem(row, true, ScrollPosition::Top);
    else if (rect.bottom() >= height)
        scrollToItem(row, true, ScrollPosition::Bottom);
}

// Rows and heights -----------------------------------------------------------

void CollectionView::configureRow(int row) {
    const RowKey& key = m_rows.at(row).key;
    // A row keeps its cell while it stays in the band, so scrolling does not call the provider
    // again for it. A null result is not remembered, and the provider is asked again on the next
    // pass.
    if (m_cells.contains(key) || !m_cellProvider)
        return;
    if (CollectionViewCell* cell = m_cellProvider(*this, row, key.identifier)) {
        cell->setSelected(m_selectedKey == key);
        m_cells.insert(key, cell);
    }
}

// Measures the row unless that was already done at the present width; a measuredWidth of -1 forces
// it. Returns whether the height changed, which tells materializeBand() that rows below have
// moved.
bool CollectionView::measureRow(int row) {
    const int width = cellWidth();
    if (m_rows.at(row).measuredWidth == width)
        return false;
    const CollectionViewCell* cell = m_cells.value(m_rows.at(row).key);
    // A row whose provider gave no cell stays an empty row of the minimum height.
    const int height = std::max(m_minimumRowHeight, cell ? preferredHeight(*cell, width) : 0);
    const bool changed = height != m_rows.at(row).height;
    setRowHeight(row, height);
    m_rows[row].measuredWidth = width;
    // From now on setEstimatedRowHeight() leaves this row's height alone.
    m_rows[row].estimated = false;
    return changed;
}

void CollectionView::setRowHeight(int row, int height) {
    const int delta = height - m_rows.at(row).height;
    if (delta == 0)
        return;
    // A row that ends above the first visible row moves everything the user
    // sees; the offset follows so that the visible rows stay where they are.
    if (row < firstRowEndingAfter(m_offset)) {
        // If a row above grows from 50 to 80, an offset of 500 becomes 530. The start of a running
        // scroll shifts by the same 30, or its next step would jump.
        m_offset += delta;
        m_scrollAnimationStart += delta;
    }
    // Stored after the test above, which has to see the old extents to tell whether the row lay
    // above the visible ones.
    m_rows[row].height = height;
    m_extents.set(row, height + m_spacing);
}

// Layout settings --------------------------------------------------------------

void CollectionView::setContentInsets(QMargins insets) {
    // Rows need no marking here: different side insets change cellWidth(), and measureRow()
    // notices that the width differs.
    m_insets = insets;
    layoutRows();
}

void CollectionView::setSpacing(int spacing) {
    m_spacing = spacing;
    // The extents contain the spacing. The heights themselves stay valid, so nothing is measured
    // again for this.
    rebuildExtents();
    layoutRows();
}

void CollectionView::setMinimumRowHeight(int height) {
    m_minimumRowHeight = height;
    // The stored heights were raised to the old minimum, so all rows are marked; each is measured
    // again when it is in the band.
    for (Row& row : m_rows)
        row.measuredWidth = -1;
    layoutRows();
}

void CollectionView::setEstimatedRowHeight(int height) {
    m_estimatedRowHeight = height;
    for (Row& row : m_rows) {
        // A measured height, even one taken at another width, is kept as the better guess.
        if (row.estimated)
            row.height = height;
    }
    rebuildExtents();
    layoutRows();
}

void CollectionView::invalidateLayout() {
    // Covers the rows that have a cell at the moment; the others keep the height last found for
    // them.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        m_rows[m_rowIndex.value(it.key())].measuredWidth = -1;
    layoutRows();
}

// Layout passes ----------------------------------------------------------------

void CollectionView::layoutRows() {
    if (m_inLayout) { // e.g. the scroll bar appeared and narrowed the viewport
        m_relayoutRequested = true;
        return;
    }
    const QScopedValueRollback inLayout(m_inLayout, true);
    // Showing or hiding the scroll bar resizes the viewport, which calls layoutRows() again
    // through resizeEvent(). That nested call just notes the request, and another pass measures at
    // the new width.
    for (int pass = 0; pass < maximumLayoutPasses; ++pass) {
        m_relayoutRequested = false;
        // The loop has no body because materializeBand() does the work; it repeats until no height
        // changes any more.
        for (int band = 0; band < maximumBandPasses && materializeBand(); ++band) {
        }
        updateScrollBar();
        if (!m_relayoutRequested)
            break;
    }
    positionCells();
    emit laidOut();
}

// Gives every row in the band around the viewport a configured, measured cell
// and recycles the others. True when a height changed, which moves the band.
bool CollectionView::materializeBand() {
    // Removed rows or heights smaller than estimated can leave the offset beyond the end.
    m_offset = std::clamp(m_offset, 0, maximumOffset());
    const int bandTop = m_offset - overscan;
    const int bandBottom = m_offset + viewport()->height() + overscan;
    const int first = firstRowEndingAfter(bandTop);
    // Starts one before `first`, so the band is empty when there are no rows.
    int last = first - 1;
    while (last + 1 < rowCount() && rowTop(last + 1) < bandBottom)
        ++last;

    // Recycled before new rows are configured, so that the cells leaving on one side can serve the
    // rows arriving on the other.
    recycleCellsOutside(first, last);
    bool changed = false;
    for (int row = first; row <= last; ++row) {
        configureRow(row);
        // measureRow() stands first, since a short-circuit would skip the remaining rows once one
        // height had changed.
        changed = measureRow(row) || changed;
    }
    return changed;
}

void CollectionView::recycleCellsOutside(int firstRow, int lastRow) {
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const int row = m_rowIndex.value(it.key());
        if (row >= firstRow && row <= lastRow) {
            ++it;
            continue;
        }
        // The pressed row has been scrolled out of the band, so releasing the button must no
        // longer count as a click on it.
        if (m_highlightedCell == it.value())
            m_pressedRow = -1;
        recycleCell(it.value());
        it = m_cells.erase(it);
    }
}

void CollectionView::positionCells() {
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        CollectionViewCell* cell = it.value();
        // Geometry comes before show(), so that a recycled cell does not flash where it was last
        // used.
        cell->setGeometry(rowRect(m_rowIndex.value(it.key())));
        if (cell->isHidden())
            cell->show();
    }
}

void CollectionView::updateScrollBar() {
    // Changing the bar's value calls scrollContentsBy(), which would take it for the user's
    // scrolling and stop a running animation; the flag makes it return early.
    const QScopedValueRollback syncing(m_syncingScrollBar, true);
    // The bar is shown here, at once, rather than by the scroll area a turn
    // later: a bar that appears afterwards would narrow the rows just measured
    // and move a target already reached. Narrower rows are taller, so a bar
    // that was needed stays needed: this cannot flip back and forth.
    const Qt::ScrollBarPolicy policy =
        maximumOffset() > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy); // resizes the viewport: see layoutRows()
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The range is set before the value, because setValue() clamps to the range in force.
    bar->setRange(0, maximumOffset());
    bar->setValue(m_offset);
}

int CollectionView::cellWidth() const {
    // At least 1, so that wide insets in a narrow viewport do not yield a zero or negative width
    // to measure with.
    return std::max(1, viewport()->width() - m_insets.left() - m_insets.right());
}

int CollectionView::rowTop(int row) const {
    // In content coordinates. With a top inset of 10, spacing of 8 and rows of 40 and 60, row 2
    // starts at 10 + 48 + 68 = 126.
    return m_insets.top() + m_extents.prefixSum(row);
}

// The first row whose extent (height and the spacing after it) ends below
// contentY; rowCount() when there is none.
int CollectionView::firstRowEndingAfter(int contentY) const {
    return m_extents.indexAt(contentY - m_insets.top());
}

int CollectionView::contentHeight() const {
    // Rows of 40 and 60 with a spacing of 8 total 116 in the extents, but end at 108, as nothing
    // follows the last one.
    const int rows = m_rows.isEmpty() ? 0 : m_extents.total() - m_spacing;
    return m_insets.top() + rows + m_insets.bottom();
}

int CollectionView::maximumOffset() const {
    return std::max(0, contentHeight() - viewport()->height());
}

// The offset may be out of range here; the layout clamps it. Hover is updated last, when the cells
// are in their new places.
void CollectionView::setOffset(int offset) {
    const bool moved = offset != m_offset;
    m_offset = offset;
    layoutRows();
    if (moved)
        updateHover();
}

// Rows that scroll under a mouse that stays put change places without the
// mouse moving, and the window system says nothing: the row that left would
// keep its hover look and the one arriving would lack it. The window is told
// of a move to where the mouse is, so that each widget hears that the mouse
// entered or left it.
void CollectionView::updateHover() {
    QWindow* handle = window()->windowHandle();
    // Skipped without a native window, with the mouse elsewhere, or with a button held down, when
    // a made-up move would interfere with the press.
    if (!handle || !viewport()->underMouse() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPointF global = QCursor::pos(screen());
    QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(global), global, Qt::NoButton,
                     Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(handle, &move);
}

// Geometry -------------------------------------------------------------------

CollectionViewCell* CollectionView::cellForRow(int row) const {
    // Also null for a valid row outside the band, which has no cell.
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_cells.value(m_rows.at(row).key);
}

QList<int> CollectionView::visibleRows() const {
    QList<int> rows;
    const int bottom = m_offset + viewport()->height();
    for (int row = firstRowEndingAfter(m_offset); row < rowCount(); ++row) {
        const int top = rowTop(row);
        if (top >= bottom)
            break;
        // The search counts the spacing as part of the row before it, so a row of which just the
        // spacing is still in view is left out here.
        if (top + m_rows.at(row).height > m_offset)
            rows.append(row);
    }
    return rows;
}

QRect CollectionView::rowRect(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    // In viewport coordinates, so a row scrolled past the top has a negative y.
    return QRect(m_insets.left(), rowTop(row) - m_offset, cellWidth(), m_rows.at(row).height);
}

// Gives -1 above the first row, below the last and in the spacing between. With rows of 40, a
// spacing of 8, no insets and offset 0, y = 39 is row 0, 44 is no row and 48 is row 1.
int CollectionView::rowAt(int viewportY) const {
    const int contentY = viewportY + m_offset;
    if (contentY < m_insets.top())
        return -1;
    const int row = firstRowEndingAfter(contentY);
    if (row >= rowCount() || contentY >= rowTop(row) + m_rows.at(row).height)
        return -1;
    return row;
}

// Scrolling --------------------------------------------------------------------

int CollectionView::targetOffset(int row, ScrollPosition position) const {
    // Top leaves the top inset above the row and Bottom the bottom inset below it, so row 0 lands
    // at offset 0 and the last row at maximumOffset(). The clamp covers rows too near an end to
    // reach the wanted edge.
    const int top = rowTop(row);
    const int offset = position == ScrollPosition::Top
                           ? top - m_insets.top()
                           : top + m_rows.at(row).height + m_insets.bottom() - viewport()->height();
    return std::clamp(offset, 0, maximumOffset());
}

void CollectionView::scrollToItem(int row, bool animated, ScrollPosition position) {
    if (row < 0 || row >= rowCount())
        return;
    // The target follows the row by identity, through measurements and snapshots.
    scrollToTarget(
        [this, key = m_rows.at(row).key, position] {
            const int current = m_rowIndex.value(key, -1);
            return current < 0 ? m_offset : targetOffset(current, position);
        },
        animated, scrollAnimationMilliseconds);
}

void CollectionView::scrollToLastItem(bool animated) {
    // The end is worked out anew whenever the target is asked for, so the scroll reaches it even
    // if the content grows on the way.
    scrollToTarget([this] { return maximumOffset(); }, animated, scrollAnimationMilliseconds);
}

bool CollectionView::isScrolledToEnd() const {
    // A pixel of rounding must not count as having left the end.
    constexpr int tolerance = 2;
    const bool running = m_scrollAnimation->state() == QAbstractAnimation::Running;
    // A running scroll is judged by where it is heading, so a list on its way to the end already
    // counts as being there.
    return (running ? m_scrollAnimationTarget() : m_offset) >= maximumOffset() - tolerance;
}

void CollectionView::scrollToTarget(const std::function<int()>& target, bool animated,
                                    int milliseconds) {
    stopScrollAnimation();
    if (animated && isVisible()) {
        // Target and start are set before start(), which can already emit a value that uses them.
        m_scrollAnimationTarget = target;
        m_scrollAnimationStart = m_offset;
        m_scrollAnimation->setDuration(milliseconds);
        m_scrollAnimation->start();
        return;
    }
    // Landing measures the rows around the target, which can move the target.
    for (int pass = 0; pass < maximumLandingPasses; ++pass) {
        const int wanted = std::clamp(target(), 0, maximumOffset());
        // The first pass runs even if the offset already matches, so the rows there are laid out
        // at least once; later passes stop as soon as the target stays put.
        if (pass > 0 && wanted == m_offset)
            break;
        setOffset(wanted);
    }
}

void CollectionView::stopScrollAnimation() {
    m_scrollAnimation->stop();
}

// A target that stays on the same content while rows above it are measured.
std::function<int()> CollectionView::anchoredTarget(int contentY) const {
    const int row = firstRowEndingAfter(contentY);
    if (row >= rowCount())
        return [this] {
            return maximumOffset();
        };
    // For contentY 530 in a row that starts at 500, `within` is 30. If a row above then grows by
    // 20, the target becomes 550 and shows the same spot.
    return [this, key = m_rows.at(row).key, within = contentY - rowTop(row)] {
        const int current = m_rowIndex.value(key, -1);
        return current < 0 ? m_offset : rowTop(current) + within;
    };
}

void CollectionView::scrollByUser(int delta, bool animated) {
    emit scrolledByUser();
    const bool running = m_scrollAnimation->state() == QAbstractAnimation::Running;
    // Steps add up on a running scroll: with a target of 90 still ahead, another 90 aims at 180
    // instead of at 90 from wherever the animation has got to.
    const int base = running ? m_scrollAnimationTarget() : m_offset;
    // Clamped at once, so that steps beyond an end do not pile up and delay the way back.
    const int target = std::clamp(base + delta, 0, maximumOffset());
    scrollToTarget(anchoredTarget(target), animated, wheelAnimationMilliseconds);
}

// Events -----------------------------------------------------------------------

bool CollectionView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) { // a shown cell changed its size hint
        invalidateLayout();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CollectionView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width makes measureRow() measure the band's rows again. During updateScrollBar() this
    // call just requests another pass.
    layoutRows();
}

void CollectionView::scrollContentsBy(int, int) {
    // Changes made by updateScrollBar() already match m_offset; what goes on from here is the user
    // moving the bar.
    if (m_syncingScrollBar)
        return;
    stopScrollAnimation();
    setOffset(verticalScrollBar()->value());
}

void CollectionView::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    // One wheel notch is 120 units; with 3 lines per notch that makes 120 * 3 * 30 / 120 = 90
    // pixels. Multiplying first keeps small angles: 15 units give 11 pixels, where 15 / 120 would
    // round to 0. Turning the wheel up is positive and lowers the offset, hence the minus signs.
    const QPoint angle = event->angleDelta();
    if (pixels.y() == 0 && angle.y() == 0) {
        // No vertical movement, as in sideways scrolling: the event is left to the parent.
        event->ignore();
        return;
    }
    if (pixels.y() != 0) // a touchpad reports small, already smooth steps
        scrollByUser(-pixels.y(), false);
    else
        scrollByUser(-angle.y() * QApplication::wheelScrollLines() * lineStep / 120, true);
    event->accept();
}

void CollectionView::keyPressEvent(QKeyEvent* event) {
    // A page keeps one line of overlap, 370 pixels in a viewport 400 high, and is at least one
    // line in a very low one.
    const int page = std::max(lineStep, viewport()->height() - lineStep);
    switch (event->key()) {
    case Qt::Key_PageDown:
        scrollByUser(page, true);
        break;
    case Qt::Key_PageUp:
        scrollByUser(-page, true);
        break;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // With a predicate set the arrows move the selection; otherwise they scroll by a line.
        if (m_rowSelectable)
            moveSelection(step);
        else
            scrollByUser(step * lineStep, true);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a selected row Enter is passed to the base class instead of being taken here.
        if (selectedRow() < 0) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        emit rowActivated(selectedRow());
        break;
    case Qt::Key_Home:
        emit scrolledByUser();
        scrollToTarget([] { return 0; }, true, scrollAnimationMilliseconds);
        break;
    case Qt::Key_End:
        emit scrolledByUser();
        scrollToLastItem(true);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CollectionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_pressPosition = event->position().toPoint();
    // May be -1 between rows, in which case nothing is highlighted and the release emits no click.
    m_pressedRow = rowAt(m_pressPosition.y());
    setHighlightedRow(m_pressedRow);
    event->accept();
}

void CollectionView::mouseMoveEvent(QMouseEvent* event) {
    // Moving as far as a drag would need gives up the click for good: returning to the row before
    // the release does not restore it.
    if (m_pressedRow >= 0 && (event->position().toPoint() - m_pressPosition).manhattanLength() >=
                                 QApplication::startDragDistance()) {
        m_pressedRow = -1;
        setHighlightedRow(-1);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CollectionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Cleared before rowClicked() is emitted, so a slot that calls apply() or opens a dialog finds
    // no press pending.
    const int row = std::exchange(m_pressedRow, -1);
    setHighlightedRow(-1);
    event->accept();
    // Press and release must hit the same row. The index can be compared because apply() drops the
    // press when the rows change.
    if (row >= 0 && rowAt(event->position().toPoint().y()) == row)
        emit rowClicked(row);
}

void CollectionView::contextMenuEvent(QContextMenuEvent* event) {
    const int row = rowAt(event->pos().y());
    if (row < 0) {
        // Between or beside the rows' heights the event is left to the parent, which may have a
        // menu of its own.
        event->ignore();
        return;
    }
    emit rowContextMenuRequested(row, event->globalPos());
    event->accept();
}
