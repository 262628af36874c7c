// The chat screen with a long saved chat, beside a short one and an empty one
// measured in the same run, in a 480 x 860 window with its navigation bar.
//
//   open:   2,000 saved exchanges (4,000 bubbles) of mixed markup, every 25th
//           question with a picture file, beside 20 exchanges: from creating
//           the screen to the window painted with the last row at the bottom
//           (median of the runs); resident memory of the process after
//           opening, and its growth over opening.
//   stream: a 50 KB answer arriving in 100 pieces of 500 bytes, 60 ms apart,
//           so that every piece is redrawn: the main-thread time of one
//           redraw (the text arriving plus the paint), median and 95th
//           percentile, in the long chat and in an empty chat.
//
// The turn runs against a local server that accepts the connection and never
// answers, so that nothing but the benchmark's pieces reaches the screen.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bin/chat_screen_benchmark [runs]

#include "SampleChat.h"
#include "chat/ProgrammaticChatViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/NavigationController.h"
#include "storage/ChatStore.h"

#include <QApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace SampleChat;

constexpr int windowWidth = 480;
constexpr int windowHeight = 860;
constexpr int longChat = 2000;
constexpr int shortChat = 20;
constexpr int answerBytes = 50 * 1024;
constexpr int pieceBytes = 500;
constexpr int pieceSpacingMilliseconds = 60;

void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets pending layout run, then paints the window now.
void paint(QWidget& window) {
    QCoreApplication::processEvents();
    window.repaint();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

// A data directory with a chat store holding one chat of `exchanges` messages.
class SavedChat {
public:
    explicit SavedChat(int exchanges)
        : defaults(directory.filePath(QStringLiteral("defaults.plist")))
        , store(defaults, directory.filePath(QStringLiteral("Documents"))) {
        Chat chat = store.newChat();
        chat.title = QStringLiteral("Integrals");
        for (int index = 0; index < exchanges; ++index) {
            ChatMessage message;
            message.messageId = index + 1;
            message.request = question(index);
            message.response = answer(index);
            message.openaiResponseId = u"resp_" + QString::number(index);
            if (index % 25 == 0)
                message.imageFileNames = store.saveMessageImages({jpeg(index, QSize(800, 600))},
                                                                 chat.chatId, message.messageId);
            chat.messages.push_back(message);
        }
        store.appendChat(chat);
    }

    QTemporaryDir directory;
    DefaultsStore defaults;
    ChatStore store;
};

// The chat screen on the saved chat, in its own window.
class Screen {
public:
    explicit Screen(SavedChat& saved, quint16 silentPort)
        : screen(new ProgrammaticChatViewController(saved.store))
        , window(screen) {
        screen->chatId = saved.store.allChats().front().chatId;
        screen->streamingConfiguration.backendBaseURL =
            u"http://127.0.0.1:" + QString::number(silentPort);
        window.resize(windowWidth, windowHeight);
    }

    void open() {
        window.show();
        QCoreApplication::processEvents();
        paint(window);
    }

    ProgrammaticChatViewController* screen;
    NavigationController window;
};

struct OpenFigures {
    double milliseconds = 0;
    double residentMegabytes = 0;
    double growthMegabytes = 0;
};

OpenFigures measureOpening(int exchanges, quint16 silentPort, int runs) {
    std::vector<double> times;
    OpenFigures figures;
    for (int run = 0; run < runs; ++run) {
        SavedChat saved(exchanges);
        malloc_trim(0);
        const qint64 before = residentBytes();
        const Clock::time_point start = Clock::now();
        Screen screen(saved, silentPort);
        screen.open();
        times.push_back(millisecondsSince(start));
        figures.residentMegabytes = megabytes(residentBytes());
        figures.growthMegabytes = megabytes(residentBytes() - before);
    }
    figures.milliseconds = median(times);
    return figures;
}

// The main-thread time of each redraw of a streamed answer.
std::vector<double> measureStreaming(int exchanges, quint16 silentPort) {
    SavedChat saved(exchanges);
    Screen screen(saved, silentPort);
    screen.open();
    screen.screen->sendMessage(QStringLiteral("Tell me everything about integrals."), {});
    paint(screen.window);

    const QString text = answer(59).repeated(answerBytes / answer(59).size() + 1);
    std::vector<double> redraws;
    for (int length = pieceBytes; length <= answerBytes; length += pieceBytes) {
        wait(pieceSpacingMilliseconds);
        const Clock::time_point start = Clock::now();
        screen.screen->turn()->streamingDidReceiveText(text.left(length));
        paint(screen.window);
        redraws.push_back(millisecondsSince(start));
    }
    return redraws;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTcpServer silent; // accepts and never answers
    if (!silent.listen(QHostAddress::LocalHost))
        return 1;
    measureOpening(shortChat, silent.serverPort(), 1); // fonts, icons and caches, once

    std::printf("window %d x %d; opening: median of %d runs\n", windowWidth, windowHeight, runs);
    std::printf("%-28s %10s %12s %10s\n", "open", "ms", "resident MB", "growth MB");
    for (const int exchanges : {shortChat, longChat}) {
        const OpenFigures figures = measureOpening(exchanges, silent.serverPort(), runs);
        std::printf("%-28s %10.1f %12.1f %10.1f\n",
                    qPrintable(QString::number(exchanges) + u" exchanges"), figures.milliseconds,
                    figures.residentMegabytes, figures.growthMegabytes);
    }

    std::printf("\nstream %d KB in pieces of %d bytes\n", answerBytes / 1024, pieceBytes);
    std::printf("%-28s %10s %12s\n", "redraw", "median ms", "95% ms");
    std::vector<double> medians;
    for (const int exchanges : {0, longChat}) {
        const std::vector<double> redraws = measureStreaming(exchanges, silent.serverPort());
        medians.push_back(median(redraws));
        std::printf("%-28s %10.2f %12.2f\n",
                    qPrintable(exchanges == 0 ? QStringLiteral("empty chat")
                                              : QString::number(exchanges) + u" exchanges"),
                    medians.back(), percentile95(redraws));
    }
    std::printf("%-28s %10.2f\n", "long chat / empty chat", medians[1] / medians[0]);
    return 0;
}
