/*
 * Turns a symbol name into a one-colour picture. A fixed table gives the path of a bundled SVG,
 * which is drawn at the exact number of device pixels, recoloured and kept in the application-wide
 * QPixmapCache. Icons hold no picture of their own: their engine remembers name, tint and natural
 * size and goes through Symbols::pixmap at each request, so icons and direct callers share the
 * same cached results. A missing tint stays unresolved until drawing, which is how an icon picks
 * up a changed palette.
 */
#include "platform/ui/Symbols.h"

#include "platform/Logging.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace {

struct SymbolFile {
    const char* name;
    // Below the bundled icon folder, without ".svg".
    const char* file;
};

// The phone's symbol names and the icon of the closest meaning. Names ending
// in ".fill" take the filled weight, the others the regular (outline) one.
constexpr SymbolFile symbolFiles[] = {
    {"ant.fill", "fill/bug-fill"},
    {"arrow.clockwise", "regular/arrow-clockwise"},
    {"arrow.down", "regular/arrow-down"},
    {"arrow.right.circle.fill", "fill/arrow-circle-right-fill"},
    {"arrow.up.circle.fill", "fill/arrow-circle-up-fill"},
    {"arrow.up.left.and.arrow.down.right", "regular/arrows-out-simple"},
    {"brain", "regular/brain"},
    {"bubble.left.and.bubble.right", "regular/chats-circle"},
    {"bubble.left.fill", "fill/chat-circle-fill"},
    {"camera.rotate.fill", "fill/camera-rotate-fill"},
    {"checkmark", "regular/check"},
    {"checkmark.circle.fill", "fill/check-circle-fill"},
    {"chevron.left", "regular/caret-left"},
    {"chevron.right", "regular/caret-right"},
    {"clock.arrow.circlepath", "regular/clock-counter-clockwise"},
    {"doc.on.doc", "regular/copy"},
    {"ellipsis.circle", "regular/dots-three-circle"},
    {"envelope", "regular/envelope"},
    {"gearshape", "regular/gear"},
    {"globe", "regular/globe"},
    {"leaf.fill", "fill/leaf-fill"},
    {"mountain.2.fill", "fill/mountains-fill"},
    {"pencil", "regular/pencil-simple"},
    {"person.fill", "fill/user-fill"},
    {"photo", "regular/image"},
    {"photo.on.rectangle", "regular/images"},
    {"play.circle.fill", "fill/play-circle-fill"},
    {"plus.bubble.fill", "fill/plus-circle-fill"},
    {"questionmark", "regular/question-mark"},
    {"questionmark.circle", "regular/question"},
    {"questionmark.circle.fill", "fill/question-fill"},
    {"speaker.wave.2", "regular/speaker-high"},
    {"stop.circle.fill", "fill/stop-circle-fill"},
    {"square.and.arrow.down", "regular/download-simple"},
    {"square.and.arrow.up", "regular/export"},
    {"star", "regular/star"},
    {"star.fill", "fill/star-fill"},
    {"sun.max", "regular/sun"},
    {"text.bubble", "regular/chat-text"},
    {"text.cursor", "regular/cursor-text"},
    {"text.magnifyingglass", "regular/list-magnifying-glass"},
    {"trash", "regular/trash"},
    {"trash.fill", "fill/trash-fill"},
    {"wand.and.stars", "regular/magic-wand"},
    {"xmark.circle.fill", "fill/x-circle-fill"},
};

// Built on the first call and shared from then on. The entry "star" becomes
// ":/symbols/regular/star.svg". Names are keys, so of two rows with the same name the later one
// would win.
const QHash<QString, QString>& symbolTable() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> paths;
        for (const SymbolFile& symbol : symbolFiles)
            paths.insert(QLatin1String(symbol.name), QStringLiteral(":/symbols/") +
                                                         QLatin1String(symbol.file) +
                                                         QStringLiteral(".svg"));
        return paths;
    }();
    return table;
}

void logUnknown(const QString& name) {
    qCInfo(lcPlatformUi).noquote()
        << QStringLiteral("Unknown symbol \"") + name + QStringLiteral("\"");
}

// The symbol's shape scaled to fit `pixels` (centred, aspect kept), painted
// in `colour`: the shape's coverage is kept and its own colours replaced.
QPixmap render(const QString& path, const QColor& colour, QSize pixels) {
    // A file that is missing or is not readable as SVG leaves the renderer invalid; the null
    // pixmap tells the caller so.
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined memory. The recolouring below also relies on everything outside
    // the shape having alpha 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A square view box in a 44 x 22 image is scaled to 22 x 22 and, once centred, covers x from
    // 11 to 33.
    QRectF target(QPointF(0, 0), renderer.viewBoxF().size().scaled(pixels, Qt::KeepAspectRatio));
    target.moveCenter(QRectF(image.rect()).center());
    renderer.render(&painter, target);
    // SourceIn multiplies the fill by the alpha already in the image: smoothed edges keep their
    // partial coverage, empty pixels stay empty, and a translucent tint makes the whole shape
    // translucent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    // The painter has to let go of the image before its contents are moved into the pixmap.
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

// Called when drawing, not when an icon is created, so the palette's present colour counts.
QColor effectiveTint(const QColor& tint) {
    return tint.isValid() ? tint : QGuiApplication::palette().color(QPalette::WindowText);
}

// Draws a symbol at whatever size and pixel ratio the icon is asked for, so
// that it stays sharp on any screen.
class SymbolIconEngine : public QIconEngine {
public:
    // The tint is stored as given, even when invalid; resolving it here would freeze the palette
    // colour of this moment.
    SymbolIconEngine(QString name, QColor tint, int size)
        : m_name(std::move(name))
        , m_tint(std::move(tint))
        , m_size(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State /*state*/) override {
        // The rectangle is in logical pixels, so the target's ratio is needed for a sharp result.
        // A painter without a device counts as ratio 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap drawn = Symbols::pixmap(m_name, tintFor(mode), rect.size(), ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    // No scale is given here, so the size is taken as it is, at ratio 1.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
        return Symbols::pixmap(m_name, tintFor(mode), size);
    }

    // `size` is in device pixels here.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/,
                         qreal scale) override {
        // Symbols::pixmap expects logical pixels and multiplies by the ratio itself: 44 x 44 at
        // scale 2 is passed on as 22 x 22 and rendered at 44 x 44 again.
        return Symbols::pixmap(m_name, tintFor(mode), (QSizeF(size) / scale).toSize(), scale);
    }

    // A vector shape can fill whatever is asked for, so no request is reduced to the natural size.
    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return size;
    }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        // The one place where the natural size has an effect; drawing follows the requested size.
        return {QSize(m_size, m_size)};
    }

    QString iconName() override { return m_name; }
    QString key() const override { return QStringLiteral("symbol"); }
    // QIcon asks for a copy when a shared icon is about to be modified, and owns the result.
    QIconEngine* clone() const override { return new SymbolIconEngine(*this); }

private:
    // Disabled controls show their symbol faded, as the phone does.
    QColor tintFor(QIcon::Mode mode) const {
        QColor colour = effectiveTint(m_tint);
        // The fading multiplies the tint's own alpha, so a tint at 0.5 ends near 0.175. The
        // changed alpha is part of the cache key, which keeps disabled and normal pictures apart.
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.35f);
        return colour;
    }

    QString m_name;
    QColor m_tint;
    int m_size;
};

} // namespace

QIcon Symbols::icon(const QString& name, const QColor& tint, int size) {
    // Checked here because the engine would otherwise be created for a name it cannot draw, and
    // the icon would not be null.
    if (!contains(name)) {
        logUnknown(name);
        return {};
    }
    // The QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(name, tint, size));
}

QPixmap Symbols::pixmap(const QString& name, const QColor& tint, QSize size,
                        qreal devicePixelRatio) {
    const QString path = resourcePath(name);
    if (path.isEmpty()) {
        logUnknown(name);
        return {};
    }
    // Rounded to whole device pixels: 22 at ratio 1.25 is 27.5 and becomes 28.
    const QSize pixels(static_cast<int>(std::lround(size.width() * devicePixelRatio)),
                       static_cast<int>(std::lround(size.height() * devicePixelRatio)));
    // True as soon as one side is zero or negative. There is nothing to draw then, and this is not
    // logged.
    if (pixels.isEmpty())
        return {};
    const QColor colour = effectiveTint(tint);
    // The key holds the resolved colour, so a new palette colour leads to a new entry instead of
    // an outdated picture. The ratio belongs in it as well: 44 pixels at ratio 1 and at ratio 2
    // are equal images, but the pixmaps carry different ratios.
    const QString cacheKey =
        QStringLiteral("symbol:") + name + QLatin1Char(':') + QString::number(colour.rgba(), 16) +
        QLatin1Char(':') + QString::number(pixels.width()) + QLatin1Char('x') +
        QString::number(pixels.height()) + QLatin1Char('@') + QString::number(devicePixelRatio);
    QPixmap drawn;
    // The cache may drop entries when it is full, so a miss simply draws again. A failed drawing
    // is not stored and is tried and logged anew at the next request.
    if (!QPixmapCache::find(cacheKey, &drawn)) {
        drawn = render(path, colour, pixels);
        if (drawn.isNull()) {
            qCInfo(lcPlatformUi).noquote() << QStringLiteral("Symbol \"") + name +
                                                  QStringLiteral("\" could not be drawn from ") +
                                                  path;
            return {};
        }
        // Set before the insert, so that a pixmap found in the cache later already carries its
        // ratio.
        drawn.setDevicePixelRatio(devicePixelRatio);
        QPixmapCache::insert(cacheKey, drawn);
    }
    return drawn;
}

bool Symbols::contains(const QString& name) {
    return symbolTable().contains(name);
}

QStringList Symbols::names() {
    // A QHash returns its keys in no dependable order, hence the sort.
    QStringList names = symbolTable().keys();
    names.sort();
    return names;
}

QString Symbols::resourcePath(const QString& name) {
    // For a missing key value() gives an empty string, which pixmap() takes as the sign of an
    // unknown name.
    return symbolTable().value(name);
}
