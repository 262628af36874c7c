/*
 * Passes one request from a starting process to the one already listening on the same data
 * directory. handOver() is the blocking client side, built on socket waits; listen(), accept() and
 * read() are the event-driven server side, ending in one of the two signals. Both sides meet
 * through serverName() and share the framing of message(), so a change to either must be made for
 * sender and receiver alike.
 */
#include "platform/intents/InstanceChannel.h"

#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <memory>

namespace {

enum class Kind : char { Raise = 'R', Activity = 'A' };
constexpr qsizetype headerSize = 1 + 4;

QByteArray message(Kind kind, const QByteArray& payload) {
    QByteArray bytes(headerSize, Qt::Uninitialized);
    bytes[0] = static_cast<char>(kind);
    // An activity of 258 bytes is sent as 'A', 00 00 01 02, then the payload: 263 bytes in all.
    qToBigEndian(static_cast<quint32>(payload.size()), bytes.data() + 1);
    return bytes + payload;
}

// The data directory as every program names it: symbolic links and ".."
// resolved (a directory not created yet: its clean absolute path).
QString canonicalDirectory(const QString& dataDirectory) {
    const QFileInfo info(dataDirectory);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString InstanceChannel::serverName(const QString& dataDirectory) {
    // Eight bytes of the hash give 16 hex digits, which keeps the path short: local socket paths
    // have a small length limit.
    const QByteArray hash = QCryptographicHash::hash(canonicalDirectory(dataDirectory).toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/corvana-") + QString::fromLatin1(hash.left(8).toHex());
}

bool InstanceChannel::handOver(const QString& dataDirectory,
                               const std::optional<QByteArray>& activityFile) {
    // Applies to each wait separately, not to the hand-over as a whole.
    const auto timeout = static_cast<int>(handOverTimeout.count());
    QLocalSocket socket;
    socket.connectToServer(serverName(dataDirectory));
    if (!socket.waitForConnected(timeout))
        return false;
    // An activity that is present but empty still goes out as an activity of length 0, not as a
    // raise request.
    socket.write(activityFile ? message(Kind::Activity, *activityFile) : message(Kind::Raise, {}));
    // write() only queues the bytes; without this loop the process could end before they are sent.
    // No reply is read, so true does not mean the activity could be decoded.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeout))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this)) {
    // Must be set before listen(), which creates the socket with these permissions.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

Result<void> InstanceChannel::listen(const QString& dataDirectory) {
    const QString name = serverName(dataDirectory);
    // Removing the name of a live instance would cut it off from later starts, hence the lock the
    // caller must hold.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name))
        return Failure{name + QStringLiteral(": ") + m_server->errorString()};
    return {};
}

void InstanceChannel::accept() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // Held by the lambda, so each peer collects its own partial message for as long as its
        // connection exists.
        auto buffer = std::make_shared<QByteArray>();
        connect(peer, &QLocalSocket::readyRead, this,
                [this, peer, buffer] { read(peer, *buffer); });
        // Bytes that came with the connection signal no readyRead of their own.
        if (peer->bytesAvailable() > 0)
            read(peer, *buffer);
    }
}

// Takes what has arrived; once the whole message is there, acts on it and
// closes the connection.
void InstanceChannel::read(QLocalSocket* peer, QByteArray& buffer) {
    buffer += peer->readAll();
    if (buffer.size() < headerSize)
        return;
    const auto kind = static_cast<Kind>(buffer.at(0));
    const auto length = qFromBigEndian<quint32>(buffer.constData() + 1);
    if (kind != Kind::Raise && kind != Kind::Activity)
        return drop(peer, QStringLiteral("unknown message"));
    // Checked as soon as the header is in, so an oversized message is refused without collecting
    // its payload. A length of exactly maximumActivitySize passes.
    if ((kind == Kind::Raise && length != 0) || length > quint32{maximumActivitySize})
        return drop(peer, QStringLiteral("message of %1 bytes").arg(length));
    const qsizetype total = headerSize + static_cast<qsizetype>(length);
    if (buffer.size() > total)
        return drop(peer, QStringLiteral("bytes after the message"));
    if (buffer.size() < total)
        return;
    const QByteArray payload = buffer.mid(headerSize);
    buffer.clear();
    // Nothing below uses peer or buffer, only the copied payload, so the receivers of the signals
    // run independently of the connection.
    peer->disconnectFromServer();
    if (kind == Kind::Raise) {
        emit raiseRequested();
        return;
    }
    QString error;
    if (const std::optional<UserActivity> activity = UserActivity::decoded(payload, &error))
        emit activityReceived(*activity);
    else
        qCInfo(lcPlatform).noquote() << QStringLiteral("Activity handed over not read: ") + error;
}

void InstanceChannel::drop(QLocalSocket* peer, const QString& reason) {
    qCInfo(lcPlatform).noquote()
        << QStringLiteral("Instance channel: dropped a peer (%1)").arg(reason);
    // abort() emits disconnected only if the socket was still connected, so deletion is also
    // requested here; asking twice is harmless.
    peer->abort();
    peer->deleteLater();
}
