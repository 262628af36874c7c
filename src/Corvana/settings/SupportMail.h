#pragma once

// SupportMail: the mail to product support that the settings screen opens as a
// mailto: link: the support address, a fixed subject, and a body naming the
// machine and its operating system so that support knows what the user runs.

#include <QString>
#include <QStringList>
#include <QUrl>

class SupportMail {
public:
    SupportMail() = delete;

    // Kept in English whatever the user's language: it is read by support.
    static inline const QString subject = QStringLiteral("Issue with Corvana App");

    // Where the firmware reports the machine's model name, most telling first.
    static QStringList modelNameFiles();
    // The first model name in `files` that is a real name: files that are
    // missing, empty or hold a vendor's placeholder ("To Be Filled By O.E.M.")
    // are passed over. Empty when none has one.
    static QString machineModelName(const QStringList& files = modelNameFiles());
    // "<machine>, <operating system>": the model name, or the host name when
    // the firmware has none, then the system's name and version.
    static QString body(const QString& machineName, const QString& systemName);
    // The body for this machine.
    static QString machineBody();
    // mailto:<address>?subject=...&body=..., every part percent-encoded.
    static QUrl url(const QString& address, const QString& body);
};
