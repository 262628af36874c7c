/*
 * Drives one chat turn from token handshake to streamed answer. startTurn() cancels the previous
 * turn and fetches a token, then sendStreamingRequest() creates a parsing queue and a transfer.
 * Chunks pass through receive() into the queue, whose callbacks bring text, pictures and endings
 * back to the delegate. Transfer endings and timeouts go through that same queue, so they are
 * reported after the data that came before them. m_turn ties a late handshake reply to the turn
 * that asked for it.
 */
#include "clients/OpenAIStreamingService.h"

#include "clients/StreamParsingQueue.h"
#include "clients/StreamingRequestBody.h"
#include "clients/StreamingTransfer.h"
#include "platform/BuildSettings.h"
#include "shared/GlobalSettings.h"
#include "shared/RemoteConfigValues.h"
#include "shared/RequestToken.h"
#include "shared/SharedLogging.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QUrl endpoint(const QString& baseURL, const char* path) {
    // Plain joining: path brings the slash, so baseURL must end without one.
    return QUrl(baseURL + QString::fromUtf8(path));
}

} // namespace

OpenAIStreamingService::Configuration OpenAIStreamingService::Configuration::current() {
    Configuration configuration;
    configuration.backendBaseURL = BuildSettings::current().backendBaseURL;
    // A function rather than a value, so each turn reads the token afresh.
    configuration.apiToken = [] {
        return RemoteConfigValues::shared().apiToken();
    };
    return configuration;
}

OpenAIStreamingService::OpenAIStreamingService(QObject* parent)
    : OpenAIStreamingService(Configuration::current(), parent) {}

OpenAIStreamingService::OpenAIStreamingService(Configuration configuration, QObject* parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_tokenURL(endpoint(m_configuration.backendBaseURL, "/tokens.php"))
    , m_streamURL(endpoint(m_configuration.backendBaseURL, "/api52_stream.php")) {
    m_stallTimer.setSingleShot(true);
    m_transferTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, &OpenAIStreamingService::timeOut);
    connect(&m_transferTimer, &QTimer::timeout, this, &OpenAIStreamingService::timeOut);
}

OpenAIStreamingService::~OpenAIStreamingService() {
    stopTransfer();
}

void OpenAIStreamingService::startStreaming(const std::vector<Message>& messages,
                                            const std::optional<QString>& previousResponseId) {
    // The builder runs after the handshake, when the caller's references may be gone, so it holds
    // copies.
    startTurn([messages, previousResponseId](AIModel model, std::int64_t token,
                                             const QString& apiToken) {
        return StreamingRequestBody::text({model, token, apiToken}, messages, previousResponseId);
    });
}

void OpenAIStreamingService::startStreamingWithImages(
    const QString& text, const QStringList& pictures, const std::vector<Message>& messages,
    const std::optional<QString>& previousResponseId) {
    startTurn([text, pictures, messages, previousResponseId](AIModel model, std::int64_t token,
                                                             const QString& apiToken) {
        return StreamingRequestBody::pictures({model, token, apiToken}, text, pictures, messages,
                                              previousResponseId);
    });
}

// Destroying the queue waits for a parsing pass in progress and discards deliveries still waiting
// on the main thread.
void OpenAIStreamingService::cancel() {
    ++m_turn; // a pending handshake sends nothing
    stopTransfer();
    m_parsing.reset(); // and what was received but not yet reported is dropped
}

void OpenAIStreamingService::startTurn(BodyBuilder buildBody) {
    cancel();
    // Read after cancel() has raised the counter. If turn 4 is still in its handshake when a new
    // one starts, m_turn becomes 5 and the late reply carrying 4 is dropped below.
    const std::uint64_t turn = m_turn;
    const QPointer<OpenAIStreamingService> self(this);
    RequestToken::fetch(
        m_network, m_tokenURL, RequestToken::Variant::Get,
        [self, turn, buildBody = std::move(buildBody)](const RequestToken::Outcome& outcome) {
            // A failed handshake is logged but does not end the turn; the request still goes out
            // with outcome.token.
            if (outcome.transportError) {
                qCInfo(lcClients).noquote()
                    << QStringLiteral("Error in callOpenAICorvanaAPI response ") +
                           *outcome.transportError;
            }
            if (!self || self->m_turn != turn)
                return;
            // The model and the access token as they are now, not at the start.
            const QString apiToken = self->m_configuration.apiToken().value_or(QString());
            self->sendStreamingRequest(
                buildBody(GlobalSettings::selectedModel(), outcome.token, apiToken));
        });
}

void OpenAIStreamingService::sendStreamingRequest(const QJsonObject& body) {
    // A new queue per turn, since its parser accumulates text and response id. It must exist
    // before the transfer, whose handlers use it unchecked. The callbacks may capture this because
    // the service owns the queue, and they look up the delegate on every call because it can
    // vanish mid-turn.
    m_parsing = std::make_unique<StreamParsingQueue>(StreamParsingQueue::Receiver{
        [this](const QString& text) {
            if (OpenAIStreamingDelegate* receiver = delegate())
                receiver->streamingDidReceiveText(text);
        },
        [this](const QString& picture) {
            if (OpenAIStreamingDelegate* receiver = delegate())
                receiver->streamingDidReceiveGeneratedImage(picture);
        },
        [this](const QString& text, const std::optional<QString>& responseId) {
            if (OpenAIStreamingDelegate* receiver = delegate())
                receiver->streamingDidComplete(text, responseId);
        },
        [this](const StreamingError& error) { failTurn(error); },
    });

    m_transfer = new StreamingTransfer(m_streamURL,
                                       QJsonDocument(body).toJson(QJsonDocument::Compact), this);
    connect(m_transfer, &StreamingTransfer::received, this, &OpenAIStreamingService::receive);
    // Upload progress counts as activity too, so a long upload of pictures does not use up the
    // stall time.
    connect(m_transfer, &StreamingTransfer::requestProgressed, this,
            [this] { m_stallTimer.start(); });
    // An answer with an error status is read like any other stream.
    connect(m_transfer, &StreamingTransfer::completed, this, [this] {
        // The queue handles work in arrival order, so finish() takes effect after the last chunk
        // has been parsed.
        stopTransfer();
        m_parsing->finish();
    });
    connect(m_transfer, &StreamingTransfer::failed, this, [this](const QString& reason) {
        stopTransfer();
        m_parsing->fail({StreamingError::Kind::Transfer, reason});
    });
    // Later start() calls without an argument reuse this interval. The transfer timer is never
    // restarted: with the defaults, a piece every 10 seconds never stalls, yet the turn ends at
    // 600 seconds.
    m_stallTimer.start(m_configuration.stallTimeout);
    m_transferTimer.start(m_configuration.transferTimeout);
}

void OpenAIStreamingService::receive(const QByteArray& chunk) {
    m_stallTimer.start();
    m_parsing->append(chunk);
}

// Ends the transfer without a word from it; the parsing queue stays, so that
// what was received still reaches the delegate.
void OpenAIStreamingService::stopTransfer() {
    m_stallTimer.stop();
    m_transferTimer.stop();
    if (!m_transfer)
        return;
    StreamingTransfer* const transfer = m_transfer;
    m_transfer = nullptr;
    // Disconnected before abort(), so that no signal raised by aborting is taken for a failure of
    // the turn.
    transfer->disconnect(this);
    transfer->abort();
    transfer->deleteLater(); // it may be emitting the signal that ended it
}

void OpenAIStreamingService::timeOut() {
    // The first timeout clears m_transfer and stops both timers, so a transfer times out at most
    // once.
    if (!m_transfer)
        return;
    stopTransfer();
    m_parsing->fail({StreamingError::Kind::TimedOut, QStringLiteral("The request timed out.")});
}

// Called by the parsing queue. After an oversized event the transfer is still running and is
// stopped here; for the other kinds it has already ended. The delegate comes last because it may
// start a new turn from inside the call, which a later stopTransfer() would cut off.
void OpenAIStreamingService::failTurn(const StreamingError& error) {
    stopTransfer();
    if (OpenAIStreamingDelegate* receiver = delegate())
        receiver->streamingDidFail(error);
}
