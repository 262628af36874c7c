/*
 * Turns input lines into handler calls and the handler's results into output lines. take answers a
 * line directly or queues it as a "handle" request, and serveNext works off that queue. m_serving
 * is set from the moment a request is handed over until a queued step after its answer, which then
 * starts the next one. serveNext also detects the end: input over, queue empty and nothing being
 * served.
 */
#include "Corvana_Intent/IntentRequestServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

QByteArray compact(const QJsonObject& object) {
    // Compact JSON holds no line breaks, since those inside texts are escaped, so an answer always
    // fits on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray errorAnswer(const QString& message) {
    return compact({{QStringLiteral("error"), message}});
}

QByteArray resolutionAnswer(const StringResolutionResult& result) {
    if (result.kind == StringResolutionResult::Kind::NeedsValue)
        return compact({{QStringLiteral("resolution"), QStringLiteral("needsValue")}});
    return compact({{QStringLiteral("resolution"), QStringLiteral("success")},
                    {QStringLiteral("value"), result.value}});
}

} // namespace

IntentRequestServer::IntentRequestServer(ChatWithAIIntentHandling& handler, int input,
                                         std::FILE* output, QObject* parent)
    : QObject(parent)
    , m_handler(handler)
    , m_output(output)
    , m_input(input) {
    connect(&m_input, &InputLines::lineRead, this, &IntentRequestServer::take);
    connect(&m_input, &InputLines::ended, this, [this] {
        m_inputEnded = true;
        // Queued behind the calls that take has already posted, so waiting requests are served
        // before the end is announced.
        QMetaObject::invokeMethod(this, &IntentRequestServer::serveNext, Qt::QueuedConnection);
    });
}

void IntentRequestServer::take(const QByteArray& line) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    // A failed parse gives a null document, so this one test covers broken JSON as well as a
    // top-level array.
    if (!document.isObject()) {
        write(errorAnswer(QStringLiteral("The request is not a JSON object.")));
        return;
    }
    const QJsonObject request = document.object();
    const QJsonValue message = request.value(QStringLiteral("userMessage"));
    // A missing key counts as null and leaves the intent's message unset, while an empty text is
    // passed on as a set but empty message.
    if (!(message.isString() || message.isNull() || message.isUndefined())) {
        write(errorAnswer(QStringLiteral("\"userMessage\" must be a text or null.")));
        return;
    }
    ChatWithAIIntent intent;
    if (message.isString())
        intent.userMessage = message.toString();

    // A missing or non-text method becomes an empty text and ends in the last branch.
    const QString method = request.value(QStringLiteral("method")).toString();
    if (method == QLatin1String("handle")) {
        m_handleRequests.enqueue(intent);
        // Queued: the other requests read with this one are answered first.
        QMetaObject::invokeMethod(this, &IntentRequestServer::serveNext, Qt::QueuedConnection);
    } else if (method == QLatin1String("resolveUserMessage")) {
        m_handler.resolveUserMessageForChatWithAI(
            intent,
            [this](const StringResolutionResult& result) { write(resolutionAnswer(result)); });
    } else {
        write(errorAnswer(
            QStringLiteral("\"method\" must be \"resolveUserMessage\" or \"handle\".")));
    }
}

void IntentRequestServer::serveNext() {
    // Returning loses nothing: the request being served calls serveNext again after its answer.
    if (m_serving)
        return;
    if (m_handleRequests.isEmpty()) {
        if (m_inputEnded)
            emit finished();
        return;
    }
    // Set before the call, because the handler may complete before handleChatWithAI returns.
    m_serving = true;
    m_handler.handleChatWithAI(m_handleRequests.dequeue(),
                               [this](const ChatWithAIIntentResponse& response) {
                                   write(compact(response.toJSON()));
                                   // Queued: the handler's completion may still be on the stack.
                                   QTimer::singleShot(0, this, [this] {
                                       m_serving = false;
                                       serveNext();
                                   });
                               });
}

void IntentRequestServer::write(const QByteArray& answer) {
    std::fwrite(answer.constData(), 1, static_cast<std::size_t>(answer.size()), m_output);
    std::fputc('\n', m_output);
    // Without the flush, a piped output could hold the line back in its buffer while the requester
    // waits for it.
    std::fflush(m_output);
}
