// Corvana, the app: start-up loads the stored state and opens the window.

#include "AppPaths.h"
#include "GlobalSettings.h"
#include "Localizable.h"
#include "RemoteConfigValues.h"
#include "analytics/AnalyticsReporter.h"
#include "storage/AppSettings.h"
#include "storage/ChatStore.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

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
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvana"));
    Localizable::install();
    AppPaths::configure(QApplication::arguments());
    launch();

    // Until the chat screens arrive, the window tells what was loaded.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvana"));
    const ChatStore& store = ChatStore::shared();
    const int chats = static_cast<int>(store.allChats.size());
    const int favourites = static_cast<int>(store.allFavorites.size());
    auto* summary = new QLabel(
        QApplication::translate("Localizable", "%n chat(s)", nullptr, chats) +
            QStringLiteral(" · ") +
            QApplication::translate("Localizable", "%n favourite(s)", nullptr, favourites),
        &window);
    summary->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(summary);
    window.resize(480, 860);
    window.show();
    return QApplication::exec();
}
