// The app's scroll bars: thin, without arrow buttons, in either direction,
// and the same under a widget that adds rules of its own.

#include "platform/ui/ThinScrollBars.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fills the style option by hand because QScrollBar's own initStyleOption is protected. The values
// are copied at the time of the call, so a rectangle describes the bar as it stands then.
QRect partOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // initFrom covers general widget state and knows nothing of orientation, so this flag has to
    // be added for a horizontal bar.
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

TEST(ThinScrollBarsTest, BarsAreThinWithoutArrowsAndTheHandleRunsTheWholeTrack) {
    ThinScrollBars::install();
    QScrollArea plain;
    QScrollArea ownRules;
    // A margin at both ends of the vertical bar is a rule that the shared look has to live with:
    // the second area must pass the same checks as the plain one.
    ThinScrollBars::apply(&ownRules, QStringLiteral("QScrollBar:vertical { margin: 12px 0; }"));
    for (QScrollArea* area : {&plain, &ownRules}) {
        auto* content = new QWidget;
        // Far larger than the 300 by 200 area in both directions, so that both bars are needed and
        // have a range to scroll.
        content->setFixedSize(2000, 2000);
        area->setWidget(content);
        area->resize(300, 200);
        area->show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    for (QScrollArea* area : {&plain, &ownRules}) {
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            SCOPED_TRACE(std::string(area == &plain ? "plain " : "own rules ") +
                         (bar->orientation() == Qt::Vertical ? "vertical" : "horizontal"));
            ASSERT_TRUE(bar->isVisible());
            const int across = bar->orientation() == Qt::Vertical ? bar->width() : bar->height();
            EXPECT_EQ(across, ThinScrollBars::thickness);
            // An empty rectangle means that the style reserves no room for the arrow button.
            EXPECT_TRUE(partOf(bar, QStyle::SC_ScrollBarAddLine).isEmpty());
            EXPECT_TRUE(partOf(bar, QStyle::SC_ScrollBarSubLine).isEmpty());
            // Has to come before the handle is measured, as partOf reads the bar's current
            // position.
            bar->setValue(bar->maximum());
            const QRect handle = partOf(bar, QStyle::SC_ScrollBarSlider);
            const QRect track = partOf(bar, QStyle::SC_ScrollBarGroove);
            EXPECT_FALSE(handle.isEmpty());
            // At the end the handle reaches the end of the track: no button after it.
            if (bar->orientation() == Qt::Vertical)
                EXPECT_EQ(handle.bottom(), track.bottom());
            else
                EXPECT_EQ(handle.right(), track.right());
        }
    }
}

} // namespace
