/*
 * Carries one HTTP POST over a plain or TLS socket and reports the answer through signals. The
 * constructor prepares the request and connects; sendRequest() writes it once the connection
 * stands, and readAnswer() passes incoming bytes through m_reader and on to received(). The end
 * comes from the reader or from connectionEnded(). m_ended is set before the closing signal, so
 * completed() and failed() exclude each other and neither is emitted twice.
 */
#include "clients/StreamingTransfer.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace {

// Path /v1/chat with query a=1 gives the target /v1/chat?a=1. Host leaves out any user name and
// password in the URL, and Connection: close asks the server to end the connection after the
// answer, which an answer without a length relies on.
QByteArray requestBytes(const QUrl& url, const QByteArray& jsonBody) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray host =
        url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    return "POST " + target + " HTTP/1.1\r\nHost: " + host +
           "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(jsonBody.size()) + "\r\nAccept: */*\r\nConnection: close\r\n\r\n" +
           jsonBody;
}

} // namespace

StreamingTransfer::StreamingTransfer(const QUrl& url, const QByteArray& jsonBody, QObject* parent)
    : QObject(parent)
    , m_request(requestBytes(url, jsonBody)) {
    const bool encrypted = url.scheme() == QLatin1String("https");
    if (encrypted)
        m_socket = std::make_unique<QSslSocket>();
    else
        m_socket = std::make_unique<QTcpSocket>();
    QTcpSocket* const socket = m_socket.get();
    // The signals are connected before the socket starts connecting, so that none can be missed.
    connect(socket, &QTcpSocket::readyRead, this, &StreamingTransfer::readAnswer);
    connect(socket, &QTcpSocket::bytesWritten, this, &StreamingTransfer::requestProgressed);
    connect(socket, &QTcpSocket::disconnected, this, &StreamingTransfer::connectionEnded);
    connect(socket, &QTcpSocket::errorOccurred, this, &StreamingTransfer::connectionEnded);
    const quint16 port = static_cast<quint16>(url.port(encrypted ? 443 : 80));
    if (encrypted) {
        auto* const sslSocket = static_cast<QSslSocket*>(socket);
        connect(sslSocket, &QSslSocket::encrypted, this, &StreamingTransfer::sendRequest);
        sslSocket->connectToHostEncrypted(url.host(), port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &StreamingTransfer::sendRequest);
        socket->connectToHost(url.host(), port);
    }
}

StreamingTransfer::~StreamingTransfer() {
    stop();
}

void StreamingTransfer::abort() {
    m_ended = true;
    stop();
}

void StreamingTransfer::sendRequest() {
    m_socket->write(m_request);
    m_request.clear();
}

void StreamingTransfer::readAnswer() {
    if (m_ended)
        return;
    const QByteArray body = m_reader.read(m_socket->readAll());
    if (!body.isEmpty())
        emit received(body);
    if (m_ended) // a receiver aborted the transfer
        return;
    if (m_reader.failure())
        fail(*m_reader.failure());
    else if (m_reader.isComplete())
        complete();
}

// The connection closed or failed: what it delivered decides how the answer ends.
void StreamingTransfer::connectionEnded() {
    if (m_ended)
        return;
    // Bytes may still wait in the socket when it closes; reading them first can complete the
    // answer, and m_ended then stops the judgement below.
    readAnswer();
    if (m_ended)
        return;
    // A peer's close and a peer's reset look the same here; only an answer
    // without a length may end with its connection.
    if (m_reader.endsWithConnection() &&
        m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        complete();
    else if (m_socket->error() == QAbstractSocket::RemoteHostClosedError ||
             m_socket->error() == QAbstractSocket::UnknownSocketError)
        fail(QStringLiteral("The connection closed in the middle of the answer."));
    else
        fail(m_socket->errorString());
}

void StreamingTransfer::complete() {
    m_ended = true;
    stop();
    emit completed();
}

void StreamingTransfer::fail(const QString& reason) {
    m_ended = true;
    stop();
    emit failed(reason);
}

void StreamingTransfer::stop() {
    if (!m_socket)
        return;
    // abort() emits disconnected on an open connection, which would lead back into
    // connectionEnded(). The destructor does not set m_ended, so this line keeps failed() from
    // going out while the object is being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}
