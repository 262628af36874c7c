#pragma once

// A scripted stand-in for the backend in client tests: an HTTP/1.1 server on
// 127.0.0.1 that answers each path with a scripted response and records every
// request (method, path, headers, body). A response can be sent in chunks
// with a pause between them, to cut an event stream at awkward places; it is
// then sent without a length, or in the chunked transfer coding, and ends by
// closing the connection, or by resetting it in the middle of the last chunk.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

#include <sys/socket.h>

class ScriptedBackend {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Response {
        QByteArray status = "200 OK";
        QByteArray contentType = "application/json";
        // One chunk: sent whole with a Content-Length. Several (or one in the
        // chunked coding): sent one after another, chunkPause apart, then the
        // connection is closed.
        std::vector<QByteArray> chunks;
        std::chrono::milliseconds chunkPause{5};
        // Sent in the chunked transfer coding, ended by the last-chunk marker.
        bool chunkedCoding = false;
        // The last chunk is announced whole but only its first half is sent;
        // then the connection is reset (SO_LINGER 0, close).
        bool resetInLastChunk = false;
        // Close the connection without answering (a transport failure).
        bool dropConnection = false;
        // Keep the connection open and never answer.
        bool neverAnswer = false;
    };

    static Response json(QByteArray body, QByteArray status = "200 OK") {
        return Response{std::move(status), "application/json", {std::move(body)}};
    }

    static Response stream(std::vector<QByteArray> chunks) {
        return Response{"200 OK", "text/event-stream", std::move(chunks)};
    }

    ScriptedBackend() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    // http://127.0.0.1:<port>, without a trailing slash.
    QString baseURL() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    QUrl url(const QString& path) const { return QUrl(baseURL() + path); }

    // Every later request to path gets response; unscripted paths get 404.
    void on(const QByteArray& path, Response response) { m_responses.insert(path, response); }

    const std::vector<Request>& requests() const { return m_requests; }
    std::vector<Request> requestsTo(const QByteArray& path) const {
        std::vector<Request> matching;
        for (const Request& request : m_requests) {
            if (request.path == path)
                matching.push_back(request);
        }
        return matching;
    }

private:
    void serve(QTcpSocket* socket) {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            std::optional<Request> request = complete(*received);
            if (!request)
                return;
            received->clear();
            m_requests.push_back(*request);
            respond(socket,
                    m_responses.value(request->path,
                                      Response{"404 Not Found", "text/plain", {"no script"}}));
        });
    }

    // The request once its head and its whole body have arrived.
    static std::optional<Request> complete(const QByteArray& received) {
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        const QList<QByteArray> lines = received.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (received.size() < headEnd + 4 + length)
            return std::nullopt;
        request.body = received.mid(headEnd + 4, length);
        return request;
    }

    static void respond(QTcpSocket* socket, const Response& response) {
        if (response.dropConnection) {
            socket->abort();
            return;
        }
        if (response.neverAnswer)
            return;
        QByteArray head = "HTTP/1.1 " + response.status +
                          "\r\nContent-Type: " + response.contentType + "\r\nConnection: close\r\n";
        if (response.chunks.size() == 1 && !response.chunkedCoding) {
            socket->write(head +
                          "Content-Length: " + QByteArray::number(response.chunks.front().size()) +
                          "\r\n\r\n" + response.chunks.front());
            socket->disconnectFromHost();
            return;
        }
        if (response.chunkedCoding)
            head += "Transfer-Encoding: chunked\r\n";
        socket->write(head + "\r\n");
        sendChunks(QPointer<QTcpSocket>(socket), response, 0);
    }

    static void sendChunks(QPointer<QTcpSocket> socket, Response response, std::size_t next) {
        if (!socket)
            return;
        const bool last = next + 1 == response.chunks.size();
        if (next == response.chunks.size()) {
            if (response.chunkedCoding)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QByteArray& chunk = response.chunks[next];
        if (last && response.resetInLastChunk) {
            socket->write(framed(chunk, response.chunkedCoding).chopped(chunk.size() / 2 + 2));
            reset(*socket);
            return;
        }
        socket->write(framed(chunk, response.chunkedCoding));
        socket->flush();
        const std::chrono::milliseconds pause = response.chunkPause;
        QTimer::singleShot(pause, socket, [socket, response = std::move(response), next] {
            sendChunks(socket, response, next + 1);
        });
    }

    static QByteArray framed(const QByteArray& chunk, bool chunkedCoding) {
        if (!chunkedCoding)
            return chunk;
        return QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }

    // Sends what is written, then drops the connection with a reset.
    static void reset(QTcpSocket& socket) {
        socket.flush();
        const linger abortive{1, 0};
        ::setsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                     sizeof abortive);
        socket.abort();
    }

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    std::vector<Request> m_requests;
};
