// corvana-intent: the intent-handling extension. The system starts it to
// answer ChatWithAIIntent; it speaks the intent protocol as JSON lines on
// standard input and output and keeps its console lines on standard error.

#include "Corvana_Intent/IntentHandler.h"
#include "Corvana_Intent/IntentRequestServer.h"
#include "platform/AppPaths.h"
#include "platform/Logging.h"
#include "shared/BackendExchange.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    Logging::install(stderr);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvana_Intent"));
    // The extension keeps what it stores (the activated remote values) in a
    // folder of its own: it shares no files with the app.
    AppPaths::configure(QCoreApplication::arguments());
    AppPaths::setDataDirectory(AppPaths::dataDirectory() + QStringLiteral("/Corvana_Intent"));

    IntentHandler handler;
    IntentRequestServer server(handler, STDIN_FILENO, stdout);
    QObject::connect(&server, &IntentRequestServer::finished, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const int status = QCoreApplication::exec();
    // Replies that ended just before the input did (a time-out, say) are torn
    // down by the network's own thread: close it while the application still
    // stands, then run the deletions that were posted on the way out.
    BackendExchange::closeNetwork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
