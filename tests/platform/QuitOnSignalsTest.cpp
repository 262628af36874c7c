#include "platform/QuitOnSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

// Each signal ends the event loop the way Quit does, so that aboutToQuit runs
// (the last save) instead of the process dying where it stands.
TEST(QuitOnSignalsTest, TermAndIntQuitTheEventLoopThroughAboutToQuit) {
    QObject owner;
    QuitOnSignals::install(&owner);
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        int aboutToQuit = 0;
        const QMetaObject::Connection hook = QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                                                              [&aboutToQuit] { ++aboutToQuit; });
        QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });

        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_EQ(aboutToQuit, 1);
        QObject::disconnect(hook);
    }
}
