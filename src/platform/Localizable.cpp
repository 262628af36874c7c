#include "platform/Localizable.h"

#include "platform/Logging.h"

#include <QLocale>
#include <QTranslator>

#include <memory>

bool Localizable::install() {
    // The tables are bundled as ":/translations/corvana_<language>.qm"; the
    // English one also carries the English plural forms.
    const QString folder = QStringLiteral(":/translations");
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QLocale(), QStringLiteral("corvana"), QStringLiteral("_"), folder) &&
        !translator->load(QStringLiteral("corvana_en"), folder)) {
        qCInfo(lcPlatform).noquote() << QStringLiteral("The string table could not be loaded");
        return false;
    }
    QCoreApplication::installTranslator(translator.release());
    return true;
}
