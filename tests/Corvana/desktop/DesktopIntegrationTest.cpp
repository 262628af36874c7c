// The app on the desktop: --help and --version, the desktop entry and icon,
// and scripts/install-desktop.

#include "platform/intents/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// These constants are initialised in the order they are written, so sourceDir has to stay above
// the two paths built from it.
const QString sourceDir = QStringLiteral(CORVANA_PROJECT_DIR);
const QString entryFile = sourceDir + QStringLiteral("/resources/com.corvana.app.desktop");
const QString iconFile = sourceDir + QStringLiteral("/resources/icons/com.corvana.app.svg");

// An exitCode of -1 stands for a run that did not end normally, so a crash cannot pass for the 0
// or 1 the tests expect.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program, blocks until it ends and collects both output streams. The given environment
// replaces the inherited one, which is why callers begin with a copy of the system's and change
// single variables.
ProcessRun run(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function has to return one.
    EXPECT_TRUE(process.waitForFinished(30'000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// A file that cannot be opened reads as empty, so callers notice it when they compare the contents
// and not here.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CommandLineTest, HelpAndVersionPrintAndExitBeforeAnythingStarts) {
    // The home folder starts empty and the variables below point at it or at subfolders that do
    // not exist yet. Whatever the program creates there shows up in the listing at the end.
    const QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("CORVANA_HOME"), home.filePath(QStringLiteral("corvana")));
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // no window system is needed
    const QByteArray version = QByteArrayLiteral("Corvana " CORVANA_VERSION "\n");
    // Only the start of the output is compared. For the help that is its usage line; for the
    // version it is the whole line with its line break.
    const struct {
        QStringList arguments;
        QByteArray startOfOutput;
    } cases[] = {
        {{QStringLiteral("--help")}, "Usage: corvana [options]\n"},
        {{QStringLiteral("-h")}, "Usage: corvana [options]\n"},
        {{QStringLiteral("--data-dir"), home.filePath(QStringLiteral("elsewhere")),
          QStringLiteral("--help")},
         "Usage: corvana [options]\n"},
        {{QStringLiteral("--version")}, version},
        {{QStringLiteral("-v")}, version},
    };
    // The --data-dir case names a folder inside the home, so creating it before the help is
    // printed would also fail the final listing.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments.join(QLatin1Char(' ')).toStdString());
        const ProcessRun result =
            run(QStringLiteral(CORVANA_BINARY_DIR "/corvana"), test.arguments, env);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.out.startsWith(test.startOfOutput)) << result.out.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    }
    const ProcessRun help =
        run(QStringLiteral(CORVANA_BINARY_DIR "/corvana"), {QStringLiteral("-h")}, env);
    for (const char* option : {"--help", "--version", "--data-dir DIR", "--continue-activity FILE"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    // Hidden is needed to see names that begin with a dot, such as .config, and NoDotAndDotDot
    // keeps the two entries every folder has out of the list.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList())
        << "no directory made, no file written";
}

// Checks the entry twice: with desktop-file-validate where it is installed, then with a small
// parser of its own, so a machine without the validator still tests the important keys.
TEST(DesktopEntryFileTest, IsAValidApplicationEntryNamingTheIcon) {
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        const ProcessRun result =
            run(validator, {entryFile}, QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(result.exitCode, 0);
        // Joining both streams makes a mere warning fail the test, even when the validator exits
        // with 0.
        EXPECT_EQ(result.out + result.err, QByteArray());
    }
    // The keys the menus rely on, checked with or without the validator.
    const QList<QByteArray> lines = contents(entryFile).split('\n');
    // Splitting an empty array still gives one empty element, so an unreadable file is caught by
    // the comparison of the first line below.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QByteArray("[Desktop Entry]"));
    QMap<QByteArray, QByteArray> keys;
    for (const QByteArray& line : lines.mid(1)) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        // One check covers two faults: indexOf gives -1 when there is no equals sign and 0 when
        // the key before it is empty.
        ASSERT_GT(equals, 0) << line.toStdString();
        ASSERT_FALSE(line.startsWith('[')) << "one group only";
        EXPECT_FALSE(keys.contains(line.left(equals))) << "repeated " << line.toStdString();
        // Only the first equals sign separates, so a line "Exec=a=b" would give the key "Exec" and
        // the value "a=b".
        keys.insert(line.left(equals), line.mid(equals + 1));
    }
    EXPECT_EQ(keys.value("Type"), QByteArray("Application"));
    EXPECT_EQ(keys.value("Name"), QByteArray("Corvana"));
    EXPECT_EQ(keys.value("Exec"), QByteArray("corvana"));
    EXPECT_EQ(keys.value("Icon"), QByteArray("com.corvana.app"));
    EXPECT_EQ(keys.value("Terminal"), QByteArray("false"));
    EXPECT_TRUE(keys.value("Categories").endsWith(';'));
    EXPECT_TRUE(QSvgRenderer(iconFile).isValid()) << "the icon draws";
}

// A checkout of its own, so that its build/bin/corvana can be made up: its
// path holds a blank and a %, which the Exec key must quote.
class InstallDesktopTest : public ::testing::Test {
protected:
    // Copies the script, the entry and the icon to the same relative places they have in the real
    // checkout. The folders come first because QFile::copy does not create them. No program is put
    // in place; a test that needs one calls build().
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(checkout + QStringLiteral("/scripts")));
        ASSERT_TRUE(QDir().mkpath(checkout + QStringLiteral("/resources/icons")));
        ASSERT_TRUE(QFile::copy(sourceDir + QStringLiteral("/scripts/install-desktop"), script()));
        ASSERT_TRUE(QFile::copy(entryFile,
                                checkout + QStringLiteral("/resources/com.corvana.app.desktop")));
        ASSERT_TRUE(QFile::copy(iconFile,
                                checkout + QStringLiteral("/resources/icons/com.corvana.app.svg")));
        // Sends the installation into the temporary folder instead of the user's own data folder.
        // The folder is deliberately not created here, since one test checks that it stays absent.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    }

    QString script() const { return checkout + QStringLiteral("/scripts/install-desktop"); }
    QString dataHome() const { return temporary.filePath(QStringLiteral("data")); }
    QString program() const { return checkout + QStringLiteral("/build/bin/corvana"); }
    QString installedEntry() const {
        return dataHome() + QStringLiteral("/applications/com.corvana.app.desktop");
    }
    QString installedIcon() const {
        return dataHome() + QStringLiteral("/icons/hicolor/scalable/apps/com.corvana.app.svg");
    }
    void build() {
        ASSERT_TRUE(QDir().mkpath(checkout + QStringLiteral("/build/bin")));
        QFile fake(program());
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\n");
        fake.close();
        // A newly written file is not executable, so the owner's execute bit is added to the
        // permissions it already has.
        fake.setPermissions(fake.permissions() | QFile::ExeOwner);
    }

    // Has to be declared before checkout, whose initialiser asks it for a path; members are
    // initialised in the order of their declaration.
    QTemporaryDir temporary;
    const QString checkout = temporary.filePath(QStringLiteral("my checkout 100%"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

TEST_F(InstallDesktopTest, InstallsTheEntryForThisCheckoutAndUninstallsExactlyIt) {
    build();
    const QString neighbour = dataHome() + QStringLiteral("/applications/other.desktop");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(neighbour).absolutePath()));
    // Opening for writing is enough to create the empty file, and the temporary QFile closes it at
    // the end of the statement.
    QFile(neighbour).open(QIODevice::WriteOnly);

    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time); // installing again replaces the two files
        EXPECT_EQ(run(script(), {}, env).exitCode, 0);
        // The expected file is the source entry with its Exec line exchanged, so a change to any
        // other byte fails the comparison.
        QByteArray expected = contents(entryFile);
        // The line breaks at both ends tie the replacement to a whole line: a key that merely ends
        // in "Exec", such as TryExec, would not match.
        const QByteArray exec = "\nExec=" + DesktopEntry::execValue({program()}).toUtf8() + '\n';
        expected.replace(QByteArrayView("\nExec=corvana\n"), exec);
        EXPECT_EQ(contents(installedEntry()), expected);
        EXPECT_EQ(contents(installedIcon()), contents(iconFile));
    }
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        EXPECT_EQ(run(validator, {installedEntry()}, env).exitCode, 0);
    }

    EXPECT_EQ(run(script(), {QStringLiteral("--uninstall")}, env).exitCode, 0);
    EXPECT_FALSE(QFile::exists(installedEntry()));
    EXPECT_FALSE(QFile::exists(installedIcon()));
    EXPECT_TRUE(QFile::exists(neighbour)) << "nothing else is touched";
    // Uninstalling a second time has to succeed as well, so the script must accept that its files
    // are already gone.
    EXPECT_EQ(run(script(), {QStringLiteral("--uninstall")}, env).exitCode, 0)
        << "nothing left to remove";
}

// Runs the script on the checkout as SetUp leaves it, without build(), so there is no program an
// entry could start.
TEST_F(InstallDesktopTest, WithoutABuildNothingIsInstalled) {
    const ProcessRun result = run(script(), {}, env);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("build")) << result.err.toStdString();
    // Nothing in the fixture creates this folder, so its existence would mean that the script
    // wrote something before it gave up.
    EXPECT_FALSE(QDir(dataHome()).exists());
}

} // namespace
