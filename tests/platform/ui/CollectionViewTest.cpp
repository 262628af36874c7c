// The virtualised list, driven offscreen with small label cells: reuse,
// sizing, snapshots, in-place reconfiguration, anchoring, scrolling, clicks,
// the keyboard selection.

#include "platform/ui/CollectionView.h"
#include "WaitUntil.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A word-wrapped label in a layout: its height follows its width.
class TextCell : public CollectionViewCell {
public:
    // With a layout set, heightForWidth answers from the layout: in a cell 300 wide the label
    // wraps at 284, and the margins add 12 to its height.
    TextCell()
        : m_label(new QLabel(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 6, 8, 6);
        m_label->setWordWrap(true);
        layout->addWidget(m_label);
    }
    // Clearing the label exposes a provider that forgets to set the text. The count tells a cell
    // that went through the pool from one that was reconfigured in place.
    void prepareForReuse() override {
        ++reuseCount;
        m_label->clear();
    }
    QLabel* label() const { return m_label; }

    int reuseCount = 0;

private:
    QLabel* m_label;
};

// A second kind of row, with a button that consumes its own clicks.
class ButtonCell : public TextCell {
public:
    ButtonCell()
        : button(new QPushButton(QStringLiteral("Action"), this)) {
        // TextCell's constructor has already run, so its layout exists and the button lands below
        // the label.
        layout()->addWidget(button);
    }
    QPushButton* button;
};

// words(3) gives "word0 word1 word2"; more words wrap onto more lines, which is how the tests make
// rows taller.
QString words(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("word%1").arg(i));
    return list.join(QLatin1Char(' '));
}

QStringList rows(int count) {
    QStringList identifiers;
    for (int i = 0; i < count; ++i)
        identifiers.append(QStringLiteral("text-%1").arg(i));
    return identifiers;
}

// The height the list should give a text row at `width`.
int expectedHeight(const QString& text, int width) {
    // Measures on a cell of its own, outside the view, with the default font. It applies the
    // default minimum, not one set on the view.
    TextCell cell;
    cell.label()->setText(text);
    return std::max(CollectionView::defaultMinimumRowHeight, cell.heightForWidth(width));
}

class CollectionViewTest : public ::testing::Test {
protected:
    CollectionViewTest() {
        view.registerCell<TextCell>(QStringLiteral("Text"));
        view.registerCell<ButtonCell>(QStringLiteral("Button"));
        // Picks the kind of cell from the identifier's prefix. The cast holds for both kinds, as
        // ButtonCell derives from TextCell.
        view.setCellProvider([this](CollectionView& list, int, const QString& identifier) {
            const bool button = identifier.startsWith(QLatin1String("button"));
            auto* cell = static_cast<TextCell*>(list.dequeueReusableCell(
                button ? QStringLiteral("Button") : QStringLiteral("Text")));
            // An identifier without an entry in texts is its own text. The lookup happens when the
            // provider runs, so a later change to texts shows after the row is configured again.
            cell->label()->setText(texts.value(identifier, identifier));
            // Records each run of the provider; tests clear the list before a step to see which
            // rows that step configured.
            configured.append(identifier);
            return cell;
        });
        view.resize(400, 600);
        view.show();
    }

    // Rows of 1 to 73 words, so that measured heights differ from the estimate.
    void setVariedTexts(const QStringList& identifiers) {
        // Row 5 gets 61 words and row 7 starts again with 1. Call this before apply, since the
        // provider reads texts while rows are being configured.
        for (int i = 0; i < identifiers.size(); ++i)
            texts.insert(identifiers[i], words((i % 7) * 12 + 1));
    }
    TextCell* cell(int row) const { return static_cast<TextCell*>(view.cellForRow(row)); }
    // Counts hidden cells as well, so the number stays the same while cells move between rows and
    // the pool, and grows when one is created.
    int cellCount() const {
        return static_cast<int>(
            view.viewport()->findChildren<CollectionViewCell*>(Qt::FindDirectChildrenOnly).size());
    }
    int shownCellCount() const {
        int shown = 0;
        for (const auto* child :
             view.viewport()->findChildren<CollectionViewCell*>(Qt::FindDirectChildrenOnly))
            shown += child->isVisible() ? 1 : 0;
        return shown;
    }
    int viewportHeight() const { return view.viewport()->height(); }
    // Every row with a cell shows its own text, in its own place.
    void expectCellsMatchRows() const {
        for (int row = 0; row < view.rowCount(); ++row) {
            if (TextCell* shown = cell(row)) {
                const QString& identifier = view.items().at(row);
                EXPECT_EQ(shown->label()->text(), texts.value(identifier, identifier));
                EXPECT_EQ(shown->geometry(), view.rowRect(row)) << "row " << row;
                EXPECT_TRUE(shown->isVisible());
            }
        }
    }

    CollectionView view;
    QHash<QString, QString> texts;
    QStringList configured;
};

TEST_F(CollectionViewTest, CellsOfRowsThatLeaveAreReusedAfterPrepareForReuse) {
    view.apply(rows(300), false);
    // In the middle of the list the overscan is filled on both sides, so this count already covers
    // all the cells the later scroll needs.
    view.scrollToItem(100, false);
    const int created = cellCount();
    const QList<CollectionViewCell*> existing =
        view.viewport()->findChildren<CollectionViewCell*>(Qt::FindDirectChildrenOnly);
    const QSet<CollectionViewCell*> before(existing.cbegin(), existing.cend());

    // A hundred rows further on, no row on screen is one that had a cell before, so each cell here
    // must have changed rows.
    view.scrollToItem(200, false);
    EXPECT_EQ(cellCount(), created); // no cell was created: the ones that left came back
    for (const int row : view.visibleRows()) {
        EXPECT_TRUE(before.contains(cell(row))) << "row " << row;
        EXPECT_GE(cell(row)->reuseCount, 1);
    }
    expectCellsMatchRows();

    // A short snapshot hides the cells it does not need; they return when rows do.
    view.apply(rows(3), false);
    EXPECT_EQ(shownCellCount(), 3);
    view.apply(rows(300), false);
    EXPECT_EQ(cellCount(), created);
    expectCellsMatchRows();
}

TEST_F(CollectionViewTest, ReuseIdentifiersDoNotMix) {
    QStringList identifiers;
    for (int i = 0; i < 300; ++i)
        identifiers.append(i % 3 == 0 ? QStringLiteral("button-%1").arg(i)
                                      : QStringLiteral("text-%1").arg(i));
    view.apply(identifiers, false);
    // 37 leaves 1 when divided by 3, so the first targets, 0, 37 and 74, are a button row and two
    // text rows, and the kinds shift against the viewport.
    for (int target = 0; target < 300; target += 37) {
        view.scrollToItem(target, false);
        for (int row = 0; row < view.rowCount(); ++row) {
            if (!cell(row))
                continue;
            const bool wantsButton = row % 3 == 0;
            EXPECT_EQ(dynamic_cast<ButtonCell*>(cell(row)) != nullptr, wantsButton) << row;
            EXPECT_EQ(cell(row)->reuseIdentifier(),
                      wantsButton ? QStringLiteral("Button") : QStringLiteral("Text"));
        }
        expectCellsMatchRows();
    }
    // An unknown identifier gives null rather than a cell of some other kind.
    EXPECT_EQ(view.dequeueReusableCell(QStringLiteral("Unregistered")), nullptr);
}

TEST_F(CollectionViewTest, RowHeightFollowsTheWidthAndNeverGoesBelowTheMinimum) {
    const struct {
        const char* name;
        QString text;
        int viewWidth;
        int minimumRowHeight;
    } cases[] = {
        {"short text keeps the minimum", QStringLiteral("Hi"), 400, 44},
        {"long text at a wide width", words(60), 400, 44},
        {"long text at a narrow width", words(60), 220, 44},
        {"a higher minimum", QStringLiteral("Hi"), 400, 70},
    };
    QList<int> heights;
    for (const auto& c : cases) {
        const QString identifier = QString::fromUtf8(c.name);
        texts.insert(identifier, c.text);
        view.setMinimumRowHeight(c.minimumRowHeight);
        view.resize(c.viewWidth, 600);
        view.apply({identifier}, false);
        const QRect rect = view.rowRect(0);
        EXPECT_EQ(rect.width(), c.viewWidth - 2 * CollectionView::defaultInset) << c.name;
        // expectedHeight already includes the default minimum; the outer max adds the case's own,
        // which decides the last case: 70.
        const int expected = std::max(c.minimumRowHeight, expectedHeight(c.text, rect.width()));
        EXPECT_EQ(rect.height(), expected) << c.name;
        EXPECT_EQ(cell(0)->geometry(), rect) << c.name;
        heights.append(rect.height());
    }
    // The indexes follow the order of the table. Comparing the heights with each other proves that
    // wrapping took place, which the computed expectation alone would not.
    EXPECT_EQ(heights[0], 44);
    EXPECT_GT(heights[1], 44);
    EXPECT_GT(heights[2], heights[1]);
    EXPECT_EQ(heights[3], 70);
}

TEST_F(CollectionViewTest, ApplyKeepsUnchangedRowsAndRecyclesRemovedOnes) {
    const QStringList first = rows(8);
    view.apply(first, false);
    QHash<QString, TextCell*> cellOf;
    QHash<QString, int> heightOf;
    for (int row = 0; row < view.rowCount(); ++row) {
        // Eight short rows fit in the view, so each has a cell to remember.
        ASSERT_NE(cell(row), nullptr);
        cellOf.insert(first[row], cell(row));
        heightOf.insert(first[row], view.rowRect(row).height());
    }

    // Remove text-3, insert a new row, move text-0 after text-2.
    const QStringList second = {QStringLiteral("text-1"), QStringLiteral("text-new"),
                                QStringLiteral("text-2"), QStringLiteral("text-0"),
                                QStringLiteral("text-4"), QStringLiteral("text-5"),
                                QStringLiteral("text-6"), QStringLiteral("text-7")};
    texts.insert(QStringLiteral("text-new"), words(30));
    configured.clear();
    view.apply(second, false);

    // Moved rows count as unchanged: the provider runs for the inserted row alone.
    EXPECT_EQ(configured, QStringList{QStringLiteral("text-new")});
    EXPECT_EQ(view.indexOf(QStringLiteral("text-3")), -1);
    EXPECT_EQ(view.indexOf(QStringLiteral("text-0")), 3);
    for (const QString& kept : second) {
        if (kept == QLatin1String("text-new"))
            continue;
        // A cell follows its identifier, not its position: text-0 moves from row 0 to row 3 and
        // keeps its cell.
        EXPECT_EQ(cell(view.indexOf(kept)), cellOf.value(kept)) << qPrintable(kept);
        EXPECT_EQ(view.rowRect(view.indexOf(kept)).height(), heightOf.value(kept));
    }
    // The removed row's cell went to the pool and came out for the inserted row.
    TextCell* inserted = cell(1);
    // This requires removed rows to give up their cells before inserted rows ask for one.
    EXPECT_EQ(inserted, cellOf.value(QStringLiteral("text-3")));
    EXPECT_EQ(inserted->reuseCount, 1);
    // QRect::bottom() is the last pixel inside, hence the 1: a row at 10 with height 44 ends at
    // 53, and with a spacing of 8 the next starts at 62.
    for (int row = 1; row < view.rowCount(); ++row)
        EXPECT_EQ(view.rowRect(row).top(), view.rowRect(row - 1).bottom() + 1 + view.spacing());
    expectCellsMatchRows();

    configured.clear();
    // The same snapshot again leaves the cells alone, so callers can apply without checking for a
    // change first.
    view.apply(second, false);
    EXPECT_TRUE(configured.isEmpty());
}

TEST_F(CollectionViewTest, RepeatedIdentifiersStillGetRowsOfTheirOwn) {
    const QString a = QStringLiteral("text-a");
    view.apply({a, QStringLiteral("text-b"), a}, false);
    EXPECT_EQ(view.rowCount(), 3);
    EXPECT_EQ(view.indexOf(a), 0);
    ASSERT_NE(cell(0), nullptr);
    ASSERT_NE(cell(2), nullptr);
    EXPECT_NE(cell(0), cell(2));
    expectCellsMatchRows();

    TextCell* firstA = cell(0);
    configured.clear();
    view.apply({a, a}, false); // the second "a" is the old third row's second occurrence
    EXPECT_EQ(cell(0), firstA);
    // Rows are matched by identifier and occurrence: the old row 2 becomes row 1 with its cell, so
    // nothing is configured.
    EXPECT_TRUE(configured.isEmpty());
    expectCellsMatchRows();
}

TEST_F(CollectionViewTest, OnlyRowsAroundTheViewportHaveCellsAmongFiveThousand) {
    const QStringList identifiers = rows(5000);
    setVariedTexts(identifiers);
    view.apply(identifiers, false);
    // The most rows that can touch the viewport and the overscan on both sides, if all had the
    // minimum height, plus one cut off at each end. A span of 1000 with rows of 44 and a spacing
    // of 6 gives 20 + 2 = 22.
    const int bound = (viewportHeight() + 2 * CollectionView::overscan) /
                          (view.minimumRowHeight() + view.spacing()) +
                      2;
    EXPECT_LE(cellCount(), bound);

    view.scrollToLastItem(false);
    EXPECT_LE(cellCount(), bound);
    // One screenful at the top and one at the end; the thousands of rows between them are skipped.
    EXPECT_LT(configured.size(), 2 * bound); // only rows that came on screen were configured

    const int last = view.rowCount() - 1;
    const QRect lastRect = view.rowRect(last);
    EXPECT_EQ(lastRect.bottom() + 1 + view.contentInsets().bottom(), viewportHeight());
    EXPECT_EQ(lastRect.height(), expectedHeight(texts.value(identifiers.last()), lastRect.width()));
    EXPECT_EQ(view.contentOffset(), view.contentHeight() - viewportHeight());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.contentOffset());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), view.contentOffset());
    EXPECT_EQ(view.visibleRows().last(), last);
    expectCellsMatchRows();

    // The scroll bar came with the overflow, not a turn later: pending events
    // change neither the width the rows were measured at nor the landing.
    EXPECT_TRUE(view.verticalScrollBar()->isVisible());
    ASSERT_TRUE(drainEvents());
    // A scroll bar that appeared later would narrow the rows and could wrap their text
    // differently, which would change this rectangle.
    EXPECT_EQ(view.rowRect(last), lastRect);
}

TEST_F(CollectionViewTest, ReconfigureRunsTheProviderOnTheSameCellAndMovesTheRowsBelow) {
    view.apply(rows(30), false);
    TextCell* reconfigured = cell(2);
    TextCell* below = cell(3);
    const int topAbove = view.rowRect(1).top();
    const int heightBefore = view.rowRect(2).height();
    const int topBelow = view.rowRect(3).top();

    texts.insert(QStringLiteral("text-2"), words(50));
    configured.clear();
    // Changing texts did nothing yet; this call is what runs the provider, on the cell the row
    // already has.
    view.reconfigureItems({QStringLiteral("text-2")});

    EXPECT_EQ(configured, QStringList{QStringLiteral("text-2")});
    EXPECT_EQ(cell(2), reconfigured);
    EXPECT_EQ(reconfigured->reuseCount, 0); // in place: no prepareForReuse
    const int grown = view.rowRect(2).height() - heightBefore;
    EXPECT_EQ(view.rowRect(2).height(), expectedHeight(words(50), view.rowRect(2).width()));
    EXPECT_GT(grown, 0);
    EXPECT_EQ(view.rowRect(1).top(), topAbove);
    // If row 2 grows from 44 to 104, row 3 starts 60 lower and row 1 stays.
    EXPECT_EQ(view.rowRect(3).top(), topBelow + grown);
    EXPECT_EQ(cell(3), below);
    expectCellsMatchRows();
}

TEST_F(CollectionViewTest, ACellThatChangesItsOwnContentIsMeasuredAgain) {
    view.apply(rows(10), false);
    const int topBelow = view.rowRect(4).top();
    configured.clear();
    cell(3)->label()->setText(words(40)); // changed by its owner, not through the list
    // A new text only posts a layout request, so the list can measure the row again once events
    // have run.
    ASSERT_TRUE(drainEvents());
    const int grown = view.rowRect(3).height() - view.minimumRowHeight();
    EXPECT_EQ(view.rowRect(3).height(), expectedHeight(words(40), view.rowRect(3).width()));
    EXPECT_GT(grown, 0);
    EXPECT_EQ(view.rowRect(4).top(), topBelow + grown);
    EXPECT_TRUE(configured.isEmpty());
    EXPECT_EQ(cell(4)->geometry(), view.rowRect(4));
}

TEST_F(CollectionViewTest, ReconfiguringARowWithoutACellDropsItsCachedHeight) {
    view.apply(rows(60), false);
    view.scrollToItem(50, false); // measured with its short text
    view.scrollToItem(0, false);
    // The test is about a height remembered without a cell, so the row must have lost its cell by
    // now.
    ASSERT_EQ(view.cellForRow(50), nullptr);

    texts.insert(QStringLiteral("text-50"), words(60));
    configured.clear();
    view.reconfigureItems({QStringLiteral("text-50")});
    EXPECT_TRUE(configured.isEmpty());

    view.scrollToItem(50, false);
    EXPECT_EQ(view.rowRect(50).height(), expectedHeight(words(60), view.rowRect(50).width()));
    EXPECT_EQ(view.rowRect(50).top(), view.contentInsets().top());
}

// A new font (a larger text size) invalidates every measured height: rows
// on screen at once, rows without a cell when they come back.
TEST_F(CollectionViewTest, ANewFontMeasuresEveryRowAgain) {
    view.apply(rows(60), false);
    // Going to row 50 and back leaves it with a height measured in the old font.
    view.scrollToItem(50, false);
    view.scrollToItem(0, false);
    ASSERT_EQ(view.cellForRow(50), nullptr);

    QFont larger = view.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    view.setFont(larger);
    // Like expectedHeight, but with the view's font: a cell without a parent would otherwise use
    // the application's. texts is empty here, so the identifier is the text.
    const auto expectedAt = [this](int row) {
        TextCell measured;
        measured.setFont(view.font());
        measured.label()->setText(view.items().at(row));
        return std::max(CollectionView::defaultMinimumRowHeight,
                        measured.heightForWidth(view.rowRect(row).width()));
    };
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(view.rowRect(0).height(), expectedAt(0));
    view.scrollToItem(50, false);
    EXPECT_EQ(view.rowRect(50).height(), expectedAt(50));
    expectCellsMatchRows();
}

// Rows scrolled under a mouse that stays put: the row that leaves loses the
// mouse, the row that arrives gets it, as if the mouse had moved.
TEST_F(CollectionViewTest, RowsScrolledUnderAStillMouseGainAndLoseIt) {
    // One text for all rows makes them equally high, so after the scroll row 20 stands where row 0
    // stood and the spot falls on row 21.
    for (int row = 0; row < 60; ++row)
        texts.insert(QStringLiteral("text-%1").arg(row), words(3));
    view.apply(rows(60), false);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const QPoint spot = view.rowRect(1).center();
    QTest::mouseMove(view.viewport(), spot);
    ASSERT_TRUE(drainEvents());
    QPointer<CollectionViewCell> before = view.cellForRow(1);
    ASSERT_TRUE(before && before->underMouse());

    view.scrollToItem(20, false);
    ASSERT_TRUE(drainEvents());
    const int now = view.rowAt(spot.y());
    ASSERT_GT(now, 1);
    ASSERT_NE(view.cellForRow(now), nullptr);
    EXPECT_TRUE(view.cellForRow(now)->underMouse());
    for (int row = 0; row < view.rowCount(); ++row) {
        // Cells are reused, so the one that was under the mouse may now serve another row and must
        // have lost that state.
        if (CollectionViewCell* shown = view.cellForRow(row); shown && row != now) {
            EXPECT_FALSE(shown->underMouse()) << row;
        }
    }
}

TEST_F(CollectionViewTest, MeasuringRowsAboveDoesNotMoveTheVisibleRows) {
    const QStringList identifiers = rows(400);
    setVariedTexts(identifiers);
    view.apply(identifiers, false);
    // A jump, so most rows above are still counted with an estimated height.
    view.scrollToItem(300, false);
    EXPECT_EQ(view.rowRect(300).top(), view.contentInsets().top());

    // Scroll up 3 pixels at a time into rows still counted with the estimate.
    const int startOffset = view.contentOffset();
    int steps = 0;
    for (; steps < 250; ++steps) {
        // Read again in each step, because the first visible row changes while scrolling up.
        const int row = view.visibleRows().first();
        const int top = view.rowRect(row).top();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 3);
        // If a row above proves 60 taller than estimated, the offset has to grow by 60 as well, so
        // that the visible row still moves by 3.
        ASSERT_EQ(view.rowRect(row).top(), top + 3) << "step " << steps;
    }
    // The estimates were replaced on the way, so the offset moved by more or less.
    EXPECT_NE(startOffset - view.contentOffset(), steps * 3);
    expectCellsMatchRows();

    // A row above the first visible one grows: the visible rows stay put.
    const int first = view.visibleRows().first();
    // The row lies in the overscan: out of sight but with a cell, so reconfiguring measures it at
    // once.
    ASSERT_NE(view.cellForRow(first - 1), nullptr);
    const int top = view.rowRect(first).top();
    const int offset = view.contentOffset();
    const int heightAbove = view.rowRect(first - 1).height();
    texts.insert(identifiers[first - 1], words(90));
    view.reconfigureItems({identifiers[first - 1]});
    EXPECT_EQ(view.rowRect(first).top(), top);
    EXPECT_EQ(view.contentOffset(), offset + view.rowRect(first - 1).height() - heightAbove);
}

TEST_F(CollectionViewTest, ResizingMeasuresVisibleRowsAgainAndKeepsTheFirstVisibleRow) {
    const QStringList identifiers = rows(200);
    setVariedTexts(identifiers);
    view.apply(identifiers, false);
    view.scrollToItem(60, false);
    const int first = view.visibleRows().first();
    const int top = view.rowRect(first).top();

    for (const int width : {260, 400}) {
        QSet<QString> hadCells;
        for (int row = 0; row < view.rowCount(); ++row) {
            if (view.cellForRow(row))
                hadCells.insert(identifiers[row]);
        }
        configured.clear();
        view.resize(width, 600);
        // Rows that had a cell are measured on it; only rows new on screen are configured.
        for (const QString& identifier : std::as_const(configured))
            EXPECT_FALSE(hadCells.contains(identifier)) << qPrintable(identifier);
        // No events are drained after the resize: the rows must be in place when it returns.
        EXPECT_EQ(view.rowRect(first).top(), top) << "width " << width;
        for (const int row : view.visibleRows()) {
            const QRect rect = view.rowRect(row);
            EXPECT_EQ(rect.height(), expectedHeight(texts.value(identifiers[row]), rect.width()))
                << "row " << row << " width " << width;
        }
        expectCellsMatchRows();
    }
}

TEST_F(CollectionViewTest, ClicksAndMenuRequestsThatCellsDoNotConsumeAreReported) {
    view.apply({QStringLiteral("text-0"), QStringLiteral("button-1"), QStringLiteral("text-2")},
               false);
    QSignalSpy clicks(&view, &CollectionView::rowClicked);

    // The label does not use the press, so it is passed up to the cell.
    QTest::mousePress(cell(2)->label(), Qt::LeftButton);
    EXPECT_TRUE(cell(2)->isHighlighted());
    QTest::mouseRelease(cell(2)->label(), Qt::LeftButton);
    EXPECT_FALSE(cell(2)->isHighlighted());
    ASSERT_EQ(clicks.size(), 1);
    // Taking the entry out empties the spy, so each later isEmpty check speaks of its own step.
    EXPECT_EQ(clicks.takeFirst().at(0).toInt(), 2);

    QSignalSpy buttonClicks(static_cast<ButtonCell*>(cell(1))->button, &QPushButton::clicked);
    QTest::mouseClick(static_cast<ButtonCell*>(cell(1))->button, Qt::LeftButton);
    EXPECT_EQ(buttonClicks.size(), 1);
    EXPECT_TRUE(clicks.isEmpty());

    // bottom() + 1 is the first pixel of the gap: with a bottom of 53 and a spacing of 8 the click
    // lands at 58, on neither row.
    const QPoint betweenRows(100, view.rowRect(0).bottom() + 1 + view.spacing() / 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, betweenRows);
    EXPECT_TRUE(clicks.isEmpty());

    QSignalSpy menus(&view, &CollectionView::rowContextMenuRequested);
    const QPoint onRow2 = view.rowRect(2).center();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, onRow2, view.viewport()->mapToGlobal(onRow2));
    QCoreApplication::sendEvent(view.viewport(), &menu);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.first().at(0).toInt(), 2);

    // A press that turns into a drag is not a click.
    QTest::mousePress(cell(0)->label(), Qt::LeftButton, {}, QPoint(5, 5));
    // Moves 35 down, and the release then comes back to 1 from the press, so comparing press and
    // release alone would take it for a click.
    QTest::mouseMove(cell(0)->label(), QPoint(5, 40));
    QTest::mouseRelease(cell(0)->label(), Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(CollectionViewTest, UserScrollingEndsExactlyWhereItAimsAndIsReported) {
    const QStringList identifiers = rows(400);
    setVariedTexts(identifiers);
    view.apply(identifiers, false);
    const int page = viewportHeight();
    // The expected offset is a function because the end key's target depends on the content
    // height, which changes as rows are measured on the way.
    const struct {
        const char* name;
        std::function<void()> input;
        std::function<int()> expectedOffset;
    } cases[] = {
        {"wheel",
         [&] {
             // One notch towards the user: Qt counts 120 for a notch, and a negative value scrolls
             // down.
             QWheelEvent wheel(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)),
                               QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(view.viewport(), &wheel);
         },
         [] {
             return QApplication::wheelScrollLines() * 30;
         }},
        {"page down key", [&] { QTest::keyClick(&view, Qt::Key_PageDown); },
         [&] {
             // Page Down keeps 30 pixels of the old page in view, unlike a page step of the scroll
             // bar: in a viewport of 600 they move 570 and 600.
             return page - 30;
         }},
        {"scroll bar page",
         [&] { view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); },
         [&] {
             return page;
         }},
        {"end key (last)", [&] { QTest::keyClick(&view, Qt::Key_End); },
         [&] {
             return view.contentHeight() - viewportHeight();
         }},
    };
    for (const auto& c : cases) {
        view.scrollToItem(0, false);
        // Created after the jump to the top, so it counts what the case's input caused.
        QSignalSpy scrolled(&view, &CollectionView::scrolledByUser);
        c.input();
        EXPECT_TRUE(waitUntil([&] { return view.contentOffset() == c.expectedOffset(); }))
            << c.name << ": offset " << view.contentOffset() << ", expected " << c.expectedOffset();
        EXPECT_GE(scrolled.size(), 1) << c.name;
        expectCellsMatchRows();
    }
    // The end key lands with the last row's bottom inset at the bottom of the viewport.
    const QRect last = view.rowRect(view.rowCount() - 1);
    // Relies on the end key being the last case.
    EXPECT_EQ(last.bottom() + 1 + view.contentInsets().bottom(), viewportHeight());
}

TEST_F(CollectionViewTest, AnimatedApplyFadesInsertedRowsInAndThenRemovesTheEffect) {
    view.apply(rows(5), false);
    QStringList next = rows(5);
    // The old rows 2 to 4 move to 3 to 5, so the rows checked below without an effect are all but
    // the new one.
    next.insert(2, QStringLiteral("text-new"));
    view.apply(next, true);

    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(cell(2)->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_LT(fade->opacity(), 1.0);
    for (const int row : {0, 1, 3, 4, 5})
        EXPECT_EQ(cell(row)->graphicsEffect(), nullptr) << "row " << row;
    // The effect has to be taken off, not just left at full opacity.
    EXPECT_TRUE(waitUntil([&] { return cell(2)->graphicsEffect() == nullptr; }));

    next.append(QStringLiteral("text-later"));
    view.apply(next, false);
    EXPECT_EQ(cell(6)->graphicsEffect(), nullptr);
}

QStringList ids(std::initializer_list<const char*> latin1) {
    QStringList list;
    for (const char* identifier : latin1)
        list.append(QString::fromLatin1(identifier));
    return list;
}

// Rows whose identifier starts with "header" cannot be selected.
void selectAllButHeaders(CollectionView& view) {
    // The list asks by row number, so the identifier is looked up in the current items and the
    // answer follows later snapshots.
    view.setRowSelectable(
        [&view](int row) { return !view.items().at(row).startsWith(QLatin1String("header")); });
}

TEST_F(CollectionViewTest, ArrowsMoveTheSelectionOverSelectableRowsOnly) {
    view.apply(ids({"header-a", "text-1", "header-b", "text-3", "text-4"}), false);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Return); // nothing selected: nothing to activate
    selectAllButHeaders(view);
    QSignalSpy activated(&view, &CollectionView::rowActivated);
    struct Step {
        Qt::Key key;
        int selected;
    };
    // The steps build on each other. Rows 0 and 2 are headers, so Down goes from 1 to 3, and at
    // either end the selection stays where it is.
    const Step steps[] = {
        {Qt::Key_Up, 1},   // the first arrow selects the first selectable row
        {Qt::Key_Up, 1},   // nothing selectable above
        {Qt::Key_Down, 3}, // over the header
        {Qt::Key_Down, 4}, {Qt::Key_Down, 4}, {Qt::Key_Up, 3}, {Qt::Key_Up, 1},
    };
    for (const Step& step : steps) {
        QTest::keyClick(&view, step.key);
        EXPECT_EQ(view.selectedRow(), step.selected);
        for (int row = 0; row < view.rowCount(); ++row)
            EXPECT_EQ(cell(row)->isSelected(), row == step.selected) << "row " << row;
    }
    EXPECT_EQ(view.contentOffset(), 0);
    EXPECT_TRUE(activated.isEmpty());

    QTest::keyClick(&view, Qt::Key_Enter);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 3);

    view.setSelectedRow(2); // a header clears the selection
    EXPECT_EQ(view.selectedRow(), -1);
    EXPECT_FALSE(cell(3)->isSelected());
}

TEST_F(CollectionViewTest, WithoutSelectableRowsArrowsScrollAndSelectNothing) {
    view.apply(rows(100), false);
    // No rule for selectable rows was set, so no row can be selected, not even by this direct
    // call.
    view.setSelectedRow(3);
    EXPECT_EQ(view.selectedRow(), -1);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_TRUE(waitUntil([&] { return view.contentOffset() == 30; }));
    EXPECT_EQ(view.selectedRow(), -1);
}

TEST_F(CollectionViewTest, TheSelectionFollowsItsIdentifierAndEndsWithItsRow) {
    selectAllButHeaders(view);
    view.apply(rows(4), false);
    view.setSelectedRow(2);

    // Each case starts from the snapshot and selection the previous one left, so the order
    // matters: text-2 loses the selection when it is removed and does not get it back on
    // returning.
    const struct {
        const char* name;
        QStringList items;
        int selected;
    } cases[] = {
        {"insert above", ids({"text-new", "text-0", "text-1", "text-2", "text-3"}), 3},
        {"reordered", ids({"text-2", "text-new", "text-0"}), 0},
        {"unchanged", ids({"text-2", "text-new", "text-0"}), 0},
        {"removed", ids({"text-new", "text-0"}), -1},
        {"back again", ids({"text-new", "text-2"}), -1},
    };
    for (const auto& c : cases) {
        view.apply(c.items, false);
        EXPECT_EQ(view.selectedRow(), c.selected) << c.name;
        for (int row = 0; row < view.rowCount(); ++row)
            EXPECT_EQ(cell(row)->isSelected(), row == c.selected) << c.name << " row " << row;
    }

    // A row that turns into one that cannot be selected loses the selection.
    view.setSelectedRow(1);
    // A new rule is applied to the current selection at once, without waiting for apply.
    view.setRowSelectable([](int row) { return row != 1; });
    EXPECT_EQ(view.selectedRow(), -1);
    EXPECT_FALSE(cell(1)->isSelected());
}

TEST_F(CollectionViewTest, SelectingScrollsOnlyAsFarAsNeededAndReusedCellsForgetIt) {
    selectAllButHeaders(view);
    const QStringList identifiers = rows(300);
    setVariedTexts(identifiers);
    view.apply(identifiers, false);
    const int lastVisible = view.visibleRows().constLast();
    const auto wholeRowShown = [&](int row) {
        const QRect rect = view.rowRect(row);
        // bottom() is the last pixel inside, so in a viewport of 600 a row ending at 599 is whole.
        return rect.top() >= 0 && rect.bottom() < viewportHeight();
    };

    view.setSelectedRow(1); // already shown whole: no scroll
    EXPECT_EQ(view.contentOffset(), 0);

    // This row may be cut off at the bottom; that the offset grows below proves it was not yet
    // shown whole with its inset.
    view.setSelectedRow(lastVisible);
    // The positions are read anew at each poll, as the scroll takes time and heights may change on
    // the way.
    EXPECT_TRUE(waitUntil([&] {
        return view.rowRect(lastVisible).bottom() + 1 + view.contentInsets().bottom() ==
               viewportHeight();
    })) << view.rowRect(lastVisible).bottom();
    const int offsetAtBottom = view.contentOffset();
    EXPECT_GT(offsetAtBottom, 0);
    QTest::keyClick(&view, Qt::Key_Up); // the row above is shown whole already
    EXPECT_EQ(view.contentOffset(), offsetAtBottom);

    view.setSelectedRow(250);
    // Also waits for row 1 to lose its cell, so that cells from the top have gone back to the
    // pool.
    EXPECT_TRUE(waitUntil([&] { return wholeRowShown(250) && view.cellForRow(1) == nullptr; }));
    EXPECT_TRUE(cell(250)->isSelected());
    // The cells that came back from rows far above were reset.
    for (const int row : view.visibleRows())
        EXPECT_EQ(cell(row)->isSelected(), row == 250) << "row " << row;

    view.setSelectedRow(2); // above the viewport: it comes in at the top
    // The cell is part of the condition because the next line uses it.
    EXPECT_TRUE(waitUntil(
        [&] { return view.rowRect(2).top() == view.contentInsets().top() && cell(2) != nullptr; }));
    EXPECT_TRUE(cell(2)->isSelected());
}

} // namespace
