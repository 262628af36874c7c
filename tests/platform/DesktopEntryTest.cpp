// Launcher entries: how a command's arguments are quoted for a shell and for
// the Exec key, and the entry file's text.

#include "platform/intents/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

// Each row runs alone through quotedArgument and execValue. Arguments with a blank, a line feed,
// shell signs such as $ or ; or nothing at all get double quotes; a plain path, an option or 100%
// stays bare.
TEST(DesktopEntryTest, ArgumentsAreQuotedForTheShellAndTheExecKey) {
    const struct {
        const char* argument;
        const char* commandLine;
        // The shell form escaped once more: a backslash doubles, a percent sign doubles and a line
        // feed becomes \n. So a\b is "a\\b" for the shell and "a\\\\b" here, and $HOME goes from
        // "\$HOME" to "\\$HOME".
        const char* execValue;
    } cases[] = {
        {"/usr/bin/corvana-ask", "/usr/bin/corvana-ask", "/usr/bin/corvana-ask"},
        {"--data-dir", "--data-dir", "--data-dir"},
        {"", R"("")", R"("")"},
        {"/home/me/my data", R"("/home/me/my data")", R"("/home/me/my data")"},
        {"100%", "100%", "100%%"},
        {"say \"hi\"", R"("say \"hi\"")", R"("say \\"hi\\"")"},
        {"$HOME", R"("\$HOME")", R"("\\$HOME")"},
        {"a\\b", R"("a\\b")", R"("a\\\\b")"},
        {"`id`", R"("\`id\`")", R"("\\`id\\`")"},
        {"it's", R"("it's")", R"("it's")"},
        {"a;b|c&d", R"("a;b|c&d")", R"("a;b|c&d")"},
        {"50% \"off\"", R"("50% \"off\"")", R"("50%% \\"off\\"")"},
        {"line\nbreak", "\"line\nbreak\"", R"("line\nbreak")"},
    };
    for (const auto& each : cases) {
        const QString argument = QString::fromUtf8(each.argument);
        SCOPED_TRACE(each.argument);
        EXPECT_EQ(DesktopEntry::quotedArgument(argument), QString::fromUtf8(each.commandLine));
        EXPECT_EQ(DesktopEntry::execValue({argument}), QString::fromUtf8(each.execValue));
    }
    // Arguments are quoted one by one and joined with single blanks, so only the path with a blank
    // gets quotes.
    EXPECT_EQ(DesktopEntry::commandLine({QStringLiteral("/opt/ask"), QStringLiteral("--data-dir"),
                                         QStringLiteral("/tmp/a b")}),
              QStringLiteral("/opt/ask --data-dir \"/tmp/a b\""));
}

TEST(DesktopEntryTest, EntryNamesThePhraseAndRunsTheCommand) {
    // The tab and the line feed would break the one-line Name and Comment keys if they were
    // written raw.
    const Shortcut shortcut{QStringLiteral("SomeIntent"),
                            QStringLiteral("Hey\tYou"),
                            QStringLiteral("Asks\nquickly"),
                            {QStringLiteral("/opt/ask"), QStringLiteral("x y")}};
    // The whole text is compared, so the order of the keys and the closing line feed count too.
    EXPECT_EQ(DesktopEntry::contents(shortcut), QByteArray("[Desktop Entry]\n"
                                                           "Type=Application\n"
                                                           "Name=Hey\\tYou\n"
                                                           "Comment=Asks\\nquickly\n"
                                                           "Exec=/opt/ask \"x y\"\n"
                                                           "Terminal=false\n"
                                                           "Categories=Utility;\n"));
    // The third part of the path's file name is the shortcut's first field.
    EXPECT_TRUE(DesktopEntry::entryPath(shortcut).endsWith(
        QStringLiteral("/applications/com.corvana.app.SomeIntent.desktop")));
}

} // namespace
