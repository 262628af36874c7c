#pragma once

// CollectionViewCell: the base of every row widget of a CollectionView. A cell
// is created by the factory registered for its reuse identifier, configured by
// the list's cell provider, and recycled when its row leaves the screen:
// prepareForReuse() runs before it is handed out again, so a subclass resets
// there whatever a configuration may have left behind.
//
// Height: the list gives every cell its own width (the list's width less the
// side insets) and asks for the height through QWidget's height-for-width: a
// cell with a layout gets it from its layout (a word-wrapped QLabel inside a
// QVBoxLayout just works); a cell without one overrides hasHeightForWidth()
// and heightForWidth(), or is as tall as its sizeHint(). The list never makes a
// row lower than its minimum row height (44 by default). When a shown cell
// changes its own content (updateGeometry(), e.g. through a label's setText),
// the list measures it again on the next event-loop turn.
//
// Clicks that the cell does not consume (mouse events it ignores, as plain
// QWidgets and QLabels do) reach the list, which highlights the row while the
// button is down and reports the click as CollectionView::rowClicked.
// The list also tells the cell whether its row holds the keyboard selection
// (setSelected(); false again before the cell is reused).

#include <QString>
#include <QWidget>

class CollectionView;
class QPainter;

class CollectionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    // The identifier the cell was registered and dequeued under (set by the
    // list when the factory creates it).
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    // True while the mouse button is down on the cell's row (pressed look).
    bool isHighlighted() const { return m_highlighted; }

    // The keyboard selection is on the cell's row; set by the list. An
    // override that shows it calls this one, which stores it and repaints.
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // Called by the list just before a recycled cell is handed out again.
    virtual void prepareForReuse() {}

protected:
    // Called when isHighlighted() changes; the default only repaints.
    virtual void highlightChanged() { update(); }

    // The look of a plain list row, for a subclass's paintEvent: a rounded
    // tint while it is selected, pressed or under the mouse, else a hairline
    // along its bottom, `inset` in from both ends.
    void paintRowBackground(QPainter& painter, qreal cornerRadius, int inset) const;

private:
    friend class CollectionView;
    void setHighlighted(bool highlighted);

    QString m_reuseIdentifier;
    bool m_highlighted = false;
    bool m_selected = false;
};
