// The segmented control: selection by click, keyboard and code, its segments,
// and where it draws the selection.

#include "platform/ui/SegmentedControl.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so selection, layout direction and recorded
// signals do not carry over from one test to the next.
class SegmentedControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        control.resize(300, 32);
        control.show();
        // A fatal failure here skips the test body, so no mouse or key events go to a window that
        // is not up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    }

    // The middle of a segment as drawn (the first segment is on the right in
    // a right-to-left layout).
    QPoint centreOf(int segment) const {
        const int segments = control.numberOfSegments();
        const int visual = control.isRightToLeft() ? segments - 1 - segment : segment;
        // Multiplies before dividing to keep the integer result exact: with width 300 and three
        // segments the centres are 50, 150 and 250. In a right-to-left layout segment 0 has visual
        // place 2 and so x = 300 * 5 / 6 = 250.
        return {control.width() * (2 * visual + 1) / (2 * segments), control.height() / 2};
    }

    void click(int segment) { QTest::mouseClick(&control, Qt::LeftButton, {}, centreOf(segment)); }

    // Gives the signalled indexes in order, counted from the fixture's construction or the last
    // spy.clear().
    QList<int> emitted() const {
        QList<int> indexes;
        for (const QList<QVariant>& arguments : spy)
            indexes.append(arguments.at(0).toInt());
        return indexes;
    }

    SegmentedControl control{
        {QStringLiteral("Question"), QStringLiteral("Answer"), QStringLiteral("Both")}};
    // Has to stay declared after control: members are initialised in order, and the spy connects
    // to the control while it is being built.
    QSignalSpy spy{&control, &SegmentedControl::valueChanged};
};

TEST_F(SegmentedControlTest, ClickSelectsAndSignalsOnlyAChange) {
    EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::noSegment);
    click(2);
    // The repeated click finds segment 2 already selected and must stay silent, which is why three
    // clicks give two signals.
    click(2);
    click(0);
    EXPECT_EQ(emitted(), QList<int>({2, 0}));
    EXPECT_EQ(control.selectedSegmentIndex(), 0);
}

TEST_F(SegmentedControlTest, PressThatEndsOnAnotherSegmentSelectsNothing) {
    QTest::mousePress(&control, Qt::LeftButton, {}, centreOf(0));
    QTest::mouseRelease(&control, Qt::LeftButton, {}, centreOf(1));
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::noSegment);
}

TEST_F(SegmentedControlTest, SelectingFromCodeDoesNotSignal) {
    control.setSelectedSegmentIndex(1);
    EXPECT_EQ(control.selectedSegmentIndex(), 1);
    // With three segments, 3 is one past the last index. It clears the selection of 1 instead of
    // being ignored or clamped to 2.
    control.setSelectedSegmentIndex(3);
    EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::noSegment);
    control.setSelectedSegmentIndex(-7);
    EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::noSegment);
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(SegmentedControlTest, ArrowKeysStepThroughTheSegmentsAndStopAtTheEnds) {
    struct Case {
        Qt::LayoutDirection direction;
        Qt::Key forward;
        Qt::Key backward;
    };
    for (const Case& test : {Case{Qt::LeftToRight, Qt::Key_Right, Qt::Key_Left},
                             Case{Qt::RightToLeft, Qt::Key_Left, Qt::Key_Right}}) {
        SCOPED_TRACE(test.direction);
        control.setLayoutDirection(test.direction);
        control.setSelectedSegmentIndex(SegmentedControl::noSegment);
        // Both directions share one control, so each round starts with no selection and an empty
        // spy. Clearing comes last so that just the key presses are counted.
        spy.clear();
        // From no selection the four forward keys give 0, 1, 2 and then nothing at the end; the
        // backward key gives 1. Hence five presses and four signals.
        for (Qt::Key key : {test.forward, test.forward, test.forward, test.forward, test.backward})
            QTest::keyClick(&control, key);
        EXPECT_EQ(emitted(), QList<int>({0, 1, 2, 1}));
        EXPECT_EQ(control.selectedSegmentIndex(), 1);
    }
}

TEST_F(SegmentedControlTest, SegmentTitlesAndCount) {
    EXPECT_EQ(control.numberOfSegments(), 3);
    control.setTitleForSegment(QStringLiteral("Answer (zoomed)"), 1);
    control.setTitleForSegment(QStringLiteral("ignored"), 3);
    EXPECT_EQ(control.titleForSegment(1), QStringLiteral("Answer (zoomed)"));
    // Qt treats a null and an empty QString as equal, so this accepts either for an index out of
    // range.
    EXPECT_EQ(control.titleForSegment(3), QString());
    EXPECT_EQ(control.numberOfSegments(), 3);

    // New segments keep the selected index as long as it still exists: 2 is lost when two segments
    // remain, while 1 survives the change to three new titles. Neither change signals.
    control.setSelectedSegmentIndex(2);
    control.setSegments({QStringLiteral("Question"), QStringLiteral("Answer")});
    EXPECT_EQ(control.numberOfSegments(), 2);
    EXPECT_EQ(control.selectedSegmentIndex(), SegmentedControl::noSegment);
    control.setSelectedSegmentIndex(1);
    control.setSegments({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(control.selectedSegmentIndex(), 1);
    EXPECT_TRUE(spy.isEmpty());
}

// The white pill lies under the selected segment, on the side the layout
// direction puts it.
TEST_F(SegmentedControlTest, PillIsDrawnUnderTheSelectedSegment) {
    // Fixed colours keep the brightness limits below independent of the desktop's theme.
    QPalette light = control.palette();
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    control.setPalette(light);
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        control.setLayoutDirection(direction);
        control.setSelectedSegmentIndex(2);
        const QImage image = control.grab().toImage();
        // The grabbed image is larger than the widget on a high-density screen, so both
        // coordinates are scaled. At a ratio of 2 the image is 600 by 64, and the point (250, 5)
        // is read at (500, 10).
        const auto brightness = [&](int segment) {
            // Just inside the pill's top edge, above the title.
            return image
                .pixelColor(centreOf(segment).x() * image.width() / control.width(),
                            5 * image.height() / control.height())
                .lightness();
        };
        // 255 is pure white. The limit of 250 for the other two makes sure that they differ
        // visibly from the pill and not just by rounding.
        EXPECT_EQ(brightness(2), 255);
        EXPECT_LT(brightness(0), 250);
        EXPECT_LT(brightness(1), 250);
    }
}

} // namespace
