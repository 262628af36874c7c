// The camera screen on a machine without a camera: a black screen that still
// hands over a picture from the library, what a camera's errors mean, and the
// access alert.

#include "images/CameraViewController.h"

#include "WaitUntil.h"
#include "platform/ui/AlertController.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The buffer writes straight into bytes through the pointer. PNG keeps pixels exactly, which lets
// a test compare colours after the round trip.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A camera screen presented over a host screen in a shown, active window,
// with a picture library that answers at once with `picked`.
class CameraViewControllerTest : public ::testing::Test {
protected:
    // Every test starts with the camera screen already visible and its pending events handled. The
    // window must be active, because keys go to the focused widget and only an active window has
    // one.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the host to the layout makes it a child of the window, which then deletes it; the
        // fixture must not do so itself.
        layout->addWidget(host);
        window.resize(480, 700);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        camera = new CameraViewController;
        // The picker calls its completion before it returns and reads `picked` at that moment, so
        // a test sets `picked` before each tap and can change it between taps.
        camera->setLibraryPicker(
            [this](QWidget*, std::function<void(std::optional<QByteArray>)> completion) {
                ++pickerOpenings;
                completion(picked);
            });
        // Passing the camera as context as well ties the connection to its lifetime.
        QObject::connect(camera, &CameraViewController::photoChosen, camera,
                         [this](const QImage& photo) { chosen.push_back(photo); });
        host->present(camera, false);
        ASSERT_TRUE(waitUntil([this] { return camera->isVisible(); }));
        ASSERT_TRUE(drainEvents());
    }

    // Waits until the screen has been deleted, not just hidden: the QPointer turns null only when
    // the object is destroyed.
    bool dismissed() {
        return waitUntil([this] { return camera.isNull(); });
    }

    QWidget window;
    ViewController* host = new ViewController;
    QPointer<CameraViewController> camera;
    std::optional<QByteArray> picked;
    int pickerOpenings = 0;
    std::vector<QImage> chosen;
};

} // namespace

// The expectations hold only where no video input exists, so the test is skipped on a machine that
// has one.
TEST_F(CameraViewControllerTest, WithoutACameraTheScreenIsBlackAndSaysNothing) {
    if (!QMediaDevices::defaultVideoInput().isNull())
        GTEST_SKIP() << "this machine has a camera";
    EXPECT_EQ(camera->title(), QStringLiteral("Take Photo"));
    EXPECT_EQ(camera->cameraState(), CameraViewController::CameraState::unavailable);
    EXPECT_EQ(camera->previewView(), nullptr);
    EXPECT_EQ(camera->presentedViewController(), nullptr);
    // Reads one pixel of the rendered screen, half way across and a third of the way down.
    EXPECT_EQ(camera->grab().toImage().pixelColor(camera->width() / 2, camera->height() / 3),
              QColor(Qt::black));

    // The capture button can be clicked without a camera but must do nothing. Events are drained
    // first, so that a picture or a dismissal arriving late would still be noticed.
    QTest::mouseClick(camera->captureButton(), Qt::LeftButton);
    EXPECT_TRUE(drainEvents());
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(camera.isNull());
}

// Three answers of the library on one screen: bytes that are no picture, a cancellation and a real
// picture. The first two must leave the screen open, or the next tap would have nothing to act on.
TEST_F(CameraViewControllerTest, APictureFromTheLibraryIsHandedOverAndTheScreenCloses) {
    picked = QByteArray("not a picture");
    QTest::mouseClick(camera->libraryButton(), Qt::LeftButton);
    EXPECT_EQ(pickerOpenings, 1);
    EXPECT_TRUE(drainEvents());
    EXPECT_TRUE(chosen.empty());
    ASSERT_FALSE(camera.isNull());

    picked = std::nullopt; // cancelled
    camera->libraryButtonTapped();
    EXPECT_TRUE(drainEvents());
    EXPECT_TRUE(chosen.empty());
    ASSERT_FALSE(camera.isNull());

    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::magenta);
    picked = pngBytes(photo);
    camera->libraryButtonTapped();
    // Checked without waiting: the picker answers inside the tap, and the photo has to be handed
    // over before the tap returns. Only the closing of the screen may take longer.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].size(), photo.size());
    EXPECT_EQ(chosen[0].pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_TRUE(dismissed());
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

// A null QImage plays the photo that did not decode. It must be dropped with the screen left open,
// so that the second, valid photo can still be delivered.
TEST_F(CameraViewControllerTest, ATakenPhotoIsHandedOverUnlessItDidNotDecode) {
    camera->photoCaptured(QImage());
    EXPECT_TRUE(drainEvents());
    EXPECT_TRUE(chosen.empty());
    ASSERT_FALSE(camera.isNull());

    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::cyan);
    camera->photoCaptured(photo);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], photo);
    EXPECT_TRUE(dismissed());
}

TEST_F(CameraViewControllerTest, TheCloseButtonAndEscapeCloseTheScreenWithoutAPicture) {
    QTest::mouseClick(camera->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(dismissed());

    // The first screen was deleted when it closed, so Escape needs a new one, presented by the
    // same host.
    auto* again = new CameraViewController;
    QPointer<CameraViewController> watched(again);
    host->present(again, false);
    ASSERT_TRUE(waitUntil([again] { return again->isVisible(); }));
    // The key goes to the widget that has the focus, as a real key press would, or to the screen
    // itself when nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : again,
                    Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&watched] { return watched.isNull(); }));
    EXPECT_TRUE(chosen.empty());
}

// Covers the mapping alone, so it needs neither a camera nor a window. Only an error during
// starting gives denied; one while running gives unavailable, and the two failed states stay as
// they are.
TEST(CameraStateTest, OnlyACameraThatFailsWhileStartingMeansAccessDenied) {
    using State = CameraViewController::CameraState;
    const std::pair<State, State> transitions[] = {
        {State::starting, State::denied},
        {State::running, State::unavailable},
        {State::unavailable, State::unavailable},
        {State::denied, State::denied},
    };
    for (const auto& [before, after] : transitions)
        EXPECT_EQ(CameraViewController::stateAfterError(before), after) << int(before);
}

// Decides what can be found by replacing PATH: first with an empty folder, then with the same
// folder holding a made-up gnome-control-center. The Settings action may appear only the second
// time.
TEST_F(CameraViewControllerTest, TheAccessAlertOffersTheSettingsOnlyWhenTheyCanBeOpened) {
    // PATH belongs to the whole process, so the old value is kept and put back once both alerts
    // have been read.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    // Shows the alert, collects the titles of its actions and closes it again, so it can be called
    // twice on the same screen. Without an alert it returns an empty list, which matches neither
    // expectation.
    const auto actionTitles = [this] {
        camera->showAccessAlert();
        auto* alert = qobject_cast<AlertController*>(camera->presentedViewController());
        QStringList titles;
        if (!alert)
            return titles;
        EXPECT_EQ(alert->alertTitle(), QStringLiteral("Camera Access Required"));
        EXPECT_EQ(alert->message(),
                  QStringLiteral("Please allow camera access in Settings to use this feature"));
        for (const AlertAction& action : alert->actions())
            titles.append(action.title);
        // Cancel is the last action in both forms: index 0 when it is alone, index 1 behind
        // Settings. Taking the last one never triggers Settings.
        alert->triggerAction(int(alert->actions().size()) - 1); // Cancel
        EXPECT_TRUE(waitUntil([this] { return camera->presentedViewController() == nullptr; }));
        return titles;
    };

    qputenv("PATH", bin.path().toUtf8());
    EXPECT_EQ(actionTitles(), QStringList{QStringLiteral("Cancel")});

    QFile program(bin.filePath(QStringLiteral("gnome-control-center")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    // The execute bit matters because a search of PATH looks for programs that can be run, not
    // just for a file of that name.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(actionTitles(), (QStringList{QStringLiteral("Settings"), QStringLiteral("Cancel")}));
    qputenv("PATH", path);

    // Cancel leaves the black screen in place.
    EXPECT_FALSE(camera.isNull());
}
