// The image hub: what each tile asks for, the pending kind of analysis and
// the photo that comes back, the keyboard, the pressed look, and tiles and
// titles that fit the window.

#include "WaitUntil.h"
#include "images/GradientTile.h"
#include "images/ImageFlowViewController.h"
#include "platform/ui/PressedCardAnimation.h"
#include "platform/ui/SystemFont.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The tables below hold plain C strings. This turns them into QString as UTF-8, so they can be
// compared with what the tiles return.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// What the hub asked for, in order.
struct Requests {
    // One list takes the names from four signals, so a comparison checks their order and also that
    // no further request was made.
    QStringList names;
    std::optional<AnalysisType> analysisType;
    QImage analysisPhoto;
};

class ImageHubTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The window takes ownership of the hub here, through its layout, so the fixture never
        // deletes it.
        layout->addWidget(hub);
        window.resize(480, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(hub, &ImageFlowViewController::generateImageRequested,
                         [this] { requests.names.append(QStringLiteral("generate")); });
        QObject::connect(hub, &ImageFlowViewController::cameraRequested,
                         [this] { requests.names.append(QStringLiteral("camera")); });
        QObject::connect(hub, &ImageFlowViewController::historyRequested,
                         [this] { requests.names.append(QStringLiteral("history")); });
        QObject::connect(hub, &ImageFlowViewController::analysisRequested,
                         [this](AnalysisType type, const QImage& photo) {
                             requests.names.append(QStringLiteral("analysis"));
                             requests.analysisType = type;
                             requests.analysisPhoto = photo;
                         });
    }

    // Tiles are numbered in reading order, from 0 for generating an image to 5 for the history.
    GradientTile* tile(int index) { return hub->tiles().at(index); }

    QWidget window;
    ImageFlowViewController* hub = new ImageFlowViewController;
    Requests requests;
};

TEST_F(ImageHubTest, EachTileAsksForItsScreenAndAnalysisTilesRememberTheirKind) {
    EXPECT_EQ(hub->title(), text("Image AI"));
    const struct {
        const char* title;
        const char* symbol;
        const char* request;
        std::optional<AnalysisType> pending;
    } rows[] = {
        {"Generate Image", "wand.and.stars", "generate", std::nullopt},
        {"Ask about image", "questionmark.circle.fill", "camera", AnalysisType::general},
        {"What plant is that?", "leaf.fill", "camera", AnalysisType::plant},
        {"What rock is that?", "mountain.2.fill", "camera", AnalysisType::rock},
        {"What insect is that?", "ant.fill", "camera", AnalysisType::insect},
        {"History", "clock.arrow.circlepath", "history", std::nullopt},
    };
    // An ASSERT, because the loop below uses the tile's index to read rows, which would run past
    // the array if the hub had more tiles than rows.
    ASSERT_EQ(hub->tiles().size(), std::size(rows));
    for (int index = 0; index < hub->tiles().size(); ++index) {
        const auto& row = rows[index];
        SCOPED_TRACE(row.title);
        EXPECT_EQ(tile(index)->text(), text(row.title));
        EXPECT_EQ(tile(index)->symbolName(), text(row.symbol));
        EXPECT_NE(tile(index)->startColour(), tile(index)->endColour());

        // The pending kind outlives a tap, so a shared hub would carry it from row to row:
        // History, clicked after the insect tile, would still report insect instead of nothing.
        ImageFlowViewController fresh; // nothing pending yet
        QStringList names;
        QObject::connect(&fresh, &ImageFlowViewController::generateImageRequested,
                         [&] { names.append(QStringLiteral("generate")); });
        QObject::connect(&fresh, &ImageFlowViewController::cameraRequested, [&] {
            // The kind is remembered before the camera is asked for.
            EXPECT_EQ(fresh.pendingAnalysisType(), row.pending);
            names.append(QStringLiteral("camera"));
        });
        QObject::connect(&fresh, &ImageFlowViewController::historyRequested,
                         [&] { names.append(QStringLiteral("history")); });
        fresh.tiles().at(index)->click();
        EXPECT_EQ(names, QStringList{text(row.request)});
        // Checked again after the click because the check inside the camera handler does not run
        // for the Generate Image and History rows.
        EXPECT_EQ(fresh.pendingAnalysisType(), row.pending);
    }
}

TEST_F(ImageHubTest, APhotoStartsAnAnalysisOfThePendingKindOnlyWhenOneIsPending) {
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::green);
    // With no kind chosen there is nothing to analyse the photo as, so it is ignored and no
    // request goes out.
    hub->didReceivePhoto(photo);
    EXPECT_TRUE(requests.names.isEmpty());

    hub->whatRockTapped();
    hub->didReceivePhoto(photo);
    EXPECT_EQ(requests.names, (QStringList{QStringLiteral("camera"), QStringLiteral("analysis")}));
    EXPECT_EQ(requests.analysisType, AnalysisType::rock);
    EXPECT_EQ(requests.analysisPhoto, photo);

    // The kind stays pending for the next photo, until another kind is chosen.
    hub->didReceivePhoto(photo);
    EXPECT_EQ(requests.analysisType, AnalysisType::rock);
    // Asking to generate an image does not clear the kind, so the next photo is still analysed as
    // a rock.
    hub->generateImage();
    hub->didReceivePhoto(photo);
    EXPECT_EQ(requests.analysisType, AnalysisType::rock);
    hub->whatInsectTapped();
    hub->didReceivePhoto(photo);
    EXPECT_EQ(requests.analysisType, AnalysisType::insect);
}

TEST_F(ImageHubTest, TabReachesTheTilesInReadingOrderAndSpaceOrEnterPressesThem) {
    // SetUp waits until the window is exposed, which is enough for drawing and clicks. Moving the
    // focus with Tab needs an active window as well.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tile(0)->setFocus();
    for (int index = 1; index < hub->tiles().size(); ++index) {
        // The key goes to whichever widget has the focus, not to a fixed tile, so each step starts
        // where the last one ended and a wrong stop shows at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), tile(index)) << index;
    }
    QTest::keyClick(tile(5), Qt::Key_Space);
    EXPECT_EQ(requests.names, QStringList{QStringLiteral("history")});
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Cleared for each key; otherwise the request from the key before would satisfy the wait.
        requests.names.clear();
        QTest::keyClick(tile(0), key);
        EXPECT_TRUE(waitUntil([&] { return !requests.names.isEmpty(); }));
        EXPECT_EQ(requests.names, QStringList{QStringLiteral("generate")});
    }
}

TEST_F(ImageHubTest, APressedTileFadesAndShrinksAndComesBackOnRelease) {
    GradientTile* pressed = tile(2);
    PressedCardAnimation* animation = pressed->pressedAnimation();
    QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->rect().center());
    // The look changes over time, so the opacity and scale are read once the progress has reached
    // its end: 1 is fully pressed, 0 fully released.
    ASSERT_TRUE(waitUntil([&] { return animation->progress() == 1.0; }));
    EXPECT_DOUBLE_EQ(animation->opacity(), 0.8);
    EXPECT_DOUBLE_EQ(animation->scale(), 0.98);
    // Each tile has its own animation, so pressing one must leave its neighbour at rest.
    EXPECT_EQ(tile(3)->pressedAnimation()->progress(), 0.0);

    // The release is inside the tile, so it completes a click as well as the animation. That is
    // why the plant kind is pending at the end.
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->rect().center());
    ASSERT_TRUE(waitUntil([&] { return animation->progress() == 0.0; }));
    EXPECT_DOUBLE_EQ(animation->opacity(), 1.0);
    EXPECT_EQ(hub->pendingAnalysisType(), AnalysisType::plant);
}

TEST_F(ImageHubTest, TitlesShrinkUpToSeventyPercentToFitTwoLines) {
    const QFont full = systemFont(20, QFont::DemiBold);
    const struct {
        const char* title;
        int width;
        bool shrinks;
    } rows[] = {
        {"History", 150, false},
        {"What insect is that?", 400, false},
        {"What insect is that?", 110, true},
        {"Incomprehensibilities", 90, true}, // never fits: the smallest size
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        const QFont font = GradientTile::titleFont(text(row.title), full, row.width);
        EXPECT_EQ(font.pixelSize() < full.pixelSize(), row.shrinks);
        EXPECT_GE(font.pixelSize(), 14); // 70 % of 20
    }
    // A single long word cannot be split over two lines at a space, so shrinking goes on until the
    // lower bound stops it: 20 x 0.7 = 14 pixels.
    EXPECT_EQ(GradientTile::titleFont(text("Incomprehensibilities"), full, 90).pixelSize(), 14);
}

// Three rows of two tiles that share the width, never overlap, and grow
// with the window (and their type with them).
TEST_F(ImageHubTest, TilesFillTwoColumnsAndGrowWithTheWindow) {
    int previousWidth = 0;
    int previousFont = 0;
    // The widths must rise, because each pass compares its tiles with those of the pass before.
    // The starting values of 0 let the first pass succeed.
    for (const int width : {400, 800, 1400}) {
        SCOPED_TRACE(width);
        window.resize(width, 800);
        // The layout places the tiles while events are handled, so reading their geometry straight
        // after resize() could give the old positions.
        ASSERT_TRUE(drainEvents());
        for (int index = 0; index < 6; ++index) {
            const QRect rect = tile(index)->geometry();
            EXPECT_EQ(rect.size(), tile(0)->size());
            // Starting at index + 1 compares each pair once, 5 + 4 + 3 + 2 + 1 = 15 pairs, and
            // never a tile with itself.
            for (int other = index + 1; other < 6; ++other)
                EXPECT_FALSE(rect.intersects(tile(other)->geometry())) << index << other;
        }
        EXPECT_EQ(tile(0)->y(), tile(1)->y());
        EXPECT_LT(tile(0)->x(), tile(1)->x());
        EXPECT_LT(tile(1)->y(), tile(2)->y());
        EXPECT_LE(tile(1)->geometry().right(), hub->width());
        // The width must really grow, but the title font may stay the same from one width to the
        // next; it just must not get smaller.
        EXPECT_GT(tile(0)->width(), previousWidth);
        EXPECT_GE(tile(0)->currentTitleFont().pixelSize(), previousFont);
        previousWidth = tile(0)->width();
        previousFont = tile(0)->currentTitleFont().pixelSize();
    }
}

} // namespace
