// The pressed look of a card, checked on what is drawn: faded and shrunk
// around its centre while pressed, untouched at rest and while disabled.

#include "platform/ui/PressedCardAnimation.h"
#include "WaitUntil.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A black card on a white background.
class PressedCardAnimationTest : public ::testing::Test {
protected:
    PressedCardAnimationTest() {
        background.setAutoFillBackground(true);
        background.setPalette(QPalette(Qt::white));
        background.resize(300, 200);
        card->setAutoFillBackground(true);
        card->setPalette(QPalette(Qt::black));
        card->setGeometry(cardRect);
        background.show();
    }

    QColor pixel(QPoint at) { return background.grab().toImage().pixelColor(at); }

    const QRect cardRect{50, 50, 200, 100};
    QWidget background;
    QWidget* card = new QWidget(&background);
    PressedCardAnimation* animation = new PressedCardAnimation(card);
};

TEST_F(PressedCardAnimationTest, PressedCardIsFadedAndShrunkAroundItsCentre) {
    animation->setPressed(true);
    ASSERT_TRUE(waitUntil([&] { return animation->progress() == 1.0; }));
    EXPECT_DOUBLE_EQ(animation->opacity(), 0.7);
    EXPECT_DOUBLE_EQ(animation->scale(), 0.98);
    // 70 % black over white.
    EXPECT_NEAR(pixel(cardRect.center()).red(), 77, 3);
    // 2 % narrower and lower: the outermost pixels show the background.
    EXPECT_EQ(pixel(cardRect.topLeft()), QColor(Qt::white));
    EXPECT_EQ(pixel(cardRect.bottomRight()), QColor(Qt::white));
    EXPECT_NEAR(pixel(cardRect.topLeft() + QPoint(4, 3)).red(), 77, 3);

    animation->setPressed(false);
    ASSERT_TRUE(waitUntil([&] { return animation->progress() == 0.0; }));
    EXPECT_EQ(card->graphicsEffect(), nullptr);
    EXPECT_EQ(pixel(cardRect.topLeft()), QColor(Qt::black));
    EXPECT_EQ(pixel(cardRect.center()), QColor(Qt::black));
}

TEST_F(PressedCardAnimationTest, ADisabledAnimationKeepsTheCardAtRest) {
    animation->setPressed(true);
    ASSERT_TRUE(waitUntil([&] { return animation->progress() == 1.0; }));
    animation->setEnabled(false); // e.g. the card slid open under the finger
    ASSERT_TRUE(waitUntil([&] { return animation->progress() == 0.0; }));
    EXPECT_EQ(card->graphicsEffect(), nullptr);

    animation->setPressed(false);
    animation->setPressed(true);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(animation->progress(), 0.0);
    EXPECT_EQ(pixel(cardRect.center()), QColor(Qt::black));

    animation->setEnabled(true);
    animation->reset(); // at rest at once
    EXPECT_EQ(animation->progress(), 0.0);
    EXPECT_FALSE(animation->isPressed());
    EXPECT_EQ(card->graphicsEffect(), nullptr);
}

} // namespace
