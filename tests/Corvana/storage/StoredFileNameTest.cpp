// Stored file names are used only as plain names inside their own folder.

#include "storage/StoredFileName.h"
#include "ConsoleCapture.h"

#include <gtest/gtest.h>

// Puts each name through isPlain and pathInFolder, which have to agree on it. A plain name gives
// the folder, a slash and the unchanged name, with nothing on the console; a refused one gives no
// path and exactly one console line.
TEST(StoredFileNameTest, AcceptsOnlyPlainNames) {
    struct Case {
        QString name;
        bool plain;
    };
    // Two dots in a row are refused even inside a name, as in a..b.jpg, while a single leading dot
    // passes. Backslashes count as separators too.
    const Case cases[] = {
        {QStringLiteral("chat_1_msg_2_img_0_1734100000.5.jpg"), true},
        {QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301.jpg"), true},
        {QStringLiteral(".hidden.jpg"), true},
        {QStringLiteral("Bild ä 🦊.png"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("..."), false},
        {QStringLiteral("../outside.jpg"), false},
        {QStringLiteral("a..b.jpg"), false},
        {QStringLiteral("sub/picture.jpg"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("..\\windows.jpg"), false},
        {QStringLiteral("a\\b.jpg"), false},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b.jpg"), false},
    };
    const QString folder = QStringLiteral("/data/Documents");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(StoredFileName::isPlain(c.name), c.plain);
        // Created anew for each name and after the isPlain call, so the line count covers
        // pathInFolder for this name alone.
        ConsoleCapture console;
        const std::optional<QString> path = StoredFileName::pathInFolder(folder, c.name);
        if (c.plain) {
            EXPECT_EQ(path, folder + QLatin1Char('/') + c.name);
            EXPECT_TRUE(console.lines().isEmpty());
        } else {
            EXPECT_FALSE(path);
            EXPECT_EQ(console.lines().size(), 1);
        }
    }
}
