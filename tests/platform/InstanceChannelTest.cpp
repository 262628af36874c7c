// The local channel between a start of the app and the instance running on
// the same data directory: both ends in this process, the starting side on a
// thread of its own as a second process would block on its own.

#include "platform/intents/InstanceChannel.h"

#include "ConsoleCapture.h"
#include "WaitUntil.h"
#include "platform/plist/PlistValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray header(char kind, quint32 length) {
    QByteArray bytes(5, Qt::Uninitialized);
    bytes[0] = kind;
    qToBigEndian(length, bytes.data() + 1);
    return bytes;
}

UserActivity activityWith(QByteArray data) {
    UserActivity activity(QStringLiteral("ChatWithAIIntent"));
    activity.userInfo.insert(QStringLiteral("conversationData"), std::move(data));
    return activity;
}

// A runtime directory and a data directory of the test's own.
class InstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid() && data.isValid());
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previousRuntime); }

    // Hands over from another thread while this one runs the event loop.
    bool handOver(const std::optional<QByteArray>& activityFile = std::nullopt) const {
        std::future<bool> delivered = std::async(std::launch::async, [this, activityFile] {
            const bool done = InstanceChannel::handOver(data.path(), activityFile);
            // Wakes the event loop, which would otherwise wait for its guard.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
            return done;
        });
        waitUntil([&delivered] {
            return delivered.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        return delivered.get();
    }

    QTemporaryDir runtime;
    QTemporaryDir data;
    QByteArray previousRuntime;
};

TEST_F(InstanceChannelTest, NameFollowsTheCanonicalDataDirectoryAndFitsASocketPath) {
    const QString name = InstanceChannel::serverName(data.path());
    EXPECT_EQ(QFileInfo(name).path(), runtime.path());
    // Far below the 108 bytes of a socket address, whatever the data directory.
    EXPECT_EQ(QFileInfo(name).fileName().size(), QStringLiteral("corvana-").size() + 16);
    ASSERT_TRUE(QDir(data.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(data.path(), runtime.path() + QStringLiteral("/link")));
    EXPECT_EQ(InstanceChannel::serverName(data.path() + QStringLiteral("/sub/..")), name);
    EXPECT_EQ(InstanceChannel::serverName(runtime.path() + QStringLiteral("/link")), name);
    EXPECT_NE(InstanceChannel::serverName(data.path() + QStringLiteral("/sub")), name);
}

TEST_F(InstanceChannelTest, NothingIsHandedOverWhenNoInstanceListens) {
    EXPECT_FALSE(InstanceChannel::handOver(data.path()));
}

// An activity larger than a socket's buffer arrives in many pieces.
TEST_F(InstanceChannelTest, HandsOverARaiseRequestAndAnActivity) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(data.path()).ok());
    const QFileInfo socket(InstanceChannel::serverName(data.path()));
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    QSignalSpy raised(&channel, &InstanceChannel::raiseRequested);
    std::vector<UserActivity> received;
    QObject::connect(&channel, &InstanceChannel::activityReceived,
                     [&received](const UserActivity& activity) { received.push_back(activity); });

    EXPECT_TRUE(handOver());
    ASSERT_TRUE(waitUntil([&raised] { return raised.size() == 1; }));
    EXPECT_TRUE(received.empty());

    const UserActivity activity = activityWith(QByteArray(2 * 1024 * 1024, 'x'));
    EXPECT_TRUE(handOver(*activity.encoded()));
    ASSERT_TRUE(waitUntil([&received] { return received.size() == 1; }));
    EXPECT_EQ(received.front(), activity);
    EXPECT_EQ(raised.size(), 1);
}

// A peer that sends something other than one message is cut off at once,
// without waiting for more; the channel goes on serving the next start.
TEST_F(InstanceChannelTest, DropsAPeerThatSendsGarbage) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(data.path()).ok());
    QSignalSpy raised(&channel, &InstanceChannel::raiseRequested);
    QSignalSpy received(&channel, &InstanceChannel::activityReceived);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"unknown kind", header('X', 0)},
        {"raise request with a payload", header('R', 3) + "abc"},
        {"activity over the bound",
         header('A', static_cast<quint32>(InstanceChannel::maximumActivitySize) + 1)},
        {"bytes after the message", header('R', 0) + "more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        QLocalSocket peer;
        peer.connectToServer(InstanceChannel::serverName(data.path()));
        ASSERT_TRUE(peer.waitForConnected(5000));
        peer.write(c.bytes);
        peer.flush();
        EXPECT_TRUE(waitUntil([&peer] {
            // The peer learns of the closed connection as it reads.
            peer.waitForReadyRead(0);
            return peer.state() == QLocalSocket::UnconnectedState;
        }));
        EXPECT_EQ(console.lines().size(), 1);
    }
    EXPECT_EQ(raised.size(), 0);
    EXPECT_EQ(received.size(), 0);
    EXPECT_TRUE(handOver());
    EXPECT_TRUE(waitUntil([&raised] { return raised.size() == 1; }));
}

// Bytes that are a whole message but no activity: logged, nothing received.
TEST_F(InstanceChannelTest, AnActivityThatCannotBeReadIsLoggedAndDropped) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(data.path()).ok());
    QSignalSpy received(&channel, &InstanceChannel::activityReceived);
    ConsoleCapture console;
    EXPECT_TRUE(handOver(QByteArrayLiteral("not a property list")));
    ASSERT_TRUE(waitUntil([&console] { return !console.lines().isEmpty(); }));
    EXPECT_TRUE(
        console.lines().front().startsWith(QStringLiteral("Activity handed over not read")));
    EXPECT_EQ(received.size(), 0);
}

// A crash leaves the socket file behind; the next instance (holding the data
// directory's lock) listens all the same.
TEST_F(InstanceChannelTest, ListensOverASocketFileLeftByACrash) {
    const QByteArray path = QFile::encodeName(InstanceChannel::serverName(data.path()));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);
    ASSERT_TRUE(QFileInfo::exists(QString::fromUtf8(path)));
    EXPECT_FALSE(InstanceChannel::handOver(data.path()));

    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(data.path()).ok());
    QSignalSpy raised(&channel, &InstanceChannel::raiseRequested);
    EXPECT_TRUE(handOver());
    EXPECT_TRUE(waitUntil([&raised] { return raised.size() == 1; }));
}

} // namespace
