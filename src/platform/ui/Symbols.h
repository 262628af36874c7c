#pragma once

// The symbol table: the phone's system symbol names ("star.fill",
// "doc.on.doc", ...) mapped to bundled SVG icons, rendered sharp at any size
// and device pixel ratio and tinted in one colour. For the GUI thread.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

class Symbols {
public:
    // An icon that renders the symbol at whatever size and pixel ratio it is
    // drawn at. Without a tint it follows the palette's WindowText colour at
    // the time it is drawn; a disabled icon is drawn at reduced opacity.
    // `size` is the icon's natural size in logical pixels. An unknown name
    // logs one line and gives a null icon.
    static QIcon icon(const QString& name, const QColor& tint = {}, int size = 22);

    // The symbol rendered into a pixmap of `size` logical pixels at the given
    // device pixel ratio (the pixmap carries that ratio). An invalid tint means
    // the palette's WindowText colour. Rendered pixmaps are cached. An unknown
    // name logs one line and gives a null pixmap.
    static QPixmap pixmap(const QString& name, const QColor& tint, QSize size,
                          qreal devicePixelRatio = 1);

    static bool contains(const QString& name);

    // Every symbol name the table knows, sorted.
    static QStringList names();

    // The Qt resource path of the SVG behind a name; empty when unknown.
    static QString resourcePath(const QString& name);
};
