#pragma once

// What the corvana-ask tests share: the backend's demo on loopback with the
// client settings pointing at it, a private runtime folder for the hand-over
// files, and a stand-in for the app that records how it was started.

#include "../backend/BackendHarness.h"

#include "platform/intents/UserActivity.h"
#include "shared/Conversation.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class AskHarness {
public:
    // backendUp false: the settings point at a loopback port nobody listens on.
    explicit AskHarness(bool backendUp = true);

    // The environment every program of the run gets.
    QProcessEnvironment environment() const;
    // Puts environment() into this process, for programs it starts.
    void applyToThisProcess() const;

    QString runtimeFolder() const { return m_runtime.path(); }
    QString handOverFolder() const { return m_runtime.path() + QStringLiteral("/corvana-ask"); }
    QString appRecorder() const { return m_files.filePath(QStringLiteral("corvana")); }
    QString dataDirectory() const { return m_files.filePath(QStringLiteral("data")); }

    // The arguments the stand-in app was started with, once it has been (waits).
    std::optional<QStringList> appArguments() const;
    bool appStarted() const;

    // The conversation in a hand-over file.
    static std::optional<Conversation> conversationIn(const QString& file);

private:
    std::unique_ptr<BackendProcess> m_backend;
    quint16 m_port = 0;
    QTemporaryDir m_runtime;
    QTemporaryDir m_files;
};

// The owner, group and other bits of a file's permissions.
inline QFile::Permissions modeBits(const QString& path) {
    constexpr QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return QFile::permissions(path) & everyone;
}

// The demo's answer as the intent trims it starts and ends like this.
inline const QString demoAnswerStart = QStringLiteral("### No model is configured\n\n");
inline const QString demoAnswerEnd = QStringLiteral("\\]");
