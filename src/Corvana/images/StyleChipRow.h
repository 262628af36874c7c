#pragma once

// StyleChipRow: the horizontal row of style chips, one selected. It scrolls
// sideways under the mouse wheel (a vertical wheel moves it too, and passes
// on to the page once the row is at its end) and with the Left and Right
// arrow keys, which ask to select the neighbouring chip. The row itself never
// changes the selection: it reports the chip asked for with itemSelected()
// and shows the styles it is given.

#include "images/ImageStyle.h"

#include <QList>
#include <QScrollArea>

#include <vector>

class QHBoxLayout;
class StyleCell;

class StyleChipRow : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int spacing = 8;

    explicit StyleChipRow(QWidget* parent = nullptr);

    // Shows the styles (a chip each, in order) and keeps the selected chip in view.
    void setStyles(const std::vector<ImageStyle>& styles);

    int count() const { return static_cast<int>(m_cells.size()); }
    StyleCell* cell(int index) const { return m_cells.value(index); }

    // The selected chip's neighbour in a direction (-1 left, +1 right), or
    // the selected chip itself at either end.
    int neighbourIndex(int direction) const;

signals:
    // A chip was tapped, or an arrow key moved the selection.
    void itemSelected(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int selectedIndex() const;
    void showFocusRing();

    QWidget* m_content;
    QHBoxLayout* m_layout;
    QList<StyleCell*> m_cells;
};
