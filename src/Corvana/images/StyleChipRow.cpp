/*
 * Shows the styles as a sideways scrolling row of chips and reports which one the user picks.
 * Clicks and arrow keys only emit itemSelected(); the marked chip changes when setStyles() is
 * called with the new list. The selection is kept in the cells themselves, so selectedIndex(), the
 * arrow keys and the focus ring all read it from there.
 */
#include "images/StyleChipRow.h"

#include "images/StyleCell.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {
// A wheel notch (120 eighths of a degree) moves the row this many steps.
constexpr int stepsPerNotch = 3;
constexpr int eighthsPerNotch = 120;
} // namespace

StyleChipRow::StyleChipRow(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QHBoxLayout(m_content)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setWidgetResizable(true);
    setFixedHeight(StyleCell::chipHeight);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // The stretch stays last and pushes the chips to the left when they do not fill the row.
    m_layout->addStretch();
    setWidget(m_content);
    // setWidget() turns the background fill on, so it has to be switched off afterwards.
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void StyleChipRow::setStyles(const std::vector<ImageStyle>& styles) {
    while (m_cells.size() < static_cast<qsizetype>(styles.size())) {
        auto* cell = new StyleCell(m_content);
        const int index = static_cast<int>(m_cells.size());
        // The captured index stays right because cells are added and removed at the end only.
        connect(cell, &StyleCell::tapped, this, [this, index] { emit itemSelected(index); });
        m_layout->insertWidget(index, cell);
        m_cells.append(cell);
    }
    // Deletion is deferred because this call may come from a signal of the very chip being
    // removed.
    while (m_cells.size() > static_cast<qsizetype>(styles.size()))
        m_cells.takeLast()->deleteLater();
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        m_cells[i]->configure(styles[i].name, styles[i].isSelected);
    showFocusRing();
    if (StyleCell* selected = cell(selectedIndex())) {
        // Lays the chips out at their new widths now, so that the scrolling below does not aim at
        // old positions.
        m_content->adjustSize();
        ensureWidgetVisible(selected, spacing, 0);
    }
}

int StyleChipRow::selectedIndex() const {
    const auto selected = std::find_if(m_cells.begin(), m_cells.end(),
                                       [](const StyleCell* cell) { return cell->isSelected(); });
    return selected == m_cells.end() ? -1 : static_cast<int>(selected - m_cells.begin());
}

int StyleChipRow::neighbourIndex(int direction) const {
    // From the last chip, Right gives the same index again; with nothing selected (-1), either
    // arrow gives 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    return std::clamp(selectedIndex() + direction, 0, std::max(count() - 1, 0));
}

void StyleChipRow::keyPressEvent(QKeyEvent* event) {
    const int direction = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (direction == 0 || event->modifiers() != Qt::NoModifier) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    const int target = neighbourIndex(direction);
    // At either end no signal is sent, but the key still counts as handled.
    if (target != selectedIndex())
        emit itemSelected(target);
    event->accept();
}

void StyleChipRow::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Whichever direction the wheel moved most moves the row sideways.
    const auto dominant = [](QPoint delta) {
        return std::abs(delta.y()) > std::abs(delta.x()) ? delta.y() : delta.x();
    };
    QScrollBar* bar = horizontalScrollBar();
    // Pixel distances, where the device reports them, are used as they are. Otherwise one notch at
    // a single step of 20 gives 120 * 3 * 20 / 120 = 60 pixels. Multiplying first keeps small
    // turns: 15 gives 7, where 15 / 120 would already be 0.
    const int distance =
        !pixels.isNull() ? dominant(pixels)
                         : dominant(angle) * stepsPerNotch * bar->singleStep() / eighthsPerNotch;
    const int before = bar->value();
    // A positive delta moves towards the start. The bar limits the value to its range, so an
    // unchanged value means there was nowhere to go.
    bar->setValue(before - distance);
    if (bar->value() == before)
        event->ignore(); // at the end: the page scrolls instead
    else
        event->accept();
}

void StyleChipRow::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    showFocusRing();
}

void StyleChipRow::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    showFocusRing();
}

void StyleChipRow::showFocusRing() {
    // Visits every cell, so the ring also leaves a chip that is no longer selected.
    for (StyleCell* cell : std::as_const(m_cells))
        cell->setFocusRing(hasFocus() && cell->isSelected());
}
