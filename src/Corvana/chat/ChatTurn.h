#pragma once

// ChatTurn: the answer to a chat's last message, from the request to the
// stored result. It sends the question through its own streaming client and
// writes what arrives into the chat store by chat id, whether or not a chat
// screen is watching; a screen that shows the chat follows it through the
// signals. A chat removed meanwhile ends the turn silently. The turn is over
// after the first completion or failure; later reports change nothing.

#include "clients/OpenAIStreamingDelegate.h"
#include "clients/OpenAIStreamingService.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class ChatStore;

class ChatTurn : public QObject, public OpenAIStreamingDelegate {
    Q_OBJECT

public:
    ChatTurn(ChatStore& store, std::int64_t chatId, QObject* parent = nullptr);

    std::int64_t chatId() const { return m_chatId; }
    // The answer's pictures received so far (its text is the store's).
    const QList<QByteArray>& generatedImages() const { return m_generatedImages; }

    // Asks for the answer to the chat's last message with the pictures that
    // came with it, continuing the conversation before it.
    void start(const OpenAIStreamingService::Configuration& configuration,
               const std::vector<QImage>& pictures);

    // Ends the transfer at once and keeps the question unanswered, as after
    // a failure but without a report: the app is quitting.
    void stop();

    // The user's stop: ends the transfer and keeps what has arrived as the
    // answer, stored as a finished one without a response id, and reported
    // as completed. When nothing has arrived yet, the question stays
    // unanswered, reported as stoppedUnanswered.
    void stopKeepingAnswer();

    // OpenAIStreamingDelegate
    void streamingDidReceiveText(const QString& text) override;
    void streamingDidReceiveGeneratedImage(const QString& picture) override;
    void streamingDidComplete(const QString& text,
                              const std::optional<QString>& responseId) override;
    void streamingDidFail(const StreamingError& error) override;

signals:
    void textReceived(const QString& text);
    void generatedImageReceived();
    void completed(const QString& text);
    void failed();
    void stoppedUnanswered();
    // After completed, failed, stoppedUnanswered, or the chat's removal.
    void finished();

private:
    void end();

    ChatStore& m_store;
    std::int64_t m_chatId;
    QPointer<OpenAIStreamingService> m_streamingService;
    QList<QByteArray> m_generatedImages;
    bool m_over = false;
};
