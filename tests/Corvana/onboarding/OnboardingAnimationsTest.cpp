// The introduction's animations as LottieView plays them: every one loads,
// shows something at every point of its loop and moves; a frame keeps the
// animation's proportions, centred; the view draws its current frame without
// running its timer, and advances only while it is visible.

#include "WaitUntil.h"
#include "platform/ui/LottieView.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char* const animations[] = {":/animations/onboarding-1.json",
                                  ":/animations/onboarding-2.json",
                                  ":/animations/onboarding-3.json"};

int opaquePixels(const QImage& image, QRect area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST(OnboardingAnimations, EveryFrameShowsSomethingAndTheLoopMoves) {
    for (const char* path : animations) {
        SCOPED_TRACE(path);
        LottieView view;
        ASSERT_TRUE(view.setAnimation(QString::fromLatin1(path)));
        const int frames = view.frameCount();
        ASSERT_GT(frames, 1);
        EXPECT_GT(view.frameRate(), 0);
        const QSize size(120, 120);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const QImage frame = view.renderFrame(quarter * frames / 4, size);
            EXPECT_GT(opaquePixels(frame, frame.rect()), size.width() * size.height() / 10)
                << "frame " << quarter * frames / 4;
        }
        EXPECT_NE(view.renderFrame(0, size), view.renderFrame(frames / 2, size));
        // The loop closes: its last frame is close to its first.
        const QImage first = view.renderFrame(0, size);
        const QImage last = view.renderFrame(frames - 1, size);
        EXPECT_LT(std::abs(opaquePixels(first, first.rect()) - opaquePixels(last, last.rect())),
                  size.width() * size.height() / 20);
    }
}

TEST(LottieView, AFrameIsFittedAndCentred) {
    LottieView view;
    ASSERT_TRUE(view.setAnimation(QString::fromLatin1(animations[0])));
    // A square animation in a wide image: empty bands left and right.
    const QImage wide = view.renderFrame(view.frameCount() / 2, QSize(300, 100));
    EXPECT_EQ(opaquePixels(wide, QRect(0, 0, 100, 100)), 0);
    EXPECT_EQ(opaquePixels(wide, QRect(200, 0, 100, 100)), 0);
    EXPECT_GT(opaquePixels(wide, QRect(100, 0, 100, 100)), 1000);
}

TEST(LottieView, DrawsItsCurrentFrameWithoutPlaying) {
    LottieView view;
    view.resize(100, 100);
    ASSERT_TRUE(view.setAnimation(QString::fromLatin1(animations[1])));
    view.setCurrentFrame(view.frameCount() + 60); // wraps to frame 60
    EXPECT_EQ(view.currentFrame(), 60);
    const QImage picture =
        view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The frame over the window's background.
    QImage expected(picture.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(view.palette().color(QPalette::Window));
    QPainter painter(&expected);
    painter.drawImage(0, 0, view.renderFrame(60, picture.size()));
    painter.end();
    EXPECT_EQ(picture, expected);
}

TEST(LottieView, AdvancesOnlyWhileVisible) {
    LottieView view;
    view.resize(100, 100);
    ASSERT_TRUE(view.setAnimation(QString::fromLatin1(animations[2])));
    view.play();
    QTest::qWait(100);
    EXPECT_EQ(view.currentFrame(), 0) << "not shown yet";
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.currentFrame() > 2; }));
    view.hide();
    const int hiddenAt = view.currentFrame();
    QTest::qWait(100);
    EXPECT_EQ(view.currentFrame(), hiddenAt);
}

TEST(LottieView, RefusesWhatIsNotAnAnimation) {
    QTemporaryFile notLottie;
    ASSERT_TRUE(notLottie.open());
    notLottie.write(R"({"hello": "world"})");
    notLottie.close();
    for (const QString& path :
         {QStringLiteral(":/animations/missing.json"), notLottie.fileName()}) {
        LottieView view;
        EXPECT_FALSE(view.setAnimation(path)) << qPrintable(path);
        EXPECT_FALSE(view.hasAnimation());
    }
}

} // namespace
