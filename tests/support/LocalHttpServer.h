#pragma once

// A tiny HTTP server on 127.0.0.1 for client tests: it answers every request
// with the same status and body and remembers the requests it saw. A request
// is answered once its head and the body its Content-Length announces are in.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

class LocalHttpServer {
public:
    // status: the status code and reason, e.g. "200 OK".
    explicit LocalHttpServer(QByteArray status = "200 OK", QByteArray body = {})
        : m_status(std::move(status))
        , m_body(std::move(body)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url(const QString& path = QStringLiteral("/")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

    // "GET /path HTTP/1.1" for every request answered so far.
    const QStringList& requestLines() const { return m_requestLines; }
    // The request line and header lines of every request answered so far,
    // each head as one text.
    const QStringList& requestHeads() const { return m_requestHeads; }
    // The body of every request answered so far (empty without Content-Length).
    const QList<QByteArray>& requestBodies() const { return m_requestBodies; }

    // A URL on this machine where nothing listens.
    static QUrl unreachableUrl() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    }

private:
    void serve(QTcpSocket* socket) {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            const qsizetype headEnd = request->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = request->left(headEnd);
            const qsizetype bodyStart = headEnd + 4;
            const qsizetype bodySize = contentLength(head);
            if (request->size() < bodyStart + bodySize)
                return;
            m_requestLines.append(QString::fromUtf8(head.left(head.indexOf("\r\n"))));
            m_requestHeads.append(QString::fromUtf8(head));
            m_requestBodies.append(request->mid(bodyStart, bodySize));
            request->clear();
            const QByteArray response =
                "HTTP/1.1 " + m_status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    static qsizetype contentLength(const QByteArray& head) {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                return line.mid(colon + 1).trimmed().toLongLong();
        }
        return 0;
    }

    QTcpServer m_server;
    QByteArray m_status;
    QByteArray m_body;
    QStringList m_requestLines;
    QStringList m_requestHeads;
    QList<QByteArray> m_requestBodies;
};
