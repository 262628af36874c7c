// The Siri screen and its add-voice-shortcut sheet: the screen from its
// layout, the "Hey Corvana" launcher entry written on Save (read back as a
// desktop reads it), nothing written on Cancel, a folder that cannot be
// written, and the tab container's button that opens the screen.

#include "siri/SiriViewController.h"
#include "ConsoleCapture.h"
#include "WaitUntil.h"
#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/intents/DesktopEntry.h"
#include "platform/ui/NavigationController.h"
#include "shell/AITabBarViewController.h"
#include "storage/ChatStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// These texts tie the sheet's console output to the tests: linesOfTheSheet keeps a line if it
// starts with one of the two prefixes or equals cancelLine. The prefixes are matched at the start
// because a path or an error text follows them; the cancel line is compared whole.
const QString successPrefix = QStringLiteral("Successfully added voice shortcut: ");
const QString errorPrefix = QStringLiteral("Error adding voice shortcut: ");
const QString cancelLine = QStringLiteral("User canceled the voice shortcut creation process");

// The arguments of an Exec value as a desktop reads them: the file's string
// escapes first, then the quoting, then the doubled percent signs.
QStringList execArguments(const QString& value) {
    // First pass, string escapes. It has to run before the quoting pass, since both use
    // backslashes: two backslashes and a quote in the file become one backslash and a quote here,
    // which the second pass then reads as a literal quote.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is kept as an ordinary character.
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            unescaped += next == QLatin1Char('s')   ? QChar(u' ')
                         : next == QLatin1Char('n') ? QChar(u'\n')
                         : next == QLatin1Char('t') ? QChar(u'\t')
                                                    : next;
        } else {
            unescaped += value.at(i);
        }
    }
    // Second pass, splitting. inArgument is tracked apart from current so that a quoted empty
    // string still counts as an argument, while a run of spaces yields none.
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar character = unescaped.at(i);
        // Tested before the quote branch, so an escaped quote is added to the argument and does
        // not end the quoting. Outside quotes a backslash is an ordinary character.
        if (quoted && character == QLatin1Char('\\') && i + 1 < unescaped.size()) {
            current += unescaped.at(++i);
        } else if (character == QLatin1Char('"')) {
            // The quote itself is dropped and may stand inside an argument: a"b c"d reads as the
            // single argument ab cd.
            quoted = !quoted;
            inArgument = true;
        } else if (character == QLatin1Char(' ') && !quoted) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (character == QLatin1Char('%') && i + 1 < unescaped.size() &&
                   unescaped.at(i + 1) == QLatin1Char('%')) {
            // One sign is added and its twin skipped, inside quotes as well as outside: 100%%
            // reads as 100%.
            current += character;
            ++i;
            inArgument = true;
        } else {
            current += character;
            inArgument = true;
        }
    }
    // The last argument has no space after it to end it, so it is added here.
    if (inArgument)
        arguments << current;
    return arguments;
}

// The key=value lines of the file's [Desktop Entry] group, values as written.
QMap<QString, QString> entryKeys(const QString& path) {
    QFile file(path);
    // A missing file gives an empty map, so the caller's comparisons fail with empty values.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> keys;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    for (const QString& line : lines) {
        // Splitting at the first equals sign leaves later ones in the value. Lines without one,
        // such as the group header and blank lines, are passed over, as are lines with an empty
        // key.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

// A shown Siri screen on a data directory whose path needs quoting, with
// the launcher folder in a temporary XDG_DATA_HOME.
class SiriViewControllerTest : public ::testing::Test {
protected:
    // Both locations are process-wide state and must be set before open(), because a screen looks
    // for an installed entry when it is opened. Each test sets them anew for its own temporary
    // folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        AppPaths::setDataDirectory(dataDirectory);
        open();
    }

    // Replaces and destroys any earlier screen, so a test can call it again to see what a fresh
    // screen finds. The wait matters because the tests then send mouse clicks to the window.
    void open() {
        siri.reset(SiriViewController::instantiate());
        ASSERT_NE(siri, nullptr);
        siri->resize(480, 760);
        siri->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(siri.get()));
    }

    // The fixture names this folder but does not create it, so its mere existence shows that
    // something was written.
    QString dataHome() const { return folder.filePath(QStringLiteral("data home")); }
    QString entryPath() const {
        return dataHome() +
               QStringLiteral("/applications/com.corvana.app.ChatWithAIIntent.desktop");
    }

    // Clicks the screen's button and waits for the sheet to be shown.
    AddVoiceShortcutViewController* openSheet() {
        QTest::mouseClick(siri->addShortcutButton(), Qt::LeftButton);
        auto* sheet =
            qobject_cast<AddVoiceShortcutViewController*>(siri->presentedViewController());
        // A non-void function cannot use ASSERT, so a missing sheet is recorded here and returned
        // as null; the tests assert on the result before using it.
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            // Visibility alone is not enough: the wait also lasts until the sheet carries no
            // graphics effect, and only then do the tests click or type.
            EXPECT_TRUE(waitUntil([&] { return sheet->isVisible() && !sheet->graphicsEffect(); }));
        }
        return sheet;
    }

    // Waits until the sheet is gone.
    bool sheetClosed(const QPointer<AddVoiceShortcutViewController>& sheet) {
        // Deferred deletions are sent by hand because processing events outside a running event
        // loop does not carry them out. The QPointer turns null once the sheet is destroyed, and
        // the screen must also have let go of it.
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return sheet.isNull() && siri->presentedViewController() == nullptr;
        });
    }

    // The console lines of the sheet's outcomes.
    QStringList linesOfTheSheet() const {
        // Works on a copy of the captured lines, so unrelated console output does not disturb the
        // counts and the capture itself stays whole.
        QStringList found = console.lines();
        found.removeIf([](const QString& line) {
            return !line.startsWith(successPrefix) && !line.startsWith(errorPrefix) &&
                   line != cancelLine;
        });
        return found;
    }

    // Declared first because dataDirectory is built from it. Members are destroyed in reverse, so
    // the screen is gone before its folder is removed.
    QTemporaryDir folder;
    // Each odd character exercises a rule of the Exec value: the spaces need quoting, the percent
    // sign doubling and the double quotes escaping.
    const QString dataDirectory = folder.filePath(QStringLiteral("my data 100% \"mine\""));
    std::unique_ptr<SiriViewController> siri;
    ConsoleCapture console;
};

TEST_F(SiriViewControllerTest, ScreenComesFromItsLayoutWithItsTitleAndButton) {
    EXPECT_EQ(siri->title(), QStringLiteral("Siri"));
    EXPECT_EQ(siri->addShortcutButton()->text(), QStringLiteral("Add to Launcher"));
    EXPECT_TRUE(siri->addShortcutButton()->isVisible());
    EXPECT_FALSE(siri->installedView()->isVisible());
}

TEST_F(SiriViewControllerTest, ShortcutIsTheChatIntentRunningTheAskPanelOnThisDataDirectory) {
    const Shortcut shortcut = SiriViewController::siriShortcut();
    EXPECT_EQ(shortcut.intentType, QStringLiteral("ChatWithAIIntent"));
    EXPECT_EQ(shortcut.suggestedInvocationPhrase, QStringLiteral("Hey Corvana"));
    EXPECT_EQ(shortcut.command,
              (QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/corvana-ask"),
                           QStringLiteral("--data-dir"), QDir::cleanPath(dataDirectory)}));

    // With the standard directory the command shrinks from three elements to one: no --data-dir
    // pair is passed. The next test's SetUp puts its own directory back.
    AppPaths::setDataDirectory(AppPaths::standardDataDirectory());
    EXPECT_EQ(SiriViewController::siriShortcut().command.size(), 1);
}

TEST_F(SiriViewControllerTest, SaveWritesTheLauncherEntryLogsAndShowsItInstalled) {
    // Held in a QPointer because saving destroys the sheet; sheetClosed relies on it turning null.
    const QPointer<AddVoiceShortcutViewController> sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("phraseLabel"))->text(),
              QString::fromUtf8("\u201CHey Corvana\u201D"));

    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(sheetClosed(sheet));

    const QMap<QString, QString> keys = entryKeys(entryPath());
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Hey Corvana"));
    EXPECT_FALSE(keys.value(QStringLiteral("Comment")).isEmpty());
    EXPECT_EQ(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    EXPECT_EQ(keys.value(QStringLiteral("Categories")), QStringLiteral("Utility;"));
    // Compared after decoding, so the test fixes what a desktop would launch and not how the file
    // spells it. Inside quotes, 100%% \\"mine\\" comes back as 100% "mine".
    const QStringList expected = {QCoreApplication::applicationDirPath() +
                                      QStringLiteral("/corvana-ask"),
                                  QStringLiteral("--data-dir"), QDir::cleanPath(dataDirectory)};
    EXPECT_EQ(execArguments(keys.value(QStringLiteral("Exec"))), expected);
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(dataHome() + QStringLiteral("/applications"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              1);

    const QStringList lines = linesOfTheSheet();
    // Exactly one outcome line also rules out an error or a cancel logged beside the success.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(successPrefix)) << lines.front().toStdString();
    EXPECT_TRUE(lines.front().contains(entryPath()));

    EXPECT_TRUE(siri->installedView()->isVisible());
    EXPECT_EQ(siri->installedLabel()->text(),
              QString::fromUtf8("Installed as \u201CHey Corvana\u201D"));
    EXPECT_EQ(siri->commandField()->text(),
              DesktopEntry::commandLine(SiriViewController::siriShortcut().command));

    // A screen opened later finds the entry in place.
    open();
    EXPECT_TRUE(siri->installedView()->isVisible());
}

// Both ways of leaving the sheet run through the same checks on one screen, which also shows that
// the sheet can be opened again after a cancel.
TEST_F(SiriViewControllerTest, CancelAndEscapeWriteNothingLogAndCloseTheSheet) {
    const struct {
        const char* how;
        std::function<void(AddVoiceShortcutViewController&)> cancel;
    } cases[] = {
        {"Cancel button",
         [](AddVoiceShortcutViewController& sheet) {
             QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
         }},
        {"Escape",
         [](AddVoiceShortcutViewController& sheet) {
             // keyClick delivers to the widget it is given, so the key goes where a real one
             // would, to the focused widget, or to the sheet if nothing has focus.
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet,
                             Qt::Key_Escape);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.how);
        // The capture keeps lines from the earlier case, so the check is for one more line than
        // before.
        const qsizetype before = console.count(cancelLine);
        const QPointer<AddVoiceShortcutViewController> sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        each.cancel(*sheet);
        ASSERT_TRUE(sheetClosed(sheet));
        EXPECT_EQ(console.count(cancelLine), before + 1);
        EXPECT_FALSE(QDir(dataHome()).exists());
        EXPECT_FALSE(siri->installedView()->isVisible());
    }
    // Taken over both cases: two cancel lines and no success or error among them.
    EXPECT_EQ(linesOfTheSheet(), QStringList(2, cancelLine));
}

TEST_F(SiriViewControllerTest, FolderThatCannotBeWrittenLogsTheErrorAndClosesTheSheet) {
    // A file where the applications folder should be.
    ASSERT_TRUE(QDir().mkpath(dataHome()));
    // A directory cannot be created or entered where a regular file of that name exists, so saving
    // has to fail whatever the user's rights.
    QFile blocker(dataHome() + QStringLiteral("/applications"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QPointer<AddVoiceShortcutViewController> sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Save is triggered from the keyboard here, where the success test uses the mouse.
    QTest::keyClick(sheet->saveButton(), Qt::Key_Return);
    ASSERT_TRUE(sheetClosed(sheet));

    const QStringList lines = linesOfTheSheet();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(errorPrefix)) << lines.front().toStdString();
    // Some reason must follow the prefix; its wording is left open.
    EXPECT_GT(lines.front().size(), errorPrefix.size());
    EXPECT_FALSE(siri->installedView()->isVisible());
}

TEST(SiriButtonTest, TabContainerPushesTheSiriScreen) {
    QTemporaryDir folder;
    DefaultsStore defaults(folder.filePath(QStringLiteral("defaults.plist")));
    ChatStore store(defaults, folder.filePath(QStringLiteral("Documents")));
    auto* tabs = new AITabBarViewController(store);
    NavigationController navigation(tabs);
    navigation.resize(480, 760);
    navigation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigation));

    const QList<BarButtonItem> items = tabs->rightBarButtonItems();
    // Asserted first because at(3) below needs a fourth item.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(3).toolTip, QStringLiteral("Siri Shortcuts"));
    // Runs the item's callback directly, without looking for a button to click.
    items.at(3).action();

    auto* siri = qobject_cast<SiriViewController*>(navigation.topViewController());
    ASSERT_NE(siri, nullptr);
    EXPECT_EQ(siri->title(), QStringLiteral("Siri"));
}

} // namespace
