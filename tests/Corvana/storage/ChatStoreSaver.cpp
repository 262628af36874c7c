// A child process for the crash-safety test: saves two versions of a large
// history in turn, as fast as it can, until it is killed. It prints "saving"
// once the store is open, so that the test kills it while it writes.
//
//   chat_store_saver PREFERENCES_FILE

#include "LargeHistory.h"
#include "platform/DefaultsStore.h"
#include "storage/ChatStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    DefaultsStore defaults(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir documents;
    ChatStore store(defaults, documents.path());
    store.loadChats();
    const std::vector<Chat> versions[] = {largeHistory(QStringLiteral("old")),
                                          largeHistory(QStringLiteral("new"))};
    std::puts("saving");
    std::fflush(stdout);
    for (int turn = 0;; ++turn) {
        while (!store.allChats().empty())
            store.discardChat(store.allChats().back().chatId);
        for (const Chat& chat : versions[turn % 2])
            store.appendChat(chat);
        store.saveChats();
        defaults.flush();
    }
}
