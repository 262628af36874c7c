/*
 * Judges a name by its text alone, without looking at the disk, and joins it to the folder only
 * when it passes.
 */
#include "storage/StoredFileName.h"

#include "AppLogging.h"

bool StoredFileName::isPlain(const QString& name) {
    // Two dots are refused anywhere, so "a..b.jpg" fails too.
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1String("..")) &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0'));
}

std::optional<QString> StoredFileName::pathInFolder(const QString& folder, const QString& name) {
    if (isPlain(name))
        return folder + QLatin1Char('/') + name;
    QString shown = name;
    // Makes a NUL visible in the console line.
    shown.replace(QChar(u'\0'), QLatin1String("\\0"));
    qCInfo(lcStorage).noquote()
        << QStringLiteral("Skipped a stored file name that is not a plain name: \"%1\"").arg(shown);
    return std::nullopt;
}
