// The picture preview: where the picture goes, copying, saving (and its
// failure), and what closes the preview.

#include "chat/ImagePreviewViewController.h"
#include "WaitUntil.h"
#include "chat/PictureView.h"
#include "platform/ui/PictureLibrary.h"
#include "platform/ui/ShareDialog.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One solid colour lets a test identify the picture by checking a single pixel.
QImage picture(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Outside a running event loop, processEvents() does not deliver deferred deletions, so each poll
// sends them explicitly. Without that, a widget closed through deleteLater() could stay alive
// until the wait gives up.
template <typename T> bool deleted(const QPointer<T>& pointer) {
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pointer.isNull();
    });
}

// The texts of the toasts shown over the window.
QStringList toasts(const QWidget& window) {
    QStringList texts;
    for (const Toast* toast : window.findChildren<Toast*>())
        texts.append(toast->text());
    return texts;
}

// A shown window whose screen presents a preview of a 200 x 100 picture.
class ImagePreviewViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.resize(800, 600);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        preview = ImagePreviewViewController::open(&screen, image);
        ASSERT_NE(preview, nullptr);
        // Tests start from a settled preview: visible, and with its graphics effect removed.
        // Clicks and geometry checks made earlier would meet a preview that is still opening.
        ASSERT_TRUE(waitUntil([&] { return preview->isVisible() && !preview->graphicsEffect(); }));
    }
    // The folder setting outlives the fixture, so it is replaced after every test. Otherwise a
    // later test could inherit a path inside a temporary folder that is already deleted.
    void TearDown() override { PictureLibrary::setFolderForTesting(QString()); }

    const QImage image = picture({200, 100}, Qt::magenta);
    ViewController screen;
    // Guarded because closing destroys the preview; the close test relies on this becoming null.
    QPointer<ImagePreviewViewController> preview;
};

TEST(ImagePreviewLayoutTest, PictureKeepsItsSizeUnlessItIsTooLargeAndSitsAboveTheCentre) {
    // The picture is centred horizontally and sits 30 pixels above the vertical centre. For 200 x
    // 100 in 800 x 600, x is (800 - 200) / 2 = 300 and y is (600 - 100) / 2 - 30 = 220. Both
    // limits keep the proportions: 1520 x 100 shrinks to 760 x 50, and 100 x 900 to 50 x 450.
    const struct {
        QSize picture;
        QSize window;
        QRect expected;
    } cases[] = {
        {{200, 100}, {800, 600}, {300, 220, 200, 100}},
        // Wider than 95 % of the window: scaled to 760 wide.
        {{1520, 100}, {800, 600}, {20, 245, 760, 50}},
        // Taller than 75 % of the window: scaled to 450 high.
        {{100, 900}, {800, 600}, {375, 45, 50, 450}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ImagePreviewViewController::imageRect(test.picture, test.window), test.expected);
}

TEST_F(ImagePreviewViewControllerTest, ShowsThePictureWithCloseButtonAndToolbar) {
    EXPECT_EQ(preview->imageView()->geometry(), QRect(300, 220, 200, 100));
    EXPECT_EQ(preview->copyImageButton()->text(), QStringLiteral("Copy"));
    EXPECT_EQ(preview->shareImageButton()->text(), QStringLiteral("Share"));
    EXPECT_EQ(preview->saveImageButton()->text(), QStringLiteral("Save"));
    EXPECT_GT(preview->closeButton()->geometry().left(), 700);
    EXPECT_LT(preview->closeButton()->geometry().top(), 40);
    EXPECT_GT(preview->bottomToolbar()->geometry().top(), 500);
}

TEST_F(ImagePreviewViewControllerTest, CopyPutsThePictureOnTheClipboardAndConfirms) {
    QTest::mouseClick(preview->copyImageButton(), Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), image.size());
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_EQ(toasts(screen), QStringList{QStringLiteral("Copied")});
}

TEST_F(ImagePreviewViewControllerTest, ShareOffersThePictureUnderTheShareButton) {
    QTest::mouseClick(preview->shareImageButton(), Qt::LeftButton);
    // The dialog is looked up below the button, so this also checks that the button is its parent.
    auto* dialog = preview->shareImageButton()->findChild<ShareDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->actions().constFirst()->trigger(); // its copy
    EXPECT_EQ(QGuiApplication::clipboard()->image().pixelColor(0, 0), QColor(Qt::magenta));
    dialog->close();
}

TEST_F(ImagePreviewViewControllerTest, SaveConfirmsWhenThePictureIsWritten) {
    QTemporaryDir pictures;
    PictureLibrary::setFolderForTesting(pictures.path());
    QTest::mouseClick(preview->saveImageButton(), Qt::LeftButton);
    // The folder is read only after a toast appears, because the write may finish after the click
    // has returned.
    ASSERT_TRUE(waitUntil([&] { return !toasts(screen).isEmpty(); }));
    EXPECT_EQ(toasts(screen), QStringList{QStringLiteral("Saved")});
    const QStringList saved = QDir(pictures.path()).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    // Loading the file again shows that it holds a decodable picture of the right size, not just
    // that a file exists.
    EXPECT_EQ(QImage(QDir(pictures.path()).filePath(saved.constFirst())).size(), image.size());
}

TEST_F(ImagePreviewViewControllerTest, SaveReportsAnErrorWhenThePictureCannotBeWritten) {
    // A folder that cannot exist: its parent is a file (this holds even for
    // a user whom permissions do not stop).
    QTemporaryDir base;
    QFile blocker(QDir(base.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PictureLibrary::setFolderForTesting(blocker.fileName() + QStringLiteral("/Pictures"));
    // Calls the handler directly instead of clicking, so only the failure path is under test.
    preview->saveImageTapped();
    ASSERT_TRUE(waitUntil([&] { return !toasts(screen).isEmpty(); }));
    EXPECT_EQ(toasts(screen), QStringList{QStringLiteral("Error")});
}

TEST_F(ImagePreviewViewControllerTest, ClicksOnThePictureOrToolbarKeepItOpen) {
    QTest::mouseClick(preview->imageView(), Qt::LeftButton);
    QWidget* toolbar = preview->bottomToolbar();
    // Between two toolbar buttons.
    const QRect copy = preview->copyImageButton()->geometry();
    // geometry() is relative to the button's parent, so this point is right only while that parent
    // shares the toolbar's origin.
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, QPoint(copy.right() + 20, copy.center().y()));
    // Lets a close that was merely queued take effect first; without this, an unwanted close could
    // go unnoticed by the checks below.
    drainEvents();
    EXPECT_EQ(screen.presentedViewController(), preview);
    EXPECT_TRUE(preview->isVisible());
}

TEST_F(ImagePreviewViewControllerTest, BackgroundClickCloseButtonAndEscapeClose) {
    const struct {
        const char* name;
        std::function<void(ImagePreviewViewController*)> close;
    } cases[] = {
        {"background",
         [](auto* shown) {
             // The point (40, 300) is left of the picture, which starts at x = 300, and above the
             // toolbar, which starts below y = 500, so only the background is hit.
             QTest::mouseClick(shown, Qt::LeftButton, {}, {40, 300});
         }},
        {"close button",
         [](auto* shown) {
             QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
         }},
        {"escape",
         [](auto* shown) {
             QTest::keyClick(shown, Qt::Key_Escape);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The first case uses the preview opened by the fixture. Each later case finds the pointer
        // null, because the case before it destroyed the preview, and opens a new one.
        if (!preview) {
            preview = ImagePreviewViewController::open(&screen, image);
            ASSERT_TRUE(waitUntil([&] { return !preview->graphicsEffect(); }));
        }
        test.close(preview);
        // Hiding is not enough: the preview has to be destroyed, and the screen must then no
        // longer report it as presented.
        EXPECT_TRUE(deleted(preview));
        EXPECT_EQ(screen.presentedViewController(), nullptr);
    }
}

} // namespace
