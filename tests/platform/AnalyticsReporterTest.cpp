// The process's analytics reporter, the file reporter's JSON lines and its
// two switches.

#include "platform/analytics/AnalyticsReporter.h"

#include "ConsoleCapture.h"
#include "RecordingAnalyticsReporter.h"
#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// A file that cannot be opened gives an empty list. Otherwise the text after the last line break
// counts as an element too, so two complete lines give three elements, the last one empty.
QList<QByteArray> fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

TEST(AnalyticsReporterTest, ConfiguredReporterIsTheOneUntilItIsReplacedOrRemoved) {
    // This holds only if no reporter is configured when the test starts, which is why the test
    // also removes its own at the end.
    EXPECT_EQ(AnalyticsReporter::configured(), nullptr) << "nothing is configured at first";
    RecordingAnalyticsReporter& first = RecordingAnalyticsReporter::install();
    EXPECT_EQ(AnalyticsReporter::configured(), &first);
    RecordingAnalyticsReporter& second = RecordingAnalyticsReporter::install();
    EXPECT_EQ(AnalyticsReporter::configured(), &second);
    AnalyticsReporter::configure(nullptr);
    EXPECT_EQ(AnalyticsReporter::configured(), nullptr);
}

TEST(AnalyticsReporterTest, FileReporterAppendsOneJsonLinePerEventInTheDataDirectory) {
    const QString path = AppPaths::dataDirectory() + QStringLiteral("/analytics/events.jsonl");
    // The folder must be missing at first, so that the test also shows the reporter creating it. A
    // data directory left over from another test would stop the run here.
    ASSERT_FALSE(QDir(AppPaths::dataDirectory() + QStringLiteral("/analytics")).exists());
    // The line break and the quotes have to be escaped. Written raw, the break would split the
    // event over two lines, and the count of lines below would be wrong.
    const AnalyticsReporter::Parameters awkward = {
        {QStringLiteral("item_id"), QStringLiteral("second")},
        {QStringLiteral("item_name"), QStringLiteral("line one\nline \"two\"")},
    };
    // A second of slack keeps rounding of the stored time from making an event look older than the
    // test.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    FileAnalyticsReporter first;
    // Events are dropped while tracking is off. The second reporter below is not told to allow it
    // and still writes, because the switch is saved and read back by a new reporter.
    first.setAdvertiserTrackingEnabled(true);
    first.logEvent(QStringLiteral("first"), {});
    // A new reporter on the same file adds to what is there.
    FileAnalyticsReporter().logEvent(QStringLiteral("second"), awkward);

    const QList<QByteArray> lines = fileLines(path);
    ASSERT_EQ(lines.size(), 3) << "two lines, each ended by a line break";
    EXPECT_TRUE(lines.at(2).isEmpty());
    const struct {
        QString name;
        AnalyticsReporter::Parameters parameters;
    } expected[] = {{QStringLiteral("first"), {}}, {QStringLiteral("second"), awkward}};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const QJsonObject event = QJsonDocument::fromJson(lines.at(index)).object();
        EXPECT_EQ(event.value(QStringLiteral("name")).toString(), expected[index].name);
        AnalyticsReporter::Parameters parameters;
        // A missing parameters object and an empty one both read as an empty map, so the first
        // event may be stored either way.
        const QJsonObject stored = event.value(QStringLiteral("parameters")).toObject();
        for (auto entry = stored.begin(); entry != stored.end(); ++entry)
            parameters.insert(entry.key(), entry.value().toString());
        EXPECT_EQ(parameters, expected[index].parameters);
        const QString timeText = event.value(QStringLiteral("time")).toString();
        const QDateTime time = QDateTime::fromString(timeText, Qt::ISODateWithMs);
        EXPECT_TRUE(timeText.endsWith(QLatin1Char('Z'))) << timeText.toStdString();
        EXPECT_GE(time, before);
    }
    // Only the bits of the group and of others are looked at; the owner's bits are masked out and
    // left unchecked.
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & others, 0) << "readable by the owner only";
}

TEST(AnalyticsReporterTest, FileReporterThatCannotWriteOnlyLogsALine) {
    // An ordinary file stands where the reporter needs a folder. Unlike a folder without write
    // permission, this also fails for a user with full rights, such as root in a container.
    const QString blocker = AppPaths::dataDirectory() + QStringLiteral("/not-a-folder");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    FileAnalyticsReporter reporter(blocker + QStringLiteral("/events.jsonl"));
    // Tracking has to be on, or logEvent would return without trying to write. The capture starts
    // after this call, so the single line counted below comes from logEvent.
    reporter.setAdvertiserTrackingEnabled(true);
    const ConsoleCapture console;
    reporter.logEvent(QStringLiteral("id_sc_settings_tab"),
                      {{QStringLiteral("item_id"), QStringLiteral("id_sc_settings_tab")}});
    EXPECT_EQ(console.lines().size(), 1);
    // The file in the way is still empty, so the event was not written into it instead.
    EXPECT_EQ(QFileInfo(blocker).size(), 0);
}

TEST(AnalyticsReporterTest, FileReporterWritesNothingUntilTrackingIsAllowed) {
    const QString path = FileAnalyticsReporter::defaultFilePath();
    FileAnalyticsReporter reporter;
    EXPECT_FALSE(reporter.advertiserTrackingEnabled()) << "both switches start off";
    EXPECT_FALSE(reporter.advertiserIDCollectionEnabled());
    // What is logged while tracking is off is dropped, not kept for later: the file does not exist
    // now, and these two calls do not turn up in it after tracking is allowed.
    reporter.logEvent(QStringLiteral("before"), {});
    reporter.setUserProperty(QStringLiteral("asa_orgId"), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(path));

    reporter.setAdvertiserTrackingEnabled(true);
    reporter.setAdvertiserIDCollectionEnabled(true);
    reporter.setUserProperty(QStringLiteral("asa_orgId"), QStringLiteral("40669820"));
    // Turning tracking off takes effect at once for the same reporter, although the ID collection
    // switch stays on.
    reporter.setAdvertiserTrackingEnabled(false);
    reporter.logEvent(QStringLiteral("after"), {});

    const QList<QByteArray> lines = fileLines(path);
    // One line and the empty element after its line break.
    ASSERT_EQ(lines.size(), 2) << "only the property set while tracking was on";
    const QJsonObject property = QJsonDocument::fromJson(lines.at(0)).object();
    EXPECT_EQ(property.value(QStringLiteral("userProperty")).toString(),
              QStringLiteral("asa_orgId"));
    EXPECT_EQ(property.value(QStringLiteral("value")).toString(), QStringLiteral("40669820"));
    EXPECT_FALSE(property.contains(QStringLiteral("name"))) << "not mistaken for an event";
    EXPECT_TRUE(property.value(QStringLiteral("time")).toString().endsWith(QLatin1Char('Z')));
}

TEST(AnalyticsReporterTest, FileReporterSwitchesSurviveARestart) {
    const struct {
        bool tracking;
        bool idCollection;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    // Each pass starts from what the one before it saved. The second pass flips both switches and
    // the last one turns both off, so a saved false must replace a saved true, and mixing up the
    // two switches would show.
    for (const auto& switches : cases) {
        SCOPED_TRACE(QStringLiteral("tracking %1, id collection %2")
                         .arg(switches.tracking)
                         .arg(switches.idCollection)
                         .toStdString());
        {
            // The inner block ends this reporter's life before the next one is made, as a restart
            // would, so the values can only come from storage.
            FileAnalyticsReporter reporter;
            reporter.setAdvertiserTrackingEnabled(switches.tracking);
            reporter.setAdvertiserIDCollectionEnabled(switches.idCollection);
        }
        const FileAnalyticsReporter restarted;
        EXPECT_EQ(restarted.advertiserTrackingEnabled(), switches.tracking);
        EXPECT_EQ(restarted.advertiserIDCollectionEnabled(), switches.idCollection);
    }
}
} // namespace
