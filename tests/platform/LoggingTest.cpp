// The programs' message handler: lines of the corvana categories, one per
// entry, on the chosen stream; every other message on standard error.

#include "platform/Logging.h"

#include "ConsoleCapture.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Lies outside the corvana categories, to stand for messages of a library.
Q_LOGGING_CATEGORY(lcForeign, "qt.corvana.test")

// Standard error, redirected into a file while an instance lives.
class StandardErrorCapture {
public:
    // The flush comes before the switch, so that text already buffered goes to the old target and
    // not into the file. The duplicate in m_saved is the way back.
    StandardErrorCapture() {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    // A copy would put back and close the same saved descriptor a second time.
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture: what is written to standard error after this call is not in the file. The
    // seek is needed because the redirected descriptor shares its offset with m_file, which the
    // writing has moved to the end.
    QString text() {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore() {
        // Makes a second call harmless, as when the destructor runs after text().
        if (m_saved < 0)
            return;
        // Flushed while still redirected, or buffered text would miss the file and land on the
        // real standard error.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

TEST(LoggingTest, EveryEntryIsOneLineWithItsTextUnchanged) {
    struct Case {
        const char* name;
        QString text;
        QString line;
    };
    // Only a carriage return directly before a line feed merges with it. In "one\rtwo\n\r" the
    // last two stand the other way round, so both are written out, as \n\r.
    const Case cases[] = {
        {"plain", QStringLiteral("[STREAM] Parsed response_id"),
         QStringLiteral("[STREAM] Parsed response_id")},
        {"blanks at the ends kept", QStringLiteral("  Four. "), QStringLiteral("  Four. ")},
        {"line feed", QStringLiteral("one\ntwo\n"), QStringLiteral("one\\ntwo\\n")},
        {"carriage return and line feed as one break", QStringLiteral("one\r\ntwo"),
         QStringLiteral("one\\ntwo")},
        {"lone carriage return", QStringLiteral("one\rtwo\n\r"), QStringLiteral("one\\rtwo\\n\\r")},
        {"not only ASCII", QStringLiteral("grüße — 你好"), QStringLiteral("grüße — 你好")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const ConsoleCapture console;
        // Without noquote() the stream itself would put quotes around the text and escape it.
        qCInfo(lcPlatform).noquote() << test.text;
        EXPECT_EQ(console.lines(), QStringList{test.line});
    }
}

// The level leaves no mark on these lines, unlike on the foreign messages in the next test.
TEST(LoggingTest, EveryLevelOfOurCategoriesIsWrittenTheSameWay) {
    const ConsoleCapture console;
    qCInfo(lcPlatform).noquote() << QStringLiteral("info");
    qCWarning(lcRemoteConfig).noquote() << QStringLiteral("warning");
    qCCritical(lcPlatformUi).noquote() << QStringLiteral("critical");
    EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("info"), QStringLiteral("warning"),
                                            QStringLiteral("critical")}));
}

TEST(LoggingTest, OtherMessagesGoToStandardErrorMarkedWithCategoryAndLevel) {
    const ConsoleCapture console;
    StandardErrorCapture standardError;
    qWarning("a warning of the default category");
    qCWarning(lcForeign, "a warning of another library");
    qCInfo(lcPlatform).noquote() << QStringLiteral("ours");
    // Read before the checks, since this also puts standard error back.
    const QString errors = standardError.text();

    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("ours")});
    EXPECT_TRUE(
        errors.contains(QStringLiteral("default warning: a warning of the default category")))
        << errors.toStdString();
    EXPECT_TRUE(
        errors.contains(QStringLiteral("qt.corvana.test warning: a warning of another library")))
        << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("ours"))) << errors.toStdString();
}

// 4 threads write 200 entries each, so 800 lines must arrive, none torn, lost or doubled.
TEST(LoggingTest, LinesFromManyThreadsArriveWhole) {
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 200;
    const ConsoleCapture console;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value, as the loop changes t while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < linesPerThread; ++i)
                qCInfo(lcPlatform).noquote()
                    << QStringLiteral("thread %1 line %2 of a longer text\nwith a break")
                           .arg(t)
                           .arg(i);
        });
    }
    // All writers must have finished before the lines are read and the capture ends.
    for (std::thread& thread : threads)
        thread.join();

    QStringList expected;
    for (int t = 0; t < threadCount; ++t) {
        for (int i = 0; i < linesPerThread; ++i)
            expected << QStringLiteral("thread %1 line %2 of a longer text\\nwith a break")
                            .arg(t)
                            .arg(i);
    }
    QStringList lines = console.lines();
    lines.sort();
    expected.sort();
    EXPECT_EQ(lines, expected);
}
} // namespace
