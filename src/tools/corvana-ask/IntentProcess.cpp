/*
 * Keeps the intent program running across questions and talks to it in JSON lines. ask() starts it
 * when needed and writes the request; readAnswer() turns the reply into answered, while a failed
 * start, an early end or an unreadable reply goes through fail(). m_waiting marks an open
 * question, and clearing it is what limits a question to one outcome.
 */
#include "tools/corvana-ask/IntentProcess.h"

#include "tools/corvana-ask/ClosingInput.h"

#include <QJsonDocument>
#include <QJsonObject>

IntentProcess::IntentProcess(QString program, QStringList arguments, QObject* parent)
    : QObject(parent)
    , m_program(std::move(program))
    , m_arguments(std::move(arguments)) {
    m_process.setStandardErrorFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &IntentProcess::readAnswer);
    // A program that never started emits no finished signal, so this case is caught here; a crash
    // arrives through processEnded().
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(m_program + QStringLiteral(" did not start: ") + m_process.errorString());
    });
    connect(&m_process, &QProcess::finished, this, &IntentProcess::processEnded);
}

IntentProcess::~IntentProcess() {
    // Keeps the end of the process from calling back into an object that is being destroyed.
    disconnect(&m_process, nullptr, this, nullptr);
    endByClosingInput(m_process);
}

void IntentProcess::ask(const QString& question) {
    // Set before start(), so that an error raised during the start already finds an open question
    // to fail.
    m_waiting = true;
    if (m_process.state() == QProcess::NotRunning) {
        m_pending.clear();
        m_process.start(m_program, m_arguments);
    }
    const QJsonObject request{{QStringLiteral("method"), QStringLiteral("handle")},
                              {QStringLiteral("userMessage"), question}};
    m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
}

void IntentProcess::readAnswer() {
    m_pending += m_process.readAllStandardOutput();
    const qsizetype end = m_pending.indexOf('\n');
    // An incomplete line stays in m_pending until more output arrives.
    if (end < 0 || !m_waiting)
        return;
    const QByteArray line = m_pending.left(end);
    m_pending.remove(0, end + 1);

    QString error;
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const std::optional<ChatWithAIIntentResponse> response =
        document.isObject() ? ChatWithAIIntentResponse::fromJSON(document.object(), &error)
                            : std::nullopt;
    if (!response) {
        // error is filled by fromJSON for an object it rejects; it is empty when the line was no
        // object at all.
        fail(QStringLiteral("corvana-intent answered with no response: ") +
             (error.isEmpty() ? QStringLiteral("not a JSON object.") : error));
        return;
    }
    m_waiting = false;
    // The response is copied into the lambda, which runs after this function has returned. With
    // this as context, the call is dropped if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, answer = *response] { emit answered(answer); }, Qt::QueuedConnection);
}

void IntentProcess::processEnded() {
    // An end with no open question is normal, for example after fail() has killed the process.
    if (m_waiting)
        fail(QStringLiteral("corvana-intent ended without answering."));
}

// A process that failed once is not trusted with the next question: it is
// stopped here and started afresh then.
void IntentProcess::fail(const QString& reason) {
    if (!m_waiting)
        return;
    // Must be cleared before the kill: waitForFinished() can emit finished, and processEnded()
    // would then report a second failure.
    m_waiting = false;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waiting brings the state to NotRunning, which makes the next ask() start a new process.
        m_process.waitForFinished();
    }
    QMetaObject::invokeMethod(
        this, [this, reason] { emit failed(reason); }, Qt::QueuedConnection);
}
