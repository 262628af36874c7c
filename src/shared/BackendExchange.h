#pragma once

// One HTTP exchange with the backend on the main thread's network access
// manager. What counts as a failed exchange: no connection, a time-out or an
// answer cut short. An answer with any HTTP status is an answer: the clients
// never look at the status code. An exchange that goes the build setting
// backendTimeoutSeconds without any data (a backend that accepts and never
// answers) is given up as timed out.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace BackendExchange {

struct Result {
    QByteArray body;
    std::optional<QString> transportError; // set when the exchange itself failed
};

enum class Method { Get, Post };

// Whether a finished reply failed as an exchange: Qt reports HTTP error
// statuses as reply errors too, but an answer with any status is an answer.
bool failedAsExchange(const QNetworkReply& reply);

// The process's network access manager, created on first use as a child of the
// application object (main thread only).
QNetworkAccessManager& network();

// Deletes the process's network access manager, if there is one, with its
// replies and its thread; for a program's last moments while its application
// object still stands, so that nothing in flight is left behind at exit.
void closeNetwork();

// Sends a request without a body and without extra headers.
void sendEmpty(QNetworkAccessManager& network, Method method, const QUrl& url,
               std::function<void(const Result&)> completion);

// POSTs body with the single header "Content-Type" = "application/json".
void postJSON(QNetworkAccessManager& network, const QUrl& url, const QByteArray& body,
              std::function<void(const Result&)> completion);

} // namespace BackendExchange
