// The support mail: the model name read from the firmware's files (placeholders
// and empty files passed over), the body, and a mailto: link whose parts come
// back exactly as written whatever characters they hold.

#include "settings/SupportMail.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Checks the support mail from both ends: one test writes small files into a temporary folder and
// asks for the model name, the other builds a body, wraps it in a link and parses that link back.
// The folder belongs to the fixture, so each test starts with an empty one that is removed
// afterwards.
class SupportMailTest : public ::testing::Test {
protected:
    // The file is closed when out leaves scope, so the contents are on disk before a test reads
    // the returned path.
    QString file(const QString& name, const QByteArray& contents) {
        const QString path = m_directory.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }

    QTemporaryDir m_directory;
};

TEST_F(SupportMailTest, ModelNameIsTheFirstRealOne) {
    const QString placeholder = file(QStringLiteral("dmi"), "To Be Filled By O.E.M.\n");
    const QString empty = file(QStringLiteral("empty"), "\n");
    // The length 23 counts 22 visible characters and the closing zero byte, which the expected
    // name must not contain.
    const QString deviceTree =
        file(QStringLiteral("model"), QByteArray("Raspberry Pi 4 Model B\0", 23));
    const QString laptop = file(QStringLiteral("laptop"), "ThinkPad X1 Carbon Gen 11\n");
    const QString missing = m_directory.filePath(QStringLiteral("missing"));

    EXPECT_EQ(SupportMail::machineModelName({laptop, deviceTree}),
              QStringLiteral("ThinkPad X1 Carbon Gen 11"));
    // Three unusable sources come first, so the name can only come from the fourth.
    EXPECT_EQ(SupportMail::machineModelName({missing, placeholder, empty, deviceTree}),
              QStringLiteral("Raspberry Pi 4 Model B"));
    EXPECT_EQ(SupportMail::machineModelName(
                  {file(QStringLiteral("lower"), "system product name"), missing}),
              QString());
}

TEST_F(SupportMailTest, LinkCarriesAddressSubjectAndBody) {
    // Left unescaped, the "&" would end the body after "Mini PC A".
    const QString body =
        SupportMail::body(QStringLiteral("Mini PC A&B = 100% +1"), QStringLiteral("Debian 12"));
    EXPECT_EQ(body, QStringLiteral("Mini PC A&B = 100% +1, Debian 12"));

    const QUrl url = SupportMail::url(QStringLiteral("help@corvana.app"), body);

    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("help@corvana.app"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Issue with Corvana App"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    // Mail programs read "+" literally: blanks must be %20.
    const QByteArray encoded = url.toEncoded();
    EXPECT_TRUE(encoded.contains("subject=Issue%20with%20Corvana%20App")) << encoded.constData();
    EXPECT_FALSE(encoded.contains(' '));
}

} // namespace
