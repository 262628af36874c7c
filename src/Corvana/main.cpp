// Corvana, the app: start-up loads the stored state and opens the window.

#include "AppLogging.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectoryLock.h"
#include "platform/DefaultsStore.h"
#include "platform/Localizable.h"
#include "platform/Logging.h"
#include "platform/QuitOnSignals.h"
#include "platform/analytics/AnalyticsReporter.h"
#include "platform/ui/ThinScrollBars.h"
#include "shared/GlobalSettings.h"
#include "shared/RemoteConfigValues.h"
#include "shell/MainWindow.h"
#include "storage/AppSettings.h"
#include "storage/ChatStore.h"

#include <QApplication>

#include <memory>

namespace {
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
    Logging::install();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvana"));
    ThinScrollBars::install();
    Localizable::install();
    AppPaths::configure(QApplication::arguments());
    // The app is the data directory's one writer for as long as it runs.
    const DataDirectoryLock lock(AppPaths::dataDirectory());
    if (lock.state() != DataDirectoryLock::State::Held) {
        qCInfo(lcStorage).noquote() << QStringLiteral("Corvana not started: ") + lock.reason();
        return lock.state() == DataDirectoryLock::State::HeldElsewhere ? 3 : 1;
    }
    // Writes cut short by a crash left their temporary files; none can be under way now.
    if (const int removed = AtomicFile::removeStaleTemporaryFiles(AppPaths::preferencesFile()))
        qCInfo(lcStorage).noquote()
            << QStringLiteral("Removed %1 temporary files of interrupted saves").arg(removed);
    launch();
    QuitOnSignals::install(&application);

    MainWindow window(ChatStore::shared());
    window.show();
    const int status = QApplication::exec();
    // Saves are written in the background: quitting (the window closed, Quit,
    // SIGTERM or SIGINT) waits for the last one, made after the answers still
    // arriving kept their questions.
    DefaultsStore::standard().flush();
    return status;
}
