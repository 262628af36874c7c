#include "platform/ui/CollectionViewCell.h"

CollectionViewCell::CollectionViewCell(QWidget* parent)
    : QWidget(parent) {}

void CollectionViewCell::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    highlightChanged();
}

void CollectionViewCell::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}
