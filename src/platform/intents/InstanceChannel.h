#pragma once

// InstanceChannel: the local channel of the app instance that runs on a data
// directory. One instance runs per data directory; a later start on the same
// directory hands its request to the running one and ends: "raise the
// window", or "continue this activity" with the activity's file form.
//
// The channel is a local socket that only the user can open, in the user's
// runtime directory, named after the data directory's canonical path (a short
// hash: any program finds it with serverName()). Each connection carries one
// message: a kind byte, the payload's length (32 bits, big-endian) and the
// payload; a raise request has none, an activity at most
// maximumActivitySize bytes. A peer that sends anything else is dropped.

#include "platform/Result.h"
#include "platform/intents/UserActivity.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

class InstanceChannel : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maximumActivitySize = 16 * 1024 * 1024;
    // How long a start waits for the running instance to take its message.
    static constexpr std::chrono::milliseconds handOverTimeout{1000};

    // The socket's full path for a data directory.
    static QString serverName(const QString& dataDirectory);

    // Hands a start's request to the instance running on the data directory:
    // the activity in its file form, or a raise request without one. True
    // once the whole message is written; false when no instance listens.
    static bool handOver(const QString& dataDirectory,
                         const std::optional<QByteArray>& activityFile = std::nullopt);

    explicit InstanceChannel(QObject* parent = nullptr);

    // Listens for later starts. Only while this process holds the data
    // directory's lock: a socket left behind by an instance that crashed is
    // removed first.
    Result<void> listen(const QString& dataDirectory);

signals:
    void raiseRequested();
    void activityReceived(const UserActivity& activity);

private:
    void accept();
    void read(QLocalSocket* peer, QByteArray& buffer);
    void drop(QLocalSocket* peer, const QString& reason);

    QLocalServer* m_server;
};
