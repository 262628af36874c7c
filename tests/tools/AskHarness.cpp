#include "AskHarness.h"

#include "WaitUntil.h"

#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
quint16 closedPort() {
    QTcpServer server;
    // Without a port argument the system assigns a free one, so no fixed number can clash with a
    // running service.
    server.listen(QHostAddress::LocalHost);
    return server.serverPort(); // closed again when server goes
}
} // namespace

AskHarness::AskHarness(bool backendUp) {
    if (backendUp) {
        m_backend = std::make_unique<BackendProcess>(
            QStringList{QStringLiteral("--demo-delay-ms"), QStringLiteral("0")});
        m_port = m_backend->port();
    } else {
        m_port = closedPort();
    }
    // The app's stand-in writes its arguments, one a line, all at once.
    QFile recorder(appRecorder());
    EXPECT_TRUE(recorder.open(QIODevice::WriteOnly));
    // The rename makes the final name appear only with complete content; appArguments() reads as
    // soon as that name exists and could otherwise get half a list.
    recorder.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.arguments.tmp\" && "
                   "mv \"$0.arguments.tmp\" \"$0.arguments\"\n");
    recorder.close();
    recorder.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment AskHarness::environment() const {
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANA_HOME"), m_files.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("CORVANA_BACKEND_BASE_URL"), base);
    environment.insert(QStringLiteral("CORVANA_REMOTE_CONFIG_URL"),
                       base + QStringLiteral("/remote_config.json"));
    environment.insert(QStringLiteral("CORVANA_API_TOKEN_DEFAULT"),
                       QString::fromLatin1(accessToken));
    // The request-token constants BackendProcess gives the backend.
    environment.insert(QStringLiteral("CORVANA_TOKEN_TIME_MULTIPLIER"), QStringLiteral("60"));
    environment.insert(QStringLiteral("CORVANA_TOKEN_TIME_DIVISOR"), QStringLiteral("7"));
    environment.insert(QStringLiteral("CORVANA_TOKEN_FACTOR"), QStringLiteral("3"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.insert(QStringLiteral("CORVANA_ASK_APP"), appRecorder());
    return environment;
}

// The variables outlive the harness, so a later test has to apply its own before it starts
// programs.
void AskHarness::applyToThisProcess() const {
    const QProcessEnvironment environment = this->environment();
    for (const QString& name : environment.keys())
        qputenv(name.toLocal8Bit().constData(), environment.value(name).toLocal8Bit());
}

std::optional<QStringList> AskHarness::appArguments() const {
    const QString file = appRecorder() + QStringLiteral(".arguments");
    QTimer poll; // the file's arrival wakes no event loop
    poll.start(10);
    if (!waitUntil([&] { return QFile::exists(file); }, std::chrono::seconds(20)))
        return std::nullopt;
    QFile arguments(file);
    if (!arguments.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines = QString::fromUtf8(arguments.readAll()).split(u'\n');
    // Two arguments give "a\nb\n", which splits into "a", "b" and an empty string. A start without
    // arguments prints one bare line feed and so yields one empty entry.
    lines.removeLast(); // after the last line feed
    return lines;
}

// Does not wait: false only means that no start has been recorded yet.
bool AskHarness::appStarted() const {
    return QFile::exists(appRecorder() + QStringLiteral(".arguments"));
}

std::optional<Conversation> AskHarness::conversationIn(const QString& file) {
    QFile handOver(file);
    if (!handOver.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<UserActivity> activity = UserActivity::decoded(handOver.readAll());
    // An activity of another type counts as no conversation, just like a file that cannot be read
    // or decoded.
    if (!activity || activity->activityType != QStringLiteral("ChatWithAIIntent"))
        return std::nullopt;
    const PlistValue* data = activity->userInfoValue(u"conversationData");
    if (!data || !data->data())
        return std::nullopt;
    return Conversation::decoded(*data->data());
}
