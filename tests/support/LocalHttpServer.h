#pragma once

// A tiny HTTP server on 127.0.0.1 for client tests: it answers every request
// with the same status and body and remembers the request lines it saw.

#include <QByteArray>
#include <QHostAddress>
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
            if (!request->contains("\r\n\r\n"))
                return;
            m_requestLines.append(QString::fromUtf8(request->left(request->indexOf("\r\n"))));
            m_requestHeads.append(QString::fromUtf8(request->left(request->indexOf("\r\n\r\n"))));
            request->clear();
            const QByteArray response =
                "HTTP/1.1 " + m_status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_status;
    QByteArray m_body;
    QStringList m_requestLines;
    QStringList m_requestHeads;
};
