/*
 * Builds the support link from the machine's model name and operating system. Candidate files are
 * tried in order, and a missing, unreadable, empty or placeholder entry just moves on to the next,
 * ending with the host name, so no error is reported.
 */
#include "settings/SupportMail.h"

#include <QFile>
#include <QSysInfo>

namespace {

// Model files are one short line; anything longer is not a model name.
constexpr qint64 maximumModelNameBytes = 256;

// What board vendors leave in the firmware when they do not fill the field in.
bool isPlaceholder(const QString& name) {
    // Entries must be lower case, since the name is lowered before the lookup. The whole name has
    // to match, not a part of it.
    static const QStringList placeholders{
        QStringLiteral("to be filled by o.e.m."),
        QStringLiteral("system product name"),
        QStringLiteral("default string"),
        QStringLiteral("not applicable"),
        QStringLiteral("not specified"),
        QStringLiteral("none"),
        QStringLiteral("o.e.m."),
        QStringLiteral("oem"),
    };
    return placeholders.contains(name.toLower());
}

QString readModelName(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The device tree ends its strings with a NUL.
    QString name = QString::fromUtf8(file.read(maximumModelNameBytes));
    // Removed before simplified(), which trims white space but not a NUL: one left at the end
    // would shield the spaces before it.
    name.remove(QChar(u'\0'));
    return name.simplified();
}

} // namespace

QStringList SupportMail::modelNameFiles() {
    return {QStringLiteral("/sys/class/dmi/id/product_name"),
            QStringLiteral("/sys/firmware/devicetree/base/model")};
}

QString SupportMail::machineModelName(const QStringList& files) {
    for (const QString& path : files) {
        const QString name = readModelName(path);
        if (!name.isEmpty() && !isPlaceholder(name))
            return name;
    }
    return {};
}

QString SupportMail::body(const QString& machineName, const QString& systemName) {
    return machineName + QStringLiteral(", ") + systemName;
}

QString SupportMail::machineBody() {
    const QString model = machineModelName();
    return body(model.isEmpty() ? QSysInfo::machineHostName() : model,
                QSysInfo::prettyProductName());
}

QUrl SupportMail::url(const QString& address, const QString& body) {
    // Encoding each value separately keeps its characters from acting as link syntax: "a & b" in
    // the body becomes "a%20%26%20b" and cannot start another field. The @ of the address is left
    // as it is.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@") +
                               "?subject=" + QUrl::toPercentEncoding(subject) +
                               "&body=" + QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}
