// Corvana, the app: start-up loads the stored state and opens the window.

#include "AppLogging.h"
#include "CommandLineOptions.h"
#include "platform/AppPaths.h"
#include "platform/ApplicationIdentifier.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectoryLock.h"
#include "platform/DefaultsStore.h"
#include "platform/Localizable.h"
#include "platform/Logging.h"
#include "platform/QuitOnSignals.h"
#include "platform/analytics/AnalyticsReporter.h"
#include "platform/intents/InstanceChannel.h"
#include "platform/intents/UserActivity.h"
#include "platform/ui/ThinScrollBars.h"
#include "shared/GlobalSettings.h"
#include "shared/RemoteConfigValues.h"
#include "shell/AppStart.h"
#include "shell/ContinueConversation.h"
#include "shell/MainWindow.h"
#include "storage/AppSettings.h"
#include "storage/ChatStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QIcon>
#include <QThread>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// An activity file is small: a question and its answer.
constexpr qint64 maximumActivityFileSize = 1024 * 1024;
// How long a start waits for an instance that holds the data directory but
// does not listen yet (it is still starting).
constexpr std::chrono::milliseconds startingInstancePatience = 5s;
constexpr std::chrono::milliseconds handOverRetryInterval = 100ms;

// The file named by --continue-activity FILE (or --continue-activity=FILE).
std::optional<QString> continueActivityArgument(const QStringList& arguments) {
    const QString option = QStringLiteral("--continue-activity");
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (argument == option && index + 1 < arguments.size())
            return arguments.at(index + 1);
        if (argument.startsWith(option + QLatin1Char('=')))
            return argument.mid(option.size() + 1);
    }
    return std::nullopt;
}

struct ActivityFile {
    QByteArray bytes;
    UserActivity activity;
};

// The activity a file holds; a file that cannot be read or holds none is
// logged and left out.
std::optional<ActivityFile> readActivityFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcUi).noquote() << QStringLiteral("Activity not continued: %1 cannot be read: %2")
                                      .arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.read(maximumActivityFileSize + 1);
    if (bytes.size() > maximumActivityFileSize) {
        qCInfo(lcUi).noquote() << QStringLiteral("Activity not continued: %1 is over %2 bytes")
                                      .arg(path)
                                      .arg(maximumActivityFileSize);
        return std::nullopt;
    }
    QString error;
    std::optional<UserActivity> activity = UserActivity::decoded(bytes, &error);
    if (!activity) {
        qCInfo(lcUi).noquote()
            << QStringLiteral("Activity not continued: %1 holds none: %2").arg(path, error);
        return std::nullopt;
    }
    return ActivityFile{bytes, std::move(*activity)};
}
// The speech settings, then the chats and favourites, then the two model
// choices; then the analytics reporter and the one remote-configuration fetch.
void launch() {
    AppSettings::shared().load();
    ChatStore::shared().loadChats();
    ChatStore::shared().loadFavorites();
    GlobalSettings::restoreSelectedModel();
    GlobalSettings::loadDefaultModel();
    AnalyticsReporter::configure(std::make_unique<FileAnalyticsReporter>());
    RemoteConfigValues::shared();
}
} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> exitCode =
            CommandLineOptions::answerInformationRequest(argc, argv))
        return *exitCode;
    Logging::install();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvana"));
    QApplication::setDesktopFileName(applicationIdentifier);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/com.corvana.app.svg")));
    ThinScrollBars::install();
    Localizable::install();
    AppPaths::configure(QApplication::arguments());
    const QString dataDirectory = AppPaths::dataDirectory();
    std::optional<ActivityFile> activityFile;
    if (const std::optional<QString> path = continueActivityArgument(QApplication::arguments()))
        activityFile = readActivityFile(*path);
    const std::optional<QByteArray> handedOver =
        activityFile ? std::optional(activityFile->bytes) : std::nullopt;
    // One instance per data directory: a running one takes the request.
    if (InstanceChannel::handOver(dataDirectory, handedOver))
        return 0;
    // The app is the data directory's one writer for as long as it runs. An
    // instance that holds it without listening yet is still starting.
    std::optional<DataDirectoryLock> lock(std::in_place, dataDirectory);
    const QDeadlineTimer patience(startingInstancePatience);
    while (lock->state() == DataDirectoryLock::State::HeldElsewhere && !patience.hasExpired()) {
        QThread::msleep(handOverRetryInterval.count());
        if (InstanceChannel::handOver(dataDirectory, handedOver))
            return 0;
        lock.emplace(dataDirectory);
    }
    if (lock->state() != DataDirectoryLock::State::Held) {
        qCInfo(lcStorage).noquote() << QStringLiteral("Corvana not started: ") + lock->reason();
        return lock->state() == DataDirectoryLock::State::HeldElsewhere ? 3 : 1;
    }
    // Writes cut short by a crash left their temporary files; none can be under way now.
    if (const int removed = AtomicFile::removeStaleTemporaryFiles(AppPaths::preferencesFile()))
        qCInfo(lcStorage).noquote()
            << QStringLiteral("Removed %1 temporary files of interrupted saves").arg(removed);
    launch();
    QuitOnSignals::install(&application);

    InstanceChannel channel;
    if (const Result<void> listening = channel.listen(dataDirectory); !listening)
        qCInfo(lcUi).noquote() << QStringLiteral("Later starts cannot reach this one: ") +
                                      listening.error();

    MainWindow window(ChatStore::shared());
    QObject::connect(&channel, &InstanceChannel::raiseRequested, &window,
                     &MainWindow::bringToFront);
    QObject::connect(&channel, &InstanceChannel::activityReceived, &window,
                     [&window](const UserActivity& activity) {
                         window.continueConversation()->continueUserActivity(activity);
                         window.bringToFront();
                     });
    window.show();
    AppStart start(window, DefaultsStore::standard(), RemoteConfigValues::shared());
    start.begin();
    if (activityFile)
        window.continueConversation()->continueUserActivity(activityFile->activity);
    const int status = QApplication::exec();
    // Saves are written in the background: quitting (the window closed, Quit,
    // SIGTERM or SIGINT) waits for the last one, made after the answers still
    // arriving kept their questions.
    DefaultsStore::standard().flush();
    return status;
}
