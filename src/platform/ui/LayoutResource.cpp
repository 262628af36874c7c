/*
 * Builds a widget tree from a bundled Designer file. instantiate() turns the resource and
 * identifier into a path, opens it and hands it to a loader that asks for each widget by class
 * name. The loader tries the caller's factories first, then the platform's own control, then Qt's
 * standard widgets. Failures are logged and give null.
 */
#include "platform/ui/LayoutResource.h"

#include "platform/Logging.h"
#include "platform/ui/SegmentedControl.h"

#include <QFile>
#include <QUiLoader>
#include <QWidget>

namespace {

// Creates the platform's own widgets and the caller's by class name, and
// everything else as Designer's loader does.
class LayoutLoader : public QUiLoader {
public:
    // Keeps a reference to the caller's hash, not a copy, so the hash must outlive the loader;
    // instantiate() uses the loader only within its own call.
    explicit LayoutLoader(const QHash<QString, LayoutResource::WidgetFactory>& customWidgets)
        : m_customWidgets(customWidgets) {
        // Layouts use only widgets linked into the program: never load
        // Designer plugins from the machine.
        clearPluginPaths();
    }

    // The name is set here because factories receive only a parent, and without it the widget
    // could not be found by its Designer name. A factory that returns null falls back to Qt's
    // loader.
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* widget = createOwnWidget(className, parent);
        if (!widget)
            return QUiLoader::createWidget(className, parent, name);
        widget->setObjectName(name);
        return widget;
    }

private:
    QWidget* createOwnWidget(const QString& className, QWidget* parent) const {
        // Looked up before the built-in name, so a caller can replace SegmentedControl with a
        // factory of its own.
        if (const auto factory = m_customWidgets.constFind(className);
            factory != m_customWidgets.cend())
            return (*factory)(parent);
        if (className == QLatin1String("SegmentedControl"))
            return new SegmentedControl(parent);
        return nullptr;
    }

    const QHash<QString, LayoutResource::WidgetFactory>& m_customWidgets;
};

} // namespace

QWidget* LayoutResource::instantiate(const QString& resource, const QString& identifier,
                                     QWidget* parent,
                                     const QHash<QString, WidgetFactory>& customWidgets) {
    const QString name = resource + QLatin1Char('/') + identifier;
    QFile file(path(resource, identifier));
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcPlatformUi).noquote()
            << QStringLiteral("Layout resource \"") + name + QStringLiteral("\" not found");
        return nullptr;
    }
    LayoutLoader loader(customWidgets);
    QWidget* widget = loader.load(&file, parent);
    if (!widget)
        qCInfo(lcPlatformUi).noquote() << QStringLiteral("Layout resource \"") + name +
                                              QStringLiteral("\" could not be loaded: ") +
                                              loader.errorString();
    return widget;
}

QString LayoutResource::path(const QString& resource, const QString& identifier) {
    return QStringLiteral(":/layouts/") + resource + QLatin1Char('/') + identifier +
           QStringLiteral(".ui");
}
