#pragma once

// Named layout resources: screens laid out in Qt Designer files, bundled as
// ":/layouts/<Resource>/<Identifier>.ui" and instantiated by resource and
// identifier. The platform's own widgets (SegmentedControl) can be used in a
// layout by class name; a caller may add factories for its own widget classes.

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

class LayoutResource {
public:
    // Creates a widget of a class the layout names (a Designer "custom widget")
    // as a child of `parent`.
    using WidgetFactory = std::function<QWidget*(QWidget* parent)>;

    // The widget tree of the layout, owned by `parent` (or by the caller when
    // `parent` is null). Null, with one console line, when the resource is
    // missing or cannot be read.
    static QWidget* instantiate(const QString& resource, const QString& identifier, QWidget* parent,
                                const QHash<QString, WidgetFactory>& customWidgets = {});

    // ":/layouts/<resource>/<identifier>.ui"
    static QString path(const QString& resource, const QString& identifier);
};
