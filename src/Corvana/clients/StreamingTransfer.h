#pragma once

// StreamingTransfer: one POST of a JSON body over HTTP/1.1 (https, or http)
// whose answer is read as it arrives. It tells an answer that ended as its
// framing says (the last chunk, the announced length, or the connection's end
// for an answer without a length) from one whose connection broke off in the
// middle. Qt's network access manager (6.4) cannot: when the answer arrives
// while its connection still counts as waiting for it (the answer came before
// the request's sending was wound up), a reset of the connection makes it plan
// a resend and then finish the reply as if the closed connection had ended a
// body without a length, whatever the chunked framing or Content-Length said.
// Any status is an answer.

#include "clients/HTTPResponseReader.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <memory>

class QTcpSocket;

class StreamingTransfer : public QObject {
    Q_OBJECT

public:
    // Connects at once; the request goes out when the connection stands.
    StreamingTransfer(const QUrl& url, const QByteArray& jsonBody, QObject* parent = nullptr);
    ~StreamingTransfer() override;

    // Drops the connection; no signal follows.
    void abort();

signals:
    void requestProgressed();              // part of the request went out
    void received(const QByteArray& body); // the next body bytes
    void completed();                      // the whole answer has arrived
    void failed(const QString& reason);    // the transfer broke off or failed

private:
    void sendRequest();
    void readAnswer();
    void connectionEnded();
    void complete();
    void fail(const QString& reason);
    void stop();

    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_request;
    HTTPResponseReader m_reader;
    bool m_ended = false;
};
