#pragma once

// One item of a navigation bar: an icon button (or a text button) that either
// runs an action or opens a menu under itself. A plain value; the bar builds
// its buttons from these.

#include <QMenu>
#include <QPointer>
#include <QString>

#include <functional>

struct BarButtonItem {
    QString symbolName; // icon from the symbol table; empty for a text-only item
    QString title;      // text shown beside (or instead of) the icon
    QString toolTip;
    std::function<void()> action; // run on click when no menu is set
    QPointer<QMenu> menu;         // opens under the button on click when set
    bool emphasized = false;      // drawn in the bar's emphasised (bold) style
};
