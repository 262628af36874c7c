/*
 * Holds configuration values in three layers: defaults, active values and a fetched set waiting
 * for activation. A fetch only fills the waiting set, so lookups do not change until activate()
 * moves it into the active layer and writes it to the storage file. The constructor reads that
 * file back, which makes the last activated set available before any fetch. Lookups try the active
 * layer first and then the defaults, and numbers are parsed from the text found there.
 */
#include "platform/RemoteConfigService.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BuildSettings.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>
#include <memory>

namespace {
// Whole numbers keep their integer form ("3", not "3e+00"); others get the
// shortest text that reads back to the same double.
QString numberText(double number) {
    // Up to this bound every whole number has an exact double and the cast to qint64 cannot
    // overflow. So 3.0 gives "3", while 0.25 fails the trunc test and gives "0.25"; infinity
    // passes that test but fails the bound.
    constexpr double largestExactInteger = 9007199254740992.0; // 2^53
    if (std::trunc(number) == number && std::abs(number) <= largestExactInteger)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// The JSON object's text, number and true/false entries as text; entries of
// other kinds are left out. None when bytes are not a JSON object.
std::optional<RemoteConfigService::Values> parseValues(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // An empty object is still an object: it gives an empty set of values, not a failure.
    if (!document.isObject())
        return std::nullopt;
    RemoteConfigService::Values values;
    const QJsonObject object = document.object();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        const QJsonValue value = entry.value();
        if (value.isString())
            values.insert(entry.key(), value.toString());
        else if (value.isDouble())
            values.insert(entry.key(), numberText(value.toDouble()));
        else if (value.isBool())
            values.insert(entry.key(),
                          value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return values;
}

QByteArray toJson(const RemoteConfigService::Values& values) {
    QJsonObject object;
    for (auto entry = values.begin(); entry != values.end(); ++entry)
        object.insert(entry.key(), entry.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Why a finished reply brought no usable answer, or none when it did.
std::optional<QString> transferError(QNetworkReply* reply, bool tooLarge) {
    // Tested first, because the abort for size also ends the reply with OperationCanceledError and
    // would otherwise be reported as a time-out.
    if (tooLarge)
        return QStringLiteral("the answer is larger than %1 bytes")
            .arg(RemoteConfigService::maxAnswerBytes);
    // The transfer time-out is the only cancellation besides the size limit.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("no answer within %1 seconds")
            .arg(RemoteConfigService::fetchTimeoutMilliseconds / 1000);
    // Read before the general error, since Qt also sets an error for statuses such as 404 and the
    // plain status makes the clearer reason. A reply that never got a status, as when the
    // connection fails, goes on to the error text below.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("the server answered with HTTP status %1").arg(status.toInt());
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return std::nullopt;
}
} // namespace

RemoteConfigService::RemoteConfigService(QUrl url, QString storageFile, QObject* parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_storageFile(std::move(storageFile)) {
    readKeptValues();
}

RemoteConfigService& RemoteConfigService::shared() {
    // Owned by the application object, so that its network objects go before Qt does.
    static RemoteConfigService* const service = new RemoteConfigService(
        QUrl(BuildSettings::current().remoteConfigURL),
        AppPaths::dataDirectory() + QStringLiteral("/RemoteConfig/activated.json"),
        QCoreApplication::instance());
    return *service;
}

// Replaces the whole set of defaults, so keys missing from the new one are gone. Numbers are
// turned into text the same way as fetched ones, which lets both layers be read alike.
void RemoteConfigService::setDefaults(const QHash<QString, DefaultValue>& defaults) {
    m_defaults.clear();
    for (auto entry = defaults.begin(); entry != defaults.end(); ++entry) {
        const QString* text = std::get_if<QString>(&entry.value());
        m_defaults.insert(entry.key(), text ? *text : numberText(std::get<double>(entry.value())));
    }
}

void RemoteConfigService::fetch(FetchCompletion completion) {
    if (m_url.isEmpty()) {
        // Queued even though the outcome is already known, so that the caller never sees its
        // completion run inside fetch().
        runLater([completion = std::move(completion)] {
            completion(FetchStatus::Failure,
                       QStringLiteral("no remote configuration URL is configured"));
        });
        return;
    }
    QNetworkRequest request(m_url);
    request.setTransferTimeout(fetchTimeoutMilliseconds);
    QNetworkReply* reply = m_network.get(request);
    // Shared by the two handlers below: the first records why it aborted, the second reads it once
    // the reply has finished.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [reply, tooLarge](qint64 received, qint64 announced) {
                // The announced size is -1 when the server gives none, which passes the test; the
                // count of received bytes then sets the limit. An announced size over the limit
                // stops the transfer before the body has been read.
                if (*tooLarge || (received <= maxAnswerBytes && announced <= maxAnswerBytes))
                    return;
                *tooLarge = true;
                // Aborting emits finished, so the flag has to be set before this call.
                reply->abort();
            });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, tooLarge, completion = std::move(completion)] {
                // Deletion is deferred because the reply is still emitting its signal and
                // finishFetch has yet to read from it.
                reply->deleteLater();
                finishFetch(reply, *tooLarge, completion);
            });
}

void RemoteConfigService::finishFetch(QNetworkReply* reply, bool tooLarge,
                                      const FetchCompletion& completion) {
    std::optional<QString> error = transferError(reply, tooLarge);
    if (!error) {
        // An answer that does not parse also clears a set fetched earlier and not yet activated; a
        // transfer error leaves that set waiting.
        m_fetched = parseValues(reply->readAll());
        if (!m_fetched)
            error = QStringLiteral("the answer is not a JSON object");
    }
    completion(error ? FetchStatus::Failure : FetchStatus::Success, error);
}

void RemoteConfigService::activate(ActivateCompletion completion) {
    // True whenever a fetched set was waiting, even if its values equal the active ones.
    const bool changed = m_fetched.has_value();
    std::optional<QString> error;
    if (changed) {
        m_active = std::move(*m_fetched);
        // A moved-from optional still counts as filled; without the reset, the next activate()
        // would install an emptied set.
        m_fetched.reset();
        // The values are already active here, so a failed write costs only the next run, and
        // changed stays true beside the error.
        if (const Result<void> kept = AtomicFile::write(m_storageFile, toJson(m_active)); !kept) {
            error =
                QStringLiteral("the values could not be kept for the next run: ") + kept.error();
            qCInfo(lcRemoteConfig).noquote() << QStringLiteral("Remote configuration: ") + *error;
        }
    }
    runLater([completion = std::move(completion), changed, error] { completion(changed, error); });
}

// An active value hides the default even when its text is empty.
std::optional<QString> RemoteConfigService::stringValue(const QString& key) const {
    if (const auto active = m_active.constFind(key); active != m_active.constEnd())
        return *active;
    if (const auto fallback = m_defaults.constFind(key); fallback != m_defaults.constEnd())
        return *fallback;
    return std::nullopt;
}

std::optional<double> RemoteConfigService::numberValue(const QString& key) const {
    const std::optional<QString> text = stringValue(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double number = text->toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

void RemoteConfigService::readKeptValues() {
    QFile file(m_storageFile);
    // A missing file is the normal state before the first activation and is not logged.
    if (!file.exists())
        return;
    std::optional<Values> kept;
    if (file.open(QIODevice::ReadOnly))
        kept = parseValues(file.readAll());
    if (!kept) {
        qCInfo(lcRemoteConfig).noquote() << QStringLiteral("Kept remote configuration values in ") +
                                                m_storageFile +
                                                QStringLiteral(" are unreadable and are ignored");
        return;
    }
    m_active = std::move(*kept);
}

// The work is tied to this object: if the service is destroyed before the event loop reaches it,
// it is dropped.
void RemoteConfigService::runLater(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}
