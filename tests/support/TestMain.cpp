// The main function of every test executable: the programs' message handler,
// a Qt application (offscreen for widget tests) and a fresh data directory per
// process, so that the process-wide stores never touch the user's data.

#include "platform/AppPaths.h"
#include "platform/Logging.h"

#include <QTemporaryDir>
#ifdef CORVANA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Listing the test cases at build time runs this program without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Logging::install();
    TestApplication application(argc, argv);
    QTemporaryDir dataDirectory;
    AppPaths::setDataDirectory(dataDirectory.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
