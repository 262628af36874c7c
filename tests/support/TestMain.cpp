// The main function of every test executable: a Qt application (offscreen for
// widget tests) and a fresh data directory per process, so that the
// process-wide stores never touch the user's data.

#include "AppPaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir dataDirectory;
    AppPaths::setDataDirectory(dataDirectory.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
