/*
 * Passes bytes between the app and the backend over a pair of sockets for each client connection,
 * without changing them. What the client sends is also collected until a request is complete and
 * then added to the recorded list. What the backend sends can be stopped at a chosen point of one
 * answer, with the rest kept in the connection until release(). Everything runs on socket signals,
 * so nothing moves unless the event loop runs, and a hold has to be armed before its request
 * arrives.
 */
#include "RecordingRelay.h"

#include <QHostAddress>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
const QByteArray streamPath = "/api52_stream.php";
// Every text piece of an answer stream is an event with a "content" delta,
// sent as one chunk: "data: {...}\n\n" followed by the chunk's "\r\n".
const QByteArray textPieceKey = "\"content\"";
// The chunk's own line end is part of the marker, so a hold lets a complete HTTP chunk through and
// the client is not left waiting for its last two bytes.
const QByteArray eventChunkEnd = "\n\n\r\n";

// Header names are compared without regard to case. Without the header the result is 0, so a
// request that has no body is complete as soon as its head is.
qsizetype contentLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}
} // namespace

RecordingRelay::RecordingRelay(quint16 backendPort)
    : m_backendPort(backendPort) {
    // Without a port given, the system picks a free one, which baseURL() then reports.
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* client = m_server.nextPendingConnection())
            accept(client);
    });
}

RecordingRelay::~RecordingRelay() {
    // The sockets outlive the list of connections their handlers refer to.
    for (Connection& connection : m_connections) {
        for (QTcpSocket* socket : {connection.client.data(), connection.backend.data()}) {
            if (socket) {
                socket->disconnect();
                socket->abort();
            }
        }
    }
}

QString RecordingRelay::baseURL() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

std::vector<RecordingRelay::Request> RecordingRelay::requestsTo(const QByteArray& path) const {
    std::vector<Request> matching;
    std::copy_if(m_requests.begin(), m_requests.end(), std::back_inserter(matching),
                 [&path](const Request& request) { return request.path == path; });
    return matching;
}

void RecordingRelay::holdNextAnswer(HoldPoint point) {
    // Lets go of an earlier answer first, since one hold point serves all connections. The new
    // hold then waits for the next request to the stream path.
    release();
    m_holdArmed = true;
    m_holdPoint = point;
}

bool RecordingRelay::isHolding() const {
    return std::any_of(m_connections.begin(), m_connections.end(),
                       [](const Connection& connection) { return connection.holding; });
}

void RecordingRelay::release() {
    for (Connection& connection : m_connections) {
        if (!connection.holding)
            continue;
        connection.holding = false;
        // The flag is cleared and the bytes are taken out first, so later data passes directly
        // after them. If the client has gone, they are dropped.
        const QByteArray held = std::exchange(connection.held, {});
        if (connection.client && connection.client->isOpen()) {
            connection.client->write(held);
            if (connection.backendClosed)
                connection.client->disconnectFromHost();
        }
    }
}

void RecordingRelay::accept(QTcpSocket* client) {
    if (m_refusing) {
        client->abort();
        client->deleteLater();
        return;
    }
    // The handlers below keep a reference to this entry, so the container must not move its
    // elements when it grows.
    Connection& connection = m_connections.emplace_back();
    connection.client = client;
    connection.backend = new QTcpSocket(&m_server);
    QTcpSocket* const backend = connection.backend;

    QObject::connect(client, &QTcpSocket::readyRead, client,
                     [this, &connection] { fromClient(connection); });
    // A client that is gone holds nothing any more.
    QObject::connect(client, &QTcpSocket::disconnected, client, [&connection] {
        connection.holding = false;
        connection.held.clear();
        if (connection.backend)
            connection.backend->abort();
    });
    QObject::connect(backend, &QTcpSocket::readyRead, backend,
                     [this, &connection] { fromBackend(connection); });
    QObject::connect(backend, &QTcpSocket::disconnected, backend,
                     [this, &connection] { backendDisconnected(connection); });
    // A backend that cannot be reached looks the same to the client.
    QObject::connect(backend, &QTcpSocket::errorOccurred, backend,
                     [&connection](QAbstractSocket::SocketError error) {
                         // A backend that closes after its answer also reports an error. It is
                         // left to backendDisconnected(), because abort() would discard bytes not
                         // yet written to the client.
                         if (error != QAbstractSocket::RemoteHostClosedError && connection.client)
                             connection.client->abort();
                     });
    backend->connectToHost(QHostAddress::LocalHost, m_backendPort);
    // The client may have sent data before its handler was connected, so it is read once by hand.
    // The backend's connection is started first so that this data can be queued.
    fromClient(connection);
}

void RecordingRelay::fromClient(Connection& connection) {
    if (!connection.client || !connection.backend)
        return;
    const QByteArray data = connection.client->readAll();
    connection.unparsedRequest += data;
    recordRequests(connection);
    if (connection.backend->isOpen())
        connection.backend->write(data); // buffered until the backend is connected
}

void RecordingRelay::recordRequests(Connection& connection) {
    for (;;) {
        const QByteArray& pending = connection.unparsedRequest;
        const qsizetype headEnd = pending.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = pending.left(headEnd);
        const qsizetype bodyLength = contentLength(head);
        // With a head of 100 bytes and a body of 50, the request is complete at 154 bytes; until
        // then it waits for more data.
        if (pending.size() < headEnd + 4 + bodyLength)
            return;
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        Request request{requestLine.value(0), requestLine.value(1),
                        pending.mid(headEnd + 4, bodyLength)};
        connection.requestPath = request.path;
        // A connection can carry several requests, and text from an earlier answer must not be
        // taken for the first piece of this one.
        connection.answer.clear();
        if (m_holdArmed && request.path == streamPath) {
            m_holdArmed = false;
            connection.waitingForHoldPoint = true;
        }
        m_requests.push_back(std::move(request));
        connection.unparsedRequest.remove(0, headEnd + 4 + bodyLength);
    }
}

void RecordingRelay::fromBackend(Connection& connection) {
    if (!connection.client || !connection.client->isOpen() || !connection.backend)
        return;
    const QByteArray data = connection.backend->readAll();
    if (connection.holding) {
        connection.held += data;
        return;
    }
    if (connection.waitingForHoldPoint) {
        connection.answer += data;
        const qsizetype passing = bytesBeforeHoldPoint(connection, data.size());
        if (passing >= 0) {
            connection.waitingForHoldPoint = false;
            connection.holding = true;
            connection.held = data.mid(passing);
            connection.client->write(data.left(passing));
            return;
        }
    }
    connection.client->write(data);
}

qsizetype RecordingRelay::bytesBeforeHoldPoint(const Connection& connection,
                                               qsizetype count) const {
    if (m_holdPoint == HoldPoint::BeforeText)
        return 0;
    const qsizetype piece = connection.answer.indexOf(textPieceKey);
    const qsizetype pieceEnd = piece < 0 ? -1 : connection.answer.indexOf(eventChunkEnd, piece);
    if (pieceEnd < 0)
        return -1;
    const qsizetype alreadyForwarded = connection.answer.size() - count;
    // If 300 bytes have arrived, 100 of them just now, and the piece ends at 250, then 200 were
    // already forwarded: 50 of the new bytes pass and 50 are held.
    return std::max<qsizetype>(0, pieceEnd + eventChunkEnd.size() - alreadyForwarded);
}

void RecordingRelay::backendDisconnected(Connection& connection) {
    // While an answer is held, the client's connection stays open; release() writes the held bytes
    // and then closes it because of this flag.
    connection.backendClosed = true;
    if (!connection.holding && connection.client)
        connection.client->disconnectFromHost();
}
