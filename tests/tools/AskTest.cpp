// corvana-ask in a terminal: --print and --continue run against the
// backend's demo through the real corvana-intent, without a display.

#include "AskHarness.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Holds what is left of one finished corvana-ask process. The exit code starts at -1, which is
// neither the 0 nor the 1 the tests expect, so a result nobody filled in cannot pass.
struct AskRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Blocks until corvana-ask ends and returns its streams separately, decoded as UTF-8. The checks
// inside are non-fatal, so the caller still gets a result to report on after a timeout or a crash.
AskRun runAsk(const AskHarness& harness, const QStringList& arguments) {
    QProcess ask;
    QProcessEnvironment environment = harness.environment();
    // Without these three variables the child finds no X11 or Wayland display and no chosen Qt
    // platform, even when the tests run inside a desktop session.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    ask.setProcessEnvironment(environment);
    ask.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-ask"), arguments);
    // This is also false when the program could not be started, so a missing binary shows up here
    // and not only as an odd exit code later.
    EXPECT_TRUE(ask.waitForFinished(30000));
    EXPECT_EQ(ask.exitStatus(), QProcess::NormalExit);
    return {ask.exitCode(), QString::fromUtf8(ask.readAllStandardOutput()),
            QString::fromUtf8(ask.readAllStandardError())};
}

TEST(AskTest, PrintsTheAnswerAndNothingElse) {
    const AskHarness harness;
    const AskRun run = runAsk(harness, {QStringLiteral("--print"), QStringLiteral("What is 2+2?")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    EXPECT_TRUE(run.output.startsWith(demoAnswerStart)) << run.output.toStdString();
    // The answer as trimmed, on a line of its own.
    EXPECT_TRUE(run.output.endsWith(demoAnswerEnd + u'\n')) << run.output.toStdString();
    // Only --continue may start the app; --print alone has to leave it alone.
    EXPECT_FALSE(harness.appStarted());
}

TEST(AskTest, WithoutAnAnswerWritesOneLineAndFails) {
    struct Case {
        const char* name;
        bool backendUp;
        QStringList arguments;
    };
    const Case cases[] = {
        {"backend down, print", false, {QStringLiteral("--print"), QStringLiteral("Anyone?")}},
        {"backend down, continue",
         false,
         {QStringLiteral("--continue"), QStringLiteral("Anyone?")}},
        {"backend down, both",
         false,
         {QStringLiteral("--print"), QStringLiteral("Anyone?"), QStringLiteral("--continue")}},
        {"blank question", true, {QStringLiteral("--print"), QStringLiteral("  ")}},
        {"continue without a question", true, {QStringLiteral("--continue")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The harness is built per case because whether the backend is up is chosen in its
        // constructor.
        const AskHarness harness(c.backendUp);
        const AskRun run = runAsk(harness, c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
        // This check and the next together mean exactly one complete line: "a\nb\n" fails on the
        // count, and "a\nb" has the right count but no newline at its end.
        EXPECT_EQ(run.errors.count(u'\n'), 1) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.endsWith(u'\n')) << run.errors.toStdString();
        EXPECT_FALSE(harness.appStarted());
        // A failed question must not even create the hand-over folder, let alone a file in it.
        EXPECT_FALSE(QFileInfo::exists(harness.handOverFolder()));
    }
}

TEST(AskTest, ContinueHandsTheExchangeToTheApp) {
    struct Case {
        const char* name;
        bool print;
        bool withDataDirectory;
    };
    const Case cases[] = {
        {"print and continue", true, true},
        {"continue alone", false, true},
        {"continue without a data directory", false, false},
    };
    const QString question = QStringLiteral("Where is the lighthouse?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AskHarness harness;
        QStringList arguments =
            c.print ? QStringList{QStringLiteral("--print"), QStringLiteral("--continue"), question}
                    : QStringList{QStringLiteral("--continue"), question};
        QStringList expectedStart;
        // A data directory given to corvana-ask has to reach the app as its first two arguments.
        // With it the app gets four arguments, without it two: --continue-activity and the file.
        if (c.withDataDirectory) {
            expectedStart = {QStringLiteral("--data-dir"), harness.dataDirectory()};
            arguments = expectedStart + arguments;
        }
        const AskRun run = runAsk(harness, arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
        // Standard output is empty exactly when --print was not given, so --continue alone stays
        // silent.
        EXPECT_EQ(run.output.isEmpty(), !c.print) << run.output.toStdString();

        const std::optional<QStringList> started = harness.appArguments();
        ASSERT_TRUE(started);
        // Fatal, because the indexed reads below need the two arguments after expectedStart to be
        // there.
        ASSERT_EQ(started->size(), expectedStart.size() + 2) << started->join(u' ').toStdString();
        EXPECT_EQ(started->mid(0, expectedStart.size()), expectedStart);
        EXPECT_EQ(started->at(expectedStart.size()), QStringLiteral("--continue-activity"));

        const QFileInfo file(started->last());
        EXPECT_EQ(file.absolutePath(), harness.handOverFolder());
        // Compared for equality and not as a mask, so one extra permission bit on the file or its
        // folder fails the test. The exchange stays readable by its owner alone.
        EXPECT_EQ(modeBits(file.filePath()), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(modeBits(harness.handOverFolder()),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const std::optional<Conversation> conversation =
            AskHarness::conversationIn(file.filePath());
        ASSERT_TRUE(conversation);
        ASSERT_EQ(conversation->messages.size(), 2u);
        EXPECT_EQ(conversation->messages[0], (Message{QStringLiteral("user"), question}));
        EXPECT_EQ(conversation->messages[1].role, QStringLiteral("assistant"));
        // With --print the answer handed over must be the very one printed, less the newline added
        // for the terminal. Without it there is no output to compare with, so the known start of
        // the demo answer has to do.
        if (c.print)
            EXPECT_EQ(conversation->messages[1].content + u'\n', run.output);
        else
            EXPECT_TRUE(conversation->messages[1].content.startsWith(demoAnswerStart));
    }
}

} // namespace
