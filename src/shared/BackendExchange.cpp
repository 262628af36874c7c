/*
 * Sends requests to the backend and turns each finished reply into a Result holding either a body
 * or an error text. sendEmpty() and postJSON() build on backendRequest(), which sets the time-out,
 * and pass the reply to finishWith(), which waits for its end and calls the completion.
 * failedAsExchange() decides which of the two a reply becomes. network() and closeNetwork() share
 * one manager, created on demand.
 */
#include "shared/BackendExchange.h"

#include "platform/BuildSettings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <climits>

namespace {

// Becomes null when the manager is deleted, also by its parent, the application object, so
// network() never returns a dangling one.
QPointer<QNetworkAccessManager> sharedNetwork;

// Qt reports HTTP error statuses as reply errors too; those are answers.
bool isStatusError(QNetworkReply::NetworkError error) {
    // Status 404 arrives as ContentNotFoundError in the first range, 500 as InternalServerError in
    // the second, and 400 as ProtocolInvalidOperationError, which lies outside both.
    return (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

QNetworkRequest backendRequest(const QUrl& url) {
    QNetworkRequest request(url);
    const std::int64_t seconds = BuildSettings::current().backendTimeoutSeconds;
    // Qt takes milliseconds as an int: 30 s becomes 30000, and the cap of 2147483 s keeps the
    // product from overflowing.
    request.setTransferTimeout(
        static_cast<int>(std::min<std::int64_t>(seconds, INT_MAX / 1000) * 1000));
    return request;
}

QString transportError(const QNetworkReply& reply) {
    // Nothing else aborts these exchanges: a cancelled one has timed out.
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("The backend did not answer within %1 s.")
            .arg(BuildSettings::current().backendTimeoutSeconds);
    return reply.errorString();
}

void finishWith(QNetworkReply* reply,
                std::function<void(const BackendExchange::Result&)> completion) {
    // The reply is also the context object, so a reply deleted before it finishes takes the
    // completion with it uncalled.
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, completion = std::move(completion)] {
                         // Deletion waits for the event loop, so the reply can still be read
                         // below.
                         reply->deleteLater();
                         BackendExchange::Result result;
                         // Data received before a failure is not passed on; the body then stays
                         // empty.
                         if (BackendExchange::failedAsExchange(*reply))
                             result.transportError = transportError(*reply);
                         else
                             result.body = reply->readAll();
                         completion(result);
                     });
}

} // namespace

namespace BackendExchange {

// Both tests are needed: a connection lost after the status line has a status but no status error,
// so it counts as failed, while a 404 with its page counts as answered.
bool failedAsExchange(const QNetworkReply& reply) {
    const bool answered = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QNetworkReply::NetworkError error = reply.error();
    return error != QNetworkReply::NoError && !(answered && isStatusError(error));
}

QNetworkAccessManager& network() {
    if (!sharedNetwork)
        sharedNetwork = new QNetworkAccessManager(QCoreApplication::instance());
    return *sharedNetwork;
}

void closeNetwork() {
    // Does nothing when no manager exists. The pointer is null afterwards, so a later network()
    // call would create a new manager.
    delete sharedNetwork;
}

void sendEmpty(QNetworkAccessManager& network, Method method, const QUrl& url,
               std::function<void(const Result&)> completion) {
    // A custom verb without a device sends no body and no Content-Type.
    const QByteArray verb =
        method == Method::Get ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST");
    finishWith(network.sendCustomRequest(backendRequest(url), verb), std::move(completion));
}

void postJSON(QNetworkAccessManager& network, const QUrl& url, const QByteArray& body,
              std::function<void(const Result&)> completion) {
    QNetworkRequest request = backendRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    finishWith(network.post(request, body), std::move(completion));
}

} // namespace BackendExchange
