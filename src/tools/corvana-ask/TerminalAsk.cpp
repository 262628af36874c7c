/*
 * Asks one question through a child process and turns the outcome into an exit code. A local event
 * loop blocks run until one of the two signals arrives. The outcome then goes through fixed steps:
 * was there a reply, is its code Success, print it, hand it over. The first step that fails ends
 * the run, so an answer already printed stays printed when the hand-over fails.
 */
#include "tools/corvana-ask/TerminalAsk.h"

#include "tools/corvana-ask/HandOver.h"
#include "tools/corvana-ask/IntentProcess.h"

#include <QEventLoop>

#include <cstdio>

namespace {
void writeLine(std::FILE* stream, const QString& text) {
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stream);
    std::fflush(stream);
}

// A reason on one line, as the console has it.
int fail(const QString& reason) {
    QString line = QStringLiteral("corvana-ask: ") + reason;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    writeLine(stderr, line);
    return 1;
}
} // namespace

int TerminalAsk::run(const AskPrograms& programs, const Request& request) {
    if (request.question.trimmed().isEmpty())
        return fail(QStringLiteral("The question is empty."));

    // Stays empty unless answered arrives, so an empty value after the loop means that failed
    // fired and left its reason in failure.
    std::optional<ChatWithAIIntentResponse> response;
    QString failure;
    QEventLoop loop;
    IntentProcess intent(programs.intent, programs.dataDirectoryArguments);
    QObject::connect(&intent, &IntentProcess::answered, &loop,
                     [&](const ChatWithAIIntentResponse& answer) {
                         response = answer;
                         loop.quit();
                     });
    QObject::connect(&intent, &IntentProcess::failed, &loop, [&](const QString& reason) {
        failure = reason;
        loop.quit();
    });
    // Calling quit on a loop that has not started does nothing; asking before exec works because
    // ask never emits from within the call.
    intent.ask(request.question.trimmed());
    loop.exec();

    if (!response)
        return fail(QStringLiteral("Corvana could not answer: ") + failure);
    if (response->code != ChatWithAIIntentResponseCode::Success)
        return fail(QStringLiteral("Corvana could not answer."));
    if (request.print)
        writeLine(stdout, response->responseMessage.value_or(QString()));
    if (!request.handOver)
        return 0;
    if (!response->userActivity)
        return fail(QStringLiteral("The answer cannot be continued in Corvana."));
    if (const Result<void> handedOver = HandOver::continueInApp(programs, *response->userActivity);
        !handedOver)
        return fail(QStringLiteral("Corvana could not be opened: ") + handedOver.error());
    return 0;
}
