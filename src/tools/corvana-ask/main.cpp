// corvana-ask: the quick-ask panel, standing in for the system's voice
// assistant. Without options it opens the panel; --print and --continue ask
// one question from a terminal, without a window (and without a display).

#include "platform/Logging.h"
#include "tools/corvana-ask/AskPanel.h"
#include "tools/corvana-ask/HandOver.h"
#include "tools/corvana-ask/TerminalAsk.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <memory>

namespace {
// Keeps the option objects themselves, because the same ones are registered with the parser and
// later used to query it through isSet and value.
struct Options {
    QCommandLineOption dataDirectory{QStringLiteral("data-dir"),
                                     QStringLiteral("Use DIR as Corvana's data directory."),
                                     QStringLiteral("DIR")};
    QCommandLineOption print{QStringLiteral("print"),
                             QStringLiteral("Ask the question and print the answer, without a "
                                            "window.")};
    QCommandLineOption handOver{QStringLiteral("continue"),
                                QStringLiteral("Continue the exchange in Corvana.")};

    void addTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription(QStringLiteral("Ask Corvana a quick question."));
        parser.addHelpOption();
        parser.addOptions({dataDirectory, print, handOver});
        parser.addPositionalArgument(QStringLiteral("question"),
                                     QStringLiteral("The question (with --print or --continue)."),
                                     QStringLiteral("[question...]"));
    }
};

// Blocks until the panel emits finished; the panel lives on this stack frame, so it outlasts the
// event loop.
int runPanel(const AskPrograms& programs) {
    AskPanel panel(programs);
    // Queued, so that quit runs from the event loop after the emitting code has returned, and a
    // finished emitted before exec starts still ends the run.
    QObject::connect(&panel, &AskPanel::finished, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    panel.show();
    panel.placeOnScreen();
    panel.activateWindow();
    return QCoreApplication::exec();
}

int runInTerminal(const AskPrograms& programs, const QCommandLineParser& parser,
                  const Options& options) {
    TerminalAsk::Request request;
    request.print = parser.isSet(options.print);
    request.handOver = parser.isSet(options.handOver);
    // The shell has split unquoted words into separate arguments; joining them makes --print what
    // is new ask "what is new".
    request.question = parser.positionalArguments().join(u' ');
    return TerminalAsk::run(programs, request);
}
} // namespace

int main(int argc, char** argv) {
    Logging::install(stderr);
    // Collected by hand because no application object exists yet to supply them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // The window is only made when no terminal option is given: a terminal
    // run needs no display.
    Options options;
    QCommandLineParser parser;
    options.addTo(parser);
    // Unlike process, parse only records an error and never exits, so it can run before the kind
    // of application is chosen.
    const bool parsed = parser.parse(arguments);
    // A line that does not parse counts as a terminal run too, so that its error message needs no
    // display.
    const bool inTerminal = !parsed || parser.isSet(QStringLiteral("help")) ||
                            parser.isSet(options.print) || parser.isSet(options.handOver);
    std::unique_ptr<QCoreApplication> application =
        inTerminal ? std::make_unique<QCoreApplication>(argc, argv)
                   : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvana-ask"));
    parser.process(*application); // --help, or a bad option: a message and exit
    // The panel takes no question: words without --print or --continue, as in corvana-ask hello,
    // show the help and exit with 1.
    if (!inTerminal && !parser.positionalArguments().isEmpty())
        parser.showHelp(1);

    HandOver::removeStaleFiles(HandOver::folder(), QDateTime::currentDateTime());
    // applicationDirPath needs the application object, so this cannot move above its creation.
    // Without --data-dir the value passed is empty.
    const AskPrograms programs = AskPrograms::in(QCoreApplication::applicationDirPath(),
                                                 parser.value(options.dataDirectory));
    return inTerminal ? runInTerminal(programs, parser, options) : runPanel(programs);
}
