// The quick-ask road as processes, as a user takes it from a terminal:
// corvana-ask asks the backend's demo through corvana-intent, prints the
// answer and hands the exchange to the real app, running or not, which keeps
// it as its newest chat.

#include "AskHarness.h"
#include "ReturningUser.h"

#include "platform/DefaultsStore.h"
#include "storage/ChatStore.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <signal.h>

namespace {

using namespace std::chrono_literals;

const QString corvana = QStringLiteral(CORVANA_BINARY_DIR "/corvana");
const QString corvanaAsk = QStringLiteral(CORVANA_BINARY_DIR "/corvana-ask");
const QString question = QStringLiteral("What is a comet?");

// Polls while no event loop runs; the guard only keeps a broken test from hanging.
bool pollUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer guard(30s);
    while (!condition() && !guard.hasExpired())
        QThread::msleep(50);
    return condition();
}

class QuickAskEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment.remove(QStringLiteral("CORVANA_ASK_APP")); // the real app
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        seedReturningUser(preferencesFile());
        seedOlderChat();
    }

    void TearDown() override {
        // Ended by its own process id, never by a name.
        for (const qint64 pid : appIds)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        for (const qint64 pid : appIds)
            pollUntil([pid] { return !QDir(QStringLiteral("/proc/%1").arg(pid)).exists(); });
    }

    QString dataDirectory() const { return environment.value(QStringLiteral("CORVANA_HOME")); }

    // A chat from yesterday, so that "newest" means something.
    void seedOlderChat() {
        DefaultsStore defaults(preferencesFile());
        ChatStore store(defaults, dataDirectory() + QStringLiteral("/Documents"));
        Chat chat = store.newChat();
        chat.lastUpdated = QDateTime::currentDateTimeUtc().addDays(-1);
        ChatMessage message;
        message.request = QStringLiteral("An older question");
        message.response = QStringLiteral("An older answer");
        chat.messages.push_back(message);
        store.appendChat(std::move(chat));
        store.saveChats();
        defaults.flush();
    }

    QString preferencesFile() const {
        return dataDirectory() + QStringLiteral("/Preferences/com.corvana.app.plist");
    }

    std::vector<Chat> storedChats() const {
        DefaultsStore defaults(preferencesFile());
        ChatStore store(defaults, dataDirectory() + QStringLiteral("/Documents"));
        store.loadChats();
        return store.allChats();
    }

    // The stored chat holding answer, when it is the most recent of two.
    std::optional<Chat> newestChatHolding(const QString& answer) const {
        const std::vector<Chat> chats = storedChats();
        if (chats.size() != 2 || !chats[0].lastUpdated || !chats[1].lastUpdated)
            return std::nullopt;
        const Chat& newest = *chats[1].lastUpdated > *chats[0].lastUpdated ? chats[1] : chats[0];
        if (newest.messages.size() != 1 || newest.messages[0].response != answer)
            return std::nullopt;
        return newest;
    }

    // The app's socket is in the private runtime folder.
    bool listens() const {
        return !QDir(harness.runtimeFolder())
                    .entryList({QStringLiteral("corvana-*")}, QDir::System)
                    .isEmpty();
    }

    // A start of the app that hands a raise request to the running one ends at once.
    bool appRuns() const {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(corvana, {});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }

    // The app's process id, found by the unique data directory in its environment.
    std::optional<qint64> appId() const {
        const QByteArray home = "CORVANA_HOME=" + dataDirectory().toLocal8Bit();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
            QFile variables(QStringLiteral("/proc/%1/environ").arg(entry));
            if (!number || !command.open(QIODevice::ReadOnly) ||
                !variables.open(QIODevice::ReadOnly))
                continue;
            if (command.readAll().split('\0').value(0) == corvana.toLocal8Bit() &&
                variables.readAll().split('\0').contains(home))
                return pid;
        }
        return std::nullopt;
    }

    // corvana-ask --print --continue QUESTION: its exit code and what it printed.
    std::pair<int, QString> askAndContinue() {
        QProcess ask;
        ask.setProcessEnvironment(environment);
        ask.start(corvanaAsk, {QStringLiteral("--print"), QStringLiteral("--continue"), question});
        EXPECT_TRUE(ask.waitForFinished(30000));
        return {ask.exitCode(), QString::fromUtf8(ask.readAllStandardOutput())};
    }

    bool logHolds(const QString& line) const {
        return pollUntil([&] {
            QFile log(logFile);
            return log.open(QIODevice::ReadOnly) &&
                   QString::fromUtf8(log.readAll()).split(u'\n').contains(line);
        });
    }

    AskHarness harness;
    QProcessEnvironment environment = harness.environment();
    QString logFile = harness.runtimeFolder() + QStringLiteral("/log.txt");
    std::vector<qint64> appIds;
};

TEST_F(QuickAskEndToEndTest, AnExchangeContinuedWhileTheAppRunsBecomesItsNewestChat) {
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setStandardOutputFile(logFile);
    app.start(corvana, {});
    ASSERT_TRUE(app.waitForStarted());
    appIds.push_back(app.processId());
    // Probed only once it listens: a probe that came first would become the instance.
    ASSERT_TRUE(pollUntil([this] { return listens(); }));
    ASSERT_TRUE(appRuns());

    const auto [exitCode, printed] = askAndContinue();
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(printed.startsWith(demoAnswerStart)) << printed.toStdString();

    const QString answer = printed.chopped(1); // the line feed after it
    EXPECT_TRUE(pollUntil([&] { return newestChatHolding(answer).has_value(); }));
    const std::optional<Chat> chat = newestChatHolding(answer);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->messages[0].messageId, 0);
    EXPECT_EQ(chat->messages[0].request, question);
    EXPECT_TRUE(
        logHolds(QStringLiteral("Continued conversation opened as chat %1").arg(chat->chatId)));
    EXPECT_EQ(app.state(), QProcess::Running);
}

// That a cold start opens the chat it is given is seen in the app's own test;
// the app started here writes no console lines anyone could read.
TEST_F(QuickAskEndToEndTest, WithNoAppRunningTheHandOverStartsTheAppWithTheChat) {
    const auto [exitCode, printed] = askAndContinue();
    ASSERT_EQ(exitCode, 0);
    const QString answer = printed.chopped(1);

    EXPECT_TRUE(pollUntil([&] { return newestChatHolding(answer).has_value(); }));
    EXPECT_TRUE(pollUntil([this] { return appId().has_value(); }));
    if (const std::optional<qint64> pid = appId())
        appIds.push_back(*pid);
    const std::optional<Chat> chat = newestChatHolding(answer);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->messages[0].request, question);
    EXPECT_TRUE(appRuns());
}

} // namespace
