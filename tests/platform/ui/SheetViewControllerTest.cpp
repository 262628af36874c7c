// The page sheet: its two heights in a window, the grabber that drags it
// between them, and the ways it closes.

#include "platform/ui/SheetViewController.h"

#include "WaitUntil.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Detent = SheetViewController::Detent;

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        window.resize(480, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        root->present(sheet, false);
        ASSERT_TRUE(waitUntil([this] { return sheet->isVisible(); }));
    }

    bool closed() {
        return waitUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return sheet.isNull();
        });
    }

    // Drags the grabber down by dy (up when negative) and lets go.
    void dragGrabber(int dy) {
        QWidget* grabber = sheet->grabber();
        const QPoint start = grabber->rect().center();
        QTest::mousePress(grabber, Qt::LeftButton, {}, start);
        QTest::mouseMove(grabber, start + QPoint(0, dy / 2));
        QTest::mouseMove(grabber, start + QPoint(0, dy));
        QTest::mouseRelease(grabber, Qt::LeftButton, {}, start + QPoint(0, dy));
    }

    QWidget window;
    ViewController* root = new ViewController;
    QPointer<SheetViewController> sheet = new SheetViewController;
};

TEST_F(SheetTest, OpensAtMediumHeightAlongTheBottomEdge) {
    EXPECT_EQ(sheet->selectedDetent(), Detent::Medium);
    const QRect card = sheet->sheetView()->geometry();
    EXPECT_EQ(card.height(), 400);
    EXPECT_EQ(card.bottom(), sheet->rect().bottom());
    EXPECT_EQ(card.width(), 480);
    EXPECT_EQ(sheet->contentView()->height(), 400 - SheetViewController::grabberAreaHeight);

    // A wide window keeps the card to a readable, centred column; a low one
    // still gives the medium sheet its least height.
    window.resize(1200, 500);
    ASSERT_TRUE(waitUntil([this] { return sheet->width() == 1200; }));
    const QRect wide = sheet->sheetView()->geometry();
    EXPECT_EQ(wide.width(), SheetViewController::maximumSheetWidth);
    EXPECT_EQ(wide.center().x(), sheet->rect().center().x());
    EXPECT_EQ(wide.height(), SheetViewController::minimumSheetHeight);
}

TEST_F(SheetTest, TheGrabberSettlesAtTheNearerHeight) {
    const int large = 800 - SheetViewController::largeTopGap;
    const struct {
        const char* name;
        int dy;
        Detent detent;
        int height;
    } drags[] = {
        {"a little up stays medium", -100, Detent::Medium, 400},
        {"well up goes large", -300, Detent::Large, large},
        {"a little down stays large", 100, Detent::Large, large},
        {"well down goes medium", 300, Detent::Medium, 400},
        {"further down than medium stays medium", 300, Detent::Medium, 400},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        dragGrabber(drag.dy);
        EXPECT_EQ(sheet->selectedDetent(), drag.detent);
        EXPECT_EQ(sheet->sheetView()->height(), drag.height);
    }

    QTest::mouseDClick(sheet->grabber(), Qt::LeftButton);
    EXPECT_EQ(sheet->selectedDetent(), Detent::Large);
    EXPECT_EQ(sheet->sheetView()->height(), large);
}

TEST_F(SheetTest, AClickOnTheCardKeepsItAndOneBesideItCloses) {
    QTest::mouseClick(sheet->contentView(), Qt::LeftButton);
    ASSERT_TRUE(drainEvents());
    EXPECT_FALSE(sheet.isNull());
    EXPECT_EQ(root->presentedViewController(), sheet.data());

    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(240, 100));
    EXPECT_TRUE(closed());
}

TEST_F(SheetTest, EscapeCloses) {
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(closed());
}

} // namespace
