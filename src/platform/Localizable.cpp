#include "platform/Localizable.h"

#include "platform/Logging.h"

#include <QFile>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// The tables are bundled as ":/translations/corvana_<language>.qm"; the
// English one also carries the English plural forms.
QString tablePath(const QString& languageCode) {
    return QStringLiteral(":/translations/corvana_%1.qm").arg(languageCode);
}

// The bundled table for the first of `uiLanguages` that has one, else English.
QString chosenTable(const QStringList& uiLanguages) {
    for (const QString& language : uiLanguages) {
        const QString code = QLocale::languageToCode(QLocale(language).language());
        if (QFile::exists(tablePath(code)))
            return tablePath(code);
    }
    return tablePath(QStringLiteral("en"));
}

} // namespace

bool Localizable::install() {
    return install(QLocale::system().uiLanguages());
}

bool Localizable::install(const QStringList& uiLanguages) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(chosenTable(uiLanguages))) {
        qCInfo(lcPlatform).noquote() << QStringLiteral("The string table could not be loaded");
        return false;
    }
    QCoreApplication::installTranslator(translator.release());
    return true;
}
