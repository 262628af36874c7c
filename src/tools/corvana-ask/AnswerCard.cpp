/*
 * Drives the card program over its standard streams, one JSON line per card out and one line per
 * answer back. show() starts the process when none is running and counts the card in m_waiting;
 * readAnswers() counts it down and emits shown or failed. Answers carry no identifier, so they are
 * matched to cards by count alone.
 */
#include "tools/corvana-ask/AnswerCard.h"

#include "tools/corvana-ask/ClosingInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

AnswerCard::AnswerCard(QString program, QObject* parent)
    : QObject(parent)
    , m_program(std::move(program)) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &AnswerCard::readAnswers);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed) {
            const QString reason =
                m_program + QStringLiteral(" failed: ") + m_process.errorString();
            // Every open card gets its own failed signal. The signals are queued, so receivers run
            // from the event loop and not inside QProcess's error handling.
            for (; m_waiting > 0; --m_waiting)
                QMetaObject::invokeMethod(
                    this, [this, reason] { emit failed(reason); }, Qt::QueuedConnection);
        }
    });
}

AnswerCard::~AnswerCard() {
    close();
}

void AnswerCard::show(const QString& question, const ChatWithAIIntentResponse& response,
                      QPoint topLeft, int width) {
    if (m_process.state() == QProcess::NotRunning) {
        // Half a line left by an earlier process must not be joined to the new one's first answer.
        m_pending.clear();
        m_waiting = 0;
        m_process.start(m_program, QStringList());
    }
    ++m_waiting;
    const QJsonObject card{
        {QStringLiteral("parameters"), QJsonArray{QStringLiteral("userMessage")}},
        {QStringLiteral("interaction"),
         QJsonObject{
             {QStringLiteral("intent"), QJsonObject{{QStringLiteral("userMessage"), question}}},
             {QStringLiteral("response"), response.toJSON()}}},
        {QStringLiteral("placement"), QJsonObject{{QStringLiteral("x"), topLeft.x()},
                                                  {QStringLiteral("y"), topLeft.y()},
                                                  {QStringLiteral("width"), width}}},
    };
    // Compact JSON escapes line feeds inside the question, so the one added here is the sole line
    // end. QProcess buffers the write while the program is still starting.
    m_process.write(QJsonDocument(card).toJson(QJsonDocument::Compact) + '\n');
}

void AnswerCard::close() {
    // Disconnecting first keeps a kill in endByClosingInput from being reported as a crash. The
    // connections are not made again.
    disconnect(&m_process, nullptr, this, nullptr);
    endByClosingInput(m_process);
}

void AnswerCard::readAnswers() {
    m_pending += m_process.readAllStandardOutput();
    // One read may bring several lines or part of one; an unfinished rest stays in m_pending for
    // the next read.
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (m_waiting == 0)
            continue;
        --m_waiting;
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        const QJsonObject size = answer.value(QStringLiteral("size")).toObject();
        const QSize cardSize(size.value(QStringLiteral("width")).toInt(),
                             size.value(QStringLiteral("height")).toInt());
        // A line that is not a JSON object reads as an empty object and lands in failed, which
        // then quotes the line's first 200 bytes.
        if (answer.value(QStringLiteral("success")).toBool() && cardSize.isValid())
            emit shown(cardSize);
        else
            emit failed(
                QStringLiteral("The card was not shown: ") +
                answer.value(QStringLiteral("error")).toString(QString::fromUtf8(line.left(200))));
    }
}
