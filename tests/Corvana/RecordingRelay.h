#pragma once

// RecordingRelay: a TCP relay on 127.0.0.1 between the app and the backend.
// It forwards every connection byte for byte and keeps the HTTP requests the
// app sent, so that a test can read exactly what reached the backend. It can
// also stage what a real network does to an answer: hold the next answer
// stream (before its first text piece, or right after it) until the test
// releases it, or refuse new connections.
// Main thread only: it runs on the test's event loop, beside the app.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <list>
#include <vector>

class RecordingRelay {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };
    // Where a held answer stops.
    enum class HoldPoint { BeforeText, AfterFirstText };

    explicit RecordingRelay(quint16 backendPort);
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    // http://127.0.0.1:<port>, without a trailing slash.
    QString baseURL() const;

    // The complete requests sent to path so far, in the order they arrived.
    std::vector<Request> requestsTo(const QByteArray& path) const;

    // The next answer of the streaming endpoint is held at point: what comes
    // after it waits in the relay until release(). A hold still in place is
    // released first.
    void holdNextAnswer(HoldPoint point);
    // Whether an answer is being held now (for a client still connected).
    bool isHolding() const;
    // Forwards what was held; the answer then flows on.
    void release();

    // While set, every new connection is reset as soon as it is accepted.
    void setRefusing(bool refusing) { m_refusing = refusing; }

private:
    struct Connection {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> backend;
        QByteArray unparsedRequest; // the start of a request not complete yet
        QByteArray requestPath;     // of the last complete request
        QByteArray answer;          // what the backend answered to it so far
        bool waitingForHoldPoint = false;
        bool holding = false;
        QByteArray held;
        bool backendClosed = false;
    };

    void accept(QTcpSocket* client);
    void fromClient(Connection& connection);
    void fromBackend(Connection& connection);
    void backendDisconnected(Connection& connection);
    // Moves the complete requests at the start of connection.unparsedRequest to m_requests.
    void recordRequests(Connection& connection);
    // How much of the answer's newest bytes (count) may pass before the hold point.
    qsizetype bytesBeforeHoldPoint(const Connection& connection, qsizetype count) const;

    QTcpServer m_server;
    quint16 m_backendPort;
    std::list<Connection> m_connections;
    std::vector<Request> m_requests;
    bool m_refusing = false;
    bool m_holdArmed = false;
    HoldPoint m_holdPoint = HoldPoint::AfterFirstText;
};
