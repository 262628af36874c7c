#pragma once

// OpenAIStreamingService: sends one chat turn to the backend's streaming chat
// endpoint and reports the answer to its delegate while it arrives. A turn is
// the request-token handshake (GET of the token endpoint), then a POST whose
// answer is an event stream, parsed off the main thread. Every delegate call
// arrives on the main thread; a released client or delegate hears nothing more.
//
// Failure endings: a broken or timed-out transfer, an event over the size
// limit, and a transfer that ends without answer text or end marker (an error
// page, a stream with only a response id). A transfer is broken when its
// connection ends before the answer's framing says it is whole: a chunked
// answer without its last chunk, fewer bytes than Content-Length announced.
// A cancelled transfer ends silently.

#include "clients/OpenAIStreamingDelegate.h"
#include "shared/AIModel.h"
#include "shared/Conversation.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QJsonObject;
class StreamParsingQueue;
class StreamingTransfer;

class OpenAIStreamingService : public QObject {
    Q_OBJECT

public:
    struct Configuration {
        QString backendBaseURL; // without a trailing slash
        // The access token of the chat requests; none gives "".
        std::function<std::optional<QString>()> apiToken;
        // The answer may pause this long between two pieces...
        std::chrono::milliseconds stallTimeout{std::chrono::seconds(300)};
        // ...and take this long in all.
        std::chrono::milliseconds transferTimeout{std::chrono::seconds(600)};

        // The build settings' backend and the remote access token.
        static Configuration current();
    };

    explicit OpenAIStreamingService(QObject* parent = nullptr);
    explicit OpenAIStreamingService(Configuration configuration, QObject* parent = nullptr);
    ~OpenAIStreamingService() override;

    // The receiver is not owned; once it is destroyed the client calls nobody.
    template <typename Receiver>
    requires std::derived_from<Receiver, QObject> &&
        std::derived_from<Receiver, OpenAIStreamingDelegate>
    void setDelegate(Receiver* receiver) {
        m_delegateObject = receiver;
        m_delegate = receiver;
    }
    OpenAIStreamingDelegate* delegate() const { return m_delegateObject ? m_delegate : nullptr; }

    const QUrl& tokenURL() const { return m_tokenURL; }
    const QUrl& streamURL() const { return m_streamURL; }

    // A text turn: messages is the history ending with the new user message.
    void startStreaming(const std::vector<Message>& messages,
                        const std::optional<QString>& previousResponseId);
    // A turn with pictures (Base64 JPEG texts) beside the user's text.
    void startStreamingWithImages(const QString& text, const QStringList& pictures,
                                  const std::vector<Message>& messages,
                                  const std::optional<QString>& previousResponseId);
    // Stops the turn; no delegate call follows.
    void cancel();

private:
    using BodyBuilder =
        std::function<QJsonObject(AIModel model, std::int64_t token, const QString& apiToken)>;

    void startTurn(BodyBuilder buildBody);
    void sendStreamingRequest(const QJsonObject& body);
    void receive(const QByteArray& chunk);
    void stopTransfer();
    void timeOut();
    void failTurn(const StreamingError& error);

    Configuration m_configuration;
    QUrl m_tokenURL;
    QUrl m_streamURL;
    QPointer<QObject> m_delegateObject;
    OpenAIStreamingDelegate* m_delegate = nullptr;

    // Per turn.
    std::uint64_t m_turn = 0;        // a handshake of an earlier turn sends nothing
    QNetworkAccessManager m_network; // the handshake
    QPointer<StreamingTransfer> m_transfer;
    std::unique_ptr<StreamParsingQueue> m_parsing;
    QTimer m_stallTimer;
    QTimer m_transferTimer;
};
