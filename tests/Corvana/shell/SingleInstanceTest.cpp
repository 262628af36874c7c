// The app as processes: one instance per data directory. A second start hands
// its request to the running instance and ends at once; an activity file
// given to either start becomes a saved chat in the one running instance.

#include "ReturningUser.h"
#include "platform/DefaultsStore.h"
#include "platform/intents/UserActivity.h"
#include "shared/Conversation.h"
#include "storage/ChatStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <signal.h>

namespace {

using namespace std::chrono_literals;

const QString corvana = QStringLiteral(CORVANA_BINARY_DIR "/corvana");

// Polls while no event loop runs; the guard only keeps a broken test from hanging.
bool pollUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer guard(30s);
    while (!condition() && !guard.hasExpired())
        QThread::msleep(50);
    return condition();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && data.isValid());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing listens there: the remote configuration fails at once.
        environment.insert(QStringLiteral("CORVANA_REMOTE_CONFIG_URL"),
                           QStringLiteral("http://127.0.0.1:9/config"));
        Conversation conversation{
            {{QStringLiteral("user"), QStringLiteral("Why is the sky blue?")},
             {QStringLiteral("assistant"), QStringLiteral("Rayleigh scattering.")}}};
        UserActivity activity(QStringLiteral("ChatWithAIIntent"));
        activity.userInfo.insert(QStringLiteral("conversationData"), *conversation.encoded());
        QFile file(data.filePath(QStringLiteral("activity.plist")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*activity.encoded());
        activityFile = file.fileName();
        dataDirectory = data.filePath(QStringLiteral("home"));
        seedReturningUser(dataDirectory + QStringLiteral("/Preferences/com.corvana.app.plist"));
    }

    void TearDown() override {
        for (const auto& app : apps) {
            // Ended by its own id, never by a name.
            if (app->state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(app->processId()), SIGTERM);
                if (!app->waitForFinished(30000))
                    app->kill();
                app->waitForFinished();
            }
        }
    }

    QProcess& start(const QStringList& extra = {}) {
        auto& app = apps.emplace_back(std::make_unique<QProcess>());
        app->setProcessEnvironment(environment);
        app->setProcessChannelMode(QProcess::MergedChannels);
        app->start(corvana, QStringList{QStringLiteral("--data-dir"), dataDirectory} + extra);
        EXPECT_TRUE(app->waitForStarted());
        return *app;
    }
    // Started and listening (its socket is the only one in the private
    // runtime folder): a raise request reaches it. A probe sent before it
    // listens would become the instance itself.
    QProcess& startRunning() {
        QProcess& app = start();
        EXPECT_TRUE(pollUntil([this] {
            return !QDir(runtime.path())
                        .entryList({QStringLiteral("corvana-*")}, QDir::System)
                        .isEmpty();
        }));
        return app;
    }
    int runToEnd(const QStringList& extra = {}) {
        QProcess& app = start(extra);
        EXPECT_TRUE(app.waitForFinished(30000));
        return app.exitCode();
    }
    std::vector<Chat> storedChats() const {
        DefaultsStore defaults(dataDirectory +
                               QStringLiteral("/Preferences/com.corvana.app.plist"));
        ChatStore store(defaults, dataDirectory + QStringLiteral("/Documents"));
        store.loadChats();
        return store.allChats();
    }
    bool chatSaved() const {
        const std::vector<Chat> chats = storedChats();
        return chats.size() == 1 && chats.front().messages.size() == 1 &&
               chats.front().messages.front().response == QStringLiteral("Rayleigh scattering.");
    }
    // Waits for a line in what the app wrote so far.
    static bool waitForLine(QProcess& app, const QString& line) {
        QByteArray output;
        return pollUntil([&] {
            app.waitForReadyRead(50);
            output += app.readAll();
            return QString::fromUtf8(output).split(QLatin1Char('\n')).contains(line);
        });
    }

    QTemporaryDir runtime;
    QTemporaryDir data;
    QString dataDirectory;
    QString activityFile;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> apps;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsActivityToTheRunningInstance) {
    QProcess& running = startRunning();
    EXPECT_EQ(runToEnd(), 0);
    EXPECT_EQ(runToEnd({QStringLiteral("--continue-activity"), activityFile}), 0);
    EXPECT_TRUE(waitForLine(running, QStringLiteral("Continued conversation opened as chat 1")));
    EXPECT_TRUE(pollUntil([this] { return chatSaved(); }));
    EXPECT_EQ(running.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, AFirstStartContinuesTheActivityItself) {
    QProcess& app = start({QStringLiteral("--continue-activity"), activityFile});
    EXPECT_TRUE(waitForLine(app, QStringLiteral("Continued conversation opened as chat 1")));
    // Saves are written in the background.
    EXPECT_TRUE(pollUntil([this] { return chatSaved(); }));
}

// A file that holds no activity is logged; the app starts as without it.
TEST_F(SingleInstanceTest, AnUnreadableActivityFileIsLoggedAndLeftOut) {
    const QString broken = data.filePath(QStringLiteral("broken.plist"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an activity");
    file.close();
    QProcess& app = start({QStringLiteral("--continue-activity"), broken});
    QByteArray output;
    EXPECT_TRUE(pollUntil([&] {
        app.waitForReadyRead(50);
        output += app.readAll();
        return output.contains("Activity not continued: ");
    }));
    EXPECT_EQ(runToEnd(), 0); // it runs and listens
    EXPECT_TRUE(storedChats().empty());
}

} // namespace
