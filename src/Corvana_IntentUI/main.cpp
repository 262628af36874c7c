// corvana-intent-ui: the intent UI extension. The system starts it to show the
// answer card of a handled ChatWithAIIntent; it reads the cards to show as
// JSON lines on standard input, answers each on standard output and keeps its
// console lines on standard error. It ends when its input ends: closing the
// card is up to the system.

#include "Corvana_IntentUI/CardRequestServer.h"
#include "Corvana_IntentUI/IntentViewController.h"
#include "platform/Logging.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    Logging::install(stderr);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvana_IntentUI"));
    // A card closed by the window manager does not end the extension.
    QApplication::setQuitOnLastWindowClosed(false);

    IntentViewController card;
    // Above the other windows, without a frame or an entry in the task bar.
    card.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    CardRequestServer server(card, STDIN_FILENO, stdout);
    QObject::connect(&server, &CardRequestServer::finished, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    return QApplication::exec();
}
