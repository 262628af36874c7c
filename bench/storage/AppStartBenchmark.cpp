// The app's start with a heavy history (1,000 chats, about 24 MB stored)
// beside the same start with no history, each in a process of its own: the
// time from the start to the first painted window, and the memory resident
// then (and after returning freed heap pages to the system, which tells
// fragmentation apart from memory in use).
//
//   QT_QPA_PLATFORM=offscreen build/bin/app_start_benchmark

#include "HeavyHistory.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "shared/GlobalSettings.h"
#include "shared/PlistRecords.h"
#include "shell/MainWindow.h"
#include "storage/AppSettings.h"
#include "storage/ChatStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

namespace {
// Resident memory in MB, from /proc.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
};

// One start, as the app does it, in this process: prints "milliseconds MB MB".
int start(const QString& dataDirectory) {
    QElapsedTimer clock;
    clock.start();
    AppPaths::setDataDirectory(dataDirectory);
    AppSettings::shared().load();
    ChatStore::shared().loadChats();
    ChatStore::shared().loadFavorites();
    GlobalSettings::restoreSelectedModel();
    GlobalSettings::loadDefaultModel();
    MainWindow window(ChatStore::shared());
    // The first paint of any of the window's widgets: the window itself may
    // be covered by its children and never get one.
    FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);
    window.show();
    QApplication::exec();
    const double milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double resident = residentMegabytes();
    malloc_trim(0);
    std::printf("%.0f %.1f %.1f\n", milliseconds, resident, residentMegabytes());
    DefaultsStore::standard().flush();
    return 0;
}

struct Figures {
    double milliseconds = 0;
    double resident = 0;
    double trimmed = 0;
};

Figures measure(const QString& dataDirectory) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--start"), dataDirectory});
    child.waitForFinished(-1);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return {};
    return {fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()};
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc == 3 && QByteArrayView(argv[1]) == "--start")
        return start(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir empty;
    QTemporaryDir heavy;
    {
        DefaultsStore defaults(heavy.path() + QStringLiteral("/Preferences/com.corvana.app.plist"));
        defaults.setObject(QStringLiteral("allSavedChats"),
                           *PlistRecords::encodeArray(HeavyHistory::chats()));
    }
    const double megabytes =
        static_cast<double>(
            QFile(heavy.path() + QStringLiteral("/Preferences/com.corvana.app.plist")).size()) /
        1e6;
    const Figures without = measure(empty.path());
    const Figures with = measure(heavy.path());
    std::printf("start to the first painted window, and memory resident then\n");
    std::printf("%-34s %10s %12s %22s\n", "", "time", "resident", "after malloc_trim");
    std::printf("%-34s %7.0f ms %9.1f MB %19.1f MB\n", "no history", without.milliseconds,
                without.resident, without.trimmed);
    std::printf("1,000 chats (%4.1f MB stored)       %7.0f ms %9.1f MB %19.1f MB\n", megabytes,
                with.milliseconds, with.resident, with.trimmed);
    std::printf("%-34s %7.0f ms %9.1f MB %19.1f MB\n", "the history's share",
                with.milliseconds - without.milliseconds, with.resident - without.resident,
                with.trimmed - without.trimmed);
    return 0;
}
