// The message cells: configuration and reuse, the indicators, every action
// (analytics event, then the chat screen's call), links and sizing.

#include "FakeCellDelegate.h"

#include "ConsoleCapture.h"
#include "RecordingAnalyticsReporter.h"
#include "WaitUntil.h"
#include "chat/ActionButton.h"
#include "chat/AnswerView.h"
#include "chat/AssistantMessageCell.h"
#include "chat/BubbleView.h"
#include "chat/ExternalLink.h"
#include "chat/ImagePreviewViewController.h"
#include "chat/PictureView.h"
#include "chat/SelectableTextView.h"
#include "chat/ThinkingIndicator.h"
#include "chat/TypingIndicator.h"
#include "chat/UserMessageCell.h"
#include "platform/ui/ShareDialog.h"
#include "platform/ui/ViewController.h"
#include "shared/GlobalSettings.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

// Receives the links QDesktopServices would have opened.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, given as "open" to setUrlHandler(), so it must stay
    // a slot that takes one QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

namespace {

constexpr int cellWidth = 600;

// A picture of one colour as encoded bytes, the form in which the cells take pictures. PNG loses
// nothing, so a test can compare size and colour after decoding.
QByteArray pictureBytes(QSize size, QColor color = Qt::red) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray notAPicture = QByteArrayLiteral("these bytes are no picture");

// A shown screen holding one cell at the list's width, a fake chat screen as
// its delegate and a recorder for analytics events.
template <typename Cell> class CellTest : public ::testing::Test {
protected:
    // The cell is created before the screen is shown and gets its delegate at once, so a tap in a
    // test has somewhere to go. The model is global state and is set here so that no test depends
    // on what an earlier one selected.
    void SetUp() override {
        reporter = &RecordingAnalyticsReporter::install();
        GlobalSettings::setSelectedModel(AIModel::GPT52);
        cell = new Cell(&screen);
        cell->setDelegate(&delegate);
        // 16 pixels stay free on each side of the cell, matching the position placeCell() gives
        // it: 600 + 32 = 632.
        screen.resize(cellWidth + 32, 700);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    // Gives the cell the height it asks for at the list's width, as the list does.
    void placeCell() {
        // Must be called again after each configure() whose geometry a test reads, since the
        // height depends on the content.
        cell->setGeometry(16, 16, cellWidth, cell->heightForWidth(cellWidth));
        // Lets pending layout and show events run before a test reads geometry or visibility.
        QCoreApplication::processEvents();
    }

    // The names alone, in the order of reporting; enough to show that a cell reported nothing
    // itself.
    QStringList eventNames() const {
        QStringList names;
        for (const auto& event : reporter->events)
            names.append(event.name);
        return names;
    }

    ViewController screen;
    FakeCellDelegate delegate;
    RecordingAnalyticsReporter* reporter = nullptr;
    // Owned by the screen, its parent, so the fixture does not delete it.
    Cell* cell = nullptr;
};

using UserMessageCellTest = CellTest<UserMessageCell>;
using AssistantMessageCellTest = CellTest<AssistantMessageCell>;

// The answer's first paragraphs.
SelectableTextView* answerText(const AssistantMessageCell* cell) {
    // Null when the answer has no parts or starts with something other than prose, such as a code
    // block.
    return qobject_cast<SelectableTextView*>(cell->messageLabel()->parts().value(0));
}

// The centre of a character of a text view, in the view's coordinates.
QPoint pointOfCharacter(SelectableTextView& view, int position) {
    // Goes from the position to its paragraph, then to the line within it. The layout of a
    // paragraph counts from the paragraph's own start, hence position - block.position(); its line
    // coordinates are relative too, so the paragraph's top left corner is added at the end.
    const QTextDocument& document = view.document();
    const QTextBlock block = document.findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const QRectF blockRect = document.documentLayout()->blockBoundingRect(block);
    const qreal x = line.cursorToX(position - block.position());
    // One pixel to the right of the character's left edge and half way down the line: the point is
    // on this character and not on the border with the one before.
    return (blockRect.topLeft() + QPointF(x + 1, line.y() + line.height() / 2)).toPoint();
}

// --- User cell --------------------------------------------------------------

TEST_F(UserMessageCellTest, ShowsTextAndOneThumbnailPerDecodablePicture) {
    // The label is hidden only in the case with a picture and no text. With text it stays, even
    // when none of the pictures can be decoded.
    const struct {
        const char* name;
        QString text;
        QList<QByteArray> pictures;
        int thumbnails;
        bool labelShown;
    } cases[] = {
        {"text only", QStringLiteral("Hello"), {}, 0, true},
        {"picture without text", QString(), {pictureBytes({80, 40})}, 1, false},
        {"undecodable pictures skipped",
         QStringLiteral("Look"),
         {notAPicture, pictureBytes({10, 10}), pictureBytes({20, 30})},
         2,
         true},
        {"nothing decodes", QStringLiteral("Look"), {notAPicture}, 0, true},
    };
    // One cell goes through all the cases, so each case also checks that the thumbnails of the one
    // before are gone.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        cell->configure(test.text, test.pictures);
        placeCell();
        EXPECT_EQ(cell->messageText(), test.text);
        // The cell keeps the bytes as given, undecodable ones included; only the thumbnails leave
        // those out. In the third case that means three entries but two thumbnails.
        EXPECT_EQ(cell->imageDataArray(), test.pictures);
        EXPECT_EQ(cell->thumbnails().size(), test.thumbnails);
        EXPECT_EQ(cell->imagesStackView()->isVisible(), test.thumbnails > 0);
        EXPECT_EQ(cell->messageLabel()->isVisible(), test.labelShown);
        for (PictureView* thumbnail : cell->thumbnails())
            EXPECT_EQ(thumbnail->size(), QSize(60, 60));
    }
}

TEST_F(UserMessageCellTest, ReuseForgetsPicturesAndShowsTheLabelAgain) {
    // Without text the label is hidden at first, so the last check fails if prepareForReuse()
    // forgets to show it again.
    cell->configure(QString(), {pictureBytes({30, 30})});
    cell->prepareForReuse();
    placeCell();
    EXPECT_TRUE(cell->imageDataArray().isEmpty());
    EXPECT_TRUE(cell->thumbnails().isEmpty());
    EXPECT_FALSE(cell->imagesStackView()->isVisible());
    EXPECT_TRUE(cell->messageLabel()->isVisible());
}

TEST_F(UserMessageCellTest, BubbleSitsAtTheTrailingEdgeAndKeepsItsDistanceFromTheLeadingOne) {
    // The two extremes: a bubble much narrower than the row, and 500 letters without a space,
    // which press the bubble to its greatest width and have no word boundary to wrap at.
    for (const QString& text : QStringList{QStringLiteral("Hi"), QString(500, u'w')}) {
        cell->configure(text, {});
        placeCell();
        const QRect bubble = cell->bubbleView()->geometry();
        // QRect::right() is the last pixel inside the rectangle, so a bubble that ends at the edge
        // of a 600 wide cell gives 599.
        EXPECT_EQ(bubble.right(), cellWidth - 1);
        EXPECT_GE(bubble.left(), 60);
        const QRect actions = cell->actionsStackView()->geometry();
        EXPECT_EQ(actions.right(), cellWidth - 1);
        EXPECT_EQ(actions.height(), 28);
        EXPECT_GT(actions.top(), bubble.bottom());
        // The label stays inside the bubble, padded.
        const QRect label = cell->messageLabel()->geometry();
        // The label's geometry is measured from the bubble's corner, so 14 and 10 are the padding
        // itself.
        EXPECT_EQ(label.left(), 14);
        EXPECT_LE(label.right(), bubble.width() - 14);
        EXPECT_EQ(label.top(), 10);
        // bottom() is the last pixel inside, so one more is taken off to get the free pixels below
        // the label: 10, as above it.
        EXPECT_EQ(bubble.height() - label.bottom() - 1, 10);
    }
}

TEST_F(UserMessageCellTest, TappedThumbnailOpensThePicturePreview) {
    // Wider than high and in a colour of its own, so the checks below show that the preview has
    // the picture in its own size and not the 60 by 60 thumbnail.
    cell->configure(QStringLiteral("Look"), {pictureBytes({40, 20}, Qt::blue)});
    placeCell();
    QTest::mouseClick(cell->thumbnails().constFirst(), Qt::LeftButton);
    auto* preview = qobject_cast<ImagePreviewViewController*>(screen.presentedViewController());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->image().size(), QSize(40, 20));
    EXPECT_EQ(preview->image().pixelColor(0, 0), QColor(Qt::blue));
}

// --- Indicators ---------------------------------------------------------------

bool near(qreal value, qreal expected) {
    // For values an animation ends on, which may miss the exact number by a rounding error.
    return std::abs(value - expected) < 1e-9;
}

// Waits until every dot has the given opacity and scale, except `active`,
// which is at full opacity and activeScale.
bool dotsSettle(const PulsingDots& dots, int active, qreal activeScale, qreal inactiveOpacity) {
    // Polls because opacity and scale move to their targets over time. All the dots must match in
    // the same pass; one dot still on its way makes the whole pass fail and the wait go on.
    return waitUntil([&] {
        for (int dot = 0; dot < PulsingDots::dotCount; ++dot) {
            const bool lit = dot == active;
            if (!near(dots.opacity(dot), lit ? 1.0 : inactiveOpacity) ||
                !near(dots.scale(dot), lit ? activeScale : 1.0))
                return false;
        }
        // Checked as well as the looks, so that the indicator's own idea of the lit dot agrees
        // with what is drawn.
        return dots.activeDot() == active;
    });
}

// Compares exactly and without waiting: a stop must put full opacity, scale 1 and "no dot" (-1) in
// place at once, not fade towards them.
bool dotsAtRest(const PulsingDots& dots) {
    for (int dot = 0; dot < PulsingDots::dotCount; ++dot) {
        if (dots.opacity(dot) != 1.0 || dots.scale(dot) != 1.0)
            return false;
    }
    return dots.activeDot() == -1;
}

TEST(IndicatorTest, TypingDotsLightInTurnAndStopResetsThem) {
    TypingIndicator indicator;
    const PulsingDots& dots = indicator.dots();
    // Nothing is lit before the first step, so that step lights dot 0.
    EXPECT_TRUE(dotsAtRest(dots));
    // Each step lights the next dot in turn and dims the others.
    for (const int active : {0, 1, 2, 0}) {
        // Steps by hand, without the timer, so the order can be checked dot by dot. The fourth
        // step goes from dot 2 back to dot 0.
        indicator.step();
        EXPECT_TRUE(dotsSettle(dots, active, 1.2, 0.4)) << "dot " << active;
    }
    indicator.startAnimating();
    EXPECT_TRUE(indicator.isAnimating());
    EXPECT_TRUE(waitUntil([&] { return dots.activeDot() == 0; })) << "the timer steps";
    indicator.stopAnimating();
    EXPECT_FALSE(indicator.isAnimating());
    // Read straight after the stop, with no wait between, so an animation still running would show
    // up here.
    EXPECT_TRUE(dotsAtRest(dots));
}

TEST(IndicatorTest, ThinkingSymbolPulsesWithTheDotsAndStopResetsEverything) {
    ThinkingIndicator indicator;
    EXPECT_EQ(indicator.text(), QStringLiteral("Thinking"));
    const PulsingDots& dots = indicator.dots();
    // The symbol changes size with each step: the first takes it to 1.15 and the second back to
    // 1.0, while the lit dot moves from 0 to 1.
    indicator.step();
    EXPECT_TRUE(dotsSettle(dots, 0, 1.3, 0.3));
    EXPECT_TRUE(waitUntil([&] { return near(indicator.symbolScale(), 1.15); }));
    indicator.step();
    EXPECT_TRUE(dotsSettle(dots, 1, 1.3, 0.3));
    EXPECT_TRUE(waitUntil([&] { return near(indicator.symbolScale(), 1.0); }));

    indicator.startAnimating();
    EXPECT_TRUE(indicator.isAnimating());
    EXPECT_TRUE(waitUntil([&] { return dots.activeDot() == 0; })) << "the timer steps";
    indicator.stopAnimating();
    EXPECT_FALSE(indicator.isAnimating());
    // Exact, unlike the checks through near() above: the stop sets the scale itself.
    EXPECT_EQ(indicator.symbolScale(), 1.0);
    EXPECT_TRUE(dotsAtRest(dots));
}

// --- Answer cell: configuration ----------------------------------------------

TEST_F(AssistantMessageCellTest, ShowsIndicatorTextAndActionsByState) {
    // With text the label is shown. Without it, a streaming answer shows one of the two
    // indicators, and isThinking chooses which. The action row waits until streaming has ended,
    // even when text is there already. The same cell passes through the rows in this order, so an
    // indicator left running by the row before is caught.
    const struct {
        const char* name;
        bool isThinking;
        bool isStreaming;
        QString text;
        bool label, typing, thinking, actions;
    } cases[] = {
        {"waiting", false, true, QString(), false, true, false, false},
        {"waiting for a thinking model", true, true, QString(), false, false, true, false},
        {"streaming text", true, true, QStringLiteral("Part"), true, false, false, false},
        {"finished", false, false, QStringLiteral("Done"), true, false, false, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The arguments are the answer, whether it is still arriving, the question, whether it is
        // starred, the pictures and whether a thinking model is at work.
        cell->configure(test.text, test.isStreaming, QStringLiteral("Q"), false, {},
                        test.isThinking);
        placeCell();
        EXPECT_EQ(cell->messageLabel()->isVisible(), test.label);
        EXPECT_EQ(cell->typingIndicator()->isVisible(), test.typing);
        // Checked besides visibility: an indicator that is hidden but still animated would keep
        // its timer busy for nothing.
        EXPECT_EQ(cell->typingIndicator()->isAnimating(), test.typing);
        EXPECT_EQ(cell->thinkingIndicator()->isVisible(), test.thinking);
        EXPECT_EQ(cell->thinkingIndicator()->isAnimating(), test.thinking);
        EXPECT_EQ(cell->actionsStackView()->isVisible(), test.actions);
    }
}

// The cell shows what it is told, not the model selected now.
TEST_F(AssistantMessageCellTest, TheIndicatorFollowsTheConfigurationNotTheSelectedModel) {
    GlobalSettings::setSelectedModel(AIModel::GPT52);
    cell->configure(QString(), true, QStringLiteral("Q"), false, {}, true);
    placeCell();
    EXPECT_TRUE(cell->thinkingIndicator()->isVisible());
    EXPECT_TRUE(cell->thinkingIndicator()->isAnimating());
    EXPECT_FALSE(cell->typingIndicator()->isVisible());
}

TEST_F(AssistantMessageCellTest, APictureArrivingWhileWaitingDoesNotRestartTheIndicator) {
    cell->configure(QString(), true, QString(), false, {});
    TypingIndicator* typing = cell->typingIndicator();
    // Two steps light dot 0 and then dot 1. A restart at the second configure() would lose that
    // place, which the check for dot 1 reveals. The test takes no turn of the event loop in
    // between, so the timer cannot add a step of its own.
    typing->step();
    typing->step();
    cell->configure(QString(), true, QString(), false, {pictureBytes({30, 30})});
    EXPECT_TRUE(typing->isAnimating());
    EXPECT_EQ(typing->dots().activeDot(), 1);
    EXPECT_EQ(cell->pictureViews().size(), 1);
}

// The answer is styled while it arrives, and finishing it changes nothing.
TEST_F(AssistantMessageCellTest, TextIsStyledWhileItArrivesAndWhenFinished) {
    const QString answer = QStringLiteral("Some **bold** words");
    // Arriving first, finished second, on the same cell: the second pass must find the same text
    // and the same bold letters as the first.
    for (const bool isStreaming : {true, false}) {
        cell->configure(answer, isStreaming, QStringLiteral("Q"), false, {});
        QTextDocument& document = answerText(cell)->document();
        EXPECT_EQ(document.toPlainText(), QStringLiteral("Some bold words"));
        QTextCursor cursor(&document);
        // charFormat() describes the character before the cursor. Position 6 is just after the "b"
        // of "bold", so this reads the format of the first bold letter.
        cursor.setPosition(QStringLiteral("Some b").size());
        EXPECT_TRUE(cursor.charFormat().font().bold());
    }
}

TEST_F(AssistantMessageCellTest, AnswerPicturesAreSizedToTheRowAndUndecodableOnesSkipped) {
    // The bytes that are no picture stand between two good ones, so the sizes below also show that
    // skipping them does not end the loop or shift the order.
    cell->configure(QStringLiteral("Here"), false, QStringLiteral("Q"), false,
                    {pictureBytes({1000, 500}), notAPicture, pictureBytes({100, 400})});
    placeCell();
    ASSERT_EQ(cell->pictureViews().size(), 2);
    EXPECT_TRUE(cell->generatedImagesStackView()->isVisible());
    // (600 - 100) wide, height following the proportions...
    EXPECT_EQ(cell->pictureViews().at(0)->size(), QSize(500, 250));
    // ...up to 300 high, and then as narrow as the picture.
    EXPECT_EQ(cell->pictureViews().at(1)->size(), QSize(75, 300));
    // The text starts below the pictures.
    EXPECT_GT(cell->messageLabel()->y(), cell->generatedImagesStackView()->geometry().bottom());

    // The rule without a cell: the width is the row's less 100, the height follows the proportions
    // up to 300, and neither side goes below 1. For 300 by 3000 in a row of 400, the width 300
    // would need a height of 3000; capped at 300, the width shrinks to 30. A row of 50 leaves -50,
    // which becomes 1.
    const struct {
        QSize image;
        int width;
        QSize expected;
    } sizes[] = {
        {{200, 100}, 400, {300, 150}}, // scaled up to the row
        {{300, 3000}, 400, {30, 300}}, // capped height
        {{0, 0}, 400, {300, 1}},       // a degenerate picture still gets a size
        {{100, 100}, 50, {1, 1}},      // a row narrower than the inset
    };
    for (const auto& test : sizes)
        EXPECT_EQ(AssistantMessageCell::pictureSize(test.image, test.width), test.expected);
}

TEST_F(AssistantMessageCellTest, ReuseStopsIndicatorsAndForgetsTheAnswer) {
    // Everything that reuse must undo is switched on here: a streaming state with the thinking
    // indicator, a star and a picture. The arriving state also hides the action row, which has to
    // be back afterwards.
    cell->configure(QString(), true, QStringLiteral("Q"), true, {pictureBytes({20, 20})}, true);
    cell->prepareForReuse();
    placeCell();
    EXPECT_FALSE(cell->thinkingIndicator()->isAnimating());
    EXPECT_FALSE(cell->thinkingIndicator()->isVisible());
    EXPECT_FALSE(cell->typingIndicator()->isVisible());
    EXPECT_EQ(cell->thinkingIndicator()->symbolScale(), 1.0);
    // -1 is the state with no dot lit, the same as before the first step.
    EXPECT_EQ(cell->thinkingIndicator()->dots().activeDot(), -1);
    EXPECT_TRUE(cell->responseText().isEmpty());
    EXPECT_TRUE(cell->messageLabel()->parts().isEmpty());
    EXPECT_TRUE(cell->actionsStackView()->isVisible());
    EXPECT_FALSE(cell->isFavorite());
    EXPECT_EQ(cell->favoriteButton()->symbolName(), QStringLiteral("star"));
    EXPECT_TRUE(cell->generatedImageDataArray().isEmpty());
    EXPECT_TRUE(cell->pictureViews().isEmpty());
    EXPECT_FALSE(cell->generatedImagesStackView()->isVisible());
}

TEST_F(AssistantMessageCellTest, HeightFollowsTheTextAndNeverDropsBelow44) {
    cell->configure(QString(), true, QString(), false, {});
    // Asked before placeCell(): the height must come from the configuration alone, as the list
    // needs it before it can place the row.
    EXPECT_EQ(cell->heightForWidth(cellWidth), 44); // the typing indicator alone

    cell->configure(QStringLiteral("Short"), false, QStringLiteral("Q"), false, {});
    const int shortHeight = cell->heightForWidth(cellWidth);
    cell->configure(QStringLiteral("A much longer answer. ").repeated(60), false,
                    QStringLiteral("Q"), false, {});
    // Same width, more text: 60 sentences must need more height than one word. At half the width
    // the same text wraps into more lines and needs still more.
    const int longHeight = cell->heightForWidth(cellWidth);
    EXPECT_GT(longHeight, shortHeight);
    EXPECT_GT(cell->heightForWidth(cellWidth / 2), longHeight);
    // Placed at that height, the bubble and the action row fit exactly.
    placeCell();
    // The action row's last pixel is the cell's last one: heightForWidth() and the real layout
    // must agree, or the row would be cut off or leave a gap.
    EXPECT_EQ(cell->actionsStackView()->geometry().bottom() + 1, cell->height());
    EXPECT_EQ(cell->bubbleView()->x(), 0);
    // An answer leaves at least 60 pixels free at the trailing edge, so here it is at most 540
    // wide, even with text that would fill the row.
    EXPECT_LE(cell->bubbleView()->width(), cellWidth - 60);
}

// --- Actions --------------------------------------------------------------------

TEST_F(UserMessageCellTest, CopyShareAndEditGoToTheChatScreen) {
    cell->configure(QStringLiteral("My question"), {});
    // The cell does not know its row by itself; it passes on the one set here, which comes back as
    // editQuestion(2).
    cell->setIndexPath(2);
    placeCell();
    QTest::mouseClick(cell->copyButton(), Qt::LeftButton);
    QTest::mouseClick(cell->shareButton(), Qt::LeftButton);
    QTest::mouseClick(cell->editButton(), Qt::LeftButton);
    // One list for the three clicks checks the order too, and that no click leads to a second
    // call.
    EXPECT_EQ(delegate.calls, QStringList({QStringLiteral("copyQuestion(My question)"),
                                           QStringLiteral("shareQuestion(My question)"),
                                           QStringLiteral("editQuestion(2)")}));
    // The share call hands over the cell itself, not the button that was clicked.
    EXPECT_EQ(delegate.lastAnchor, cell);
    EXPECT_TRUE(eventNames().isEmpty()); // the chat screen counts them
}

TEST_F(AssistantMessageCellTest, EachActionGoesToTheChatScreenWithWhatTheCellShows) {
    // The spaces at both ends are there on purpose: each call must carry the text untrimmed. In
    // the follow-ups the two leading spaces come after the space that ends the prompt, which makes
    // three in a row.
    const QString answer = QStringLiteral("  The answer  ");
    cell->configure(answer, false, QStringLiteral("The question"), false, {pictureBytes({10, 10})});
    // The button is hidden unless this is set, and the regenerate case below clicks it.
    cell->setRegenerateShown(true);
    cell->setIndexPath(3);
    placeCell();
    // The taps are stored as functions, so each runs in its own turn of the loop, between the
    // clearing of the calls and the check.
    const struct {
        const char* name;
        std::function<void()> tap;
        QString call;
    } cases[] = {
        {"copy", [&] { QTest::mouseClick(cell->copyButton(), Qt::LeftButton); },
         QStringLiteral("copyAnswer(  The answer  |1 pictures)")},
        {"speak", [&] { QTest::mouseClick(cell->speakButton(), Qt::LeftButton); },
         QStringLiteral("readAloud(  The answer  |3)")},
        {"stop while the answer is heard",
         [&] {
             // Speaking is switched on only for this click, which must stop the sound and not
             // start a second reading, and then off again so that the later cases start from the
             // normal state.
             cell->setSpeaking(true);
             QTest::mouseClick(cell->speakButton(), Qt::LeftButton);
             cell->setSpeaking(false);
         },
         QStringLiteral("stopReadingAloud()")},
        {"zoom", [&] { QTest::mouseClick(cell->zoomButton(), Qt::LeftButton); },
         QStringLiteral("zoom(The question|  The answer  )")},
        {"share", [&] { QTest::mouseClick(cell->shareButton(), Qt::LeftButton); },
         QStringLiteral("shareAnswer(  The answer  |1 pictures)")},
        {"star", [&] { QTest::mouseClick(cell->favoriteButton(), Qt::LeftButton); },
         QStringLiteral("starAnswer(3|true)")},
        {"regenerate", [&] { QTest::mouseClick(cell->regenerateButton(), Qt::LeftButton); },
         QStringLiteral("regenerateAnswer(3)")},
        {"more details", [&] { cell->moreMenu()->actions().at(0)->trigger(); },
         QStringLiteral("sendFollowUp(Give me more details about this:   The answer  )")},
        {"possible questions", [&] { cell->moreMenu()->actions().at(1)->trigger(); },
         QStringLiteral("sendFollowUp(What questions I could ask about this:   The answer  )")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Cleared before each tap, so the comparison with a list of one call also fails when a tap
        // makes two calls or none.
        delegate.calls.clear();
        test.tap();
        EXPECT_EQ(delegate.calls, QStringList{test.call});
    }
    EXPECT_EQ(delegate.lastAnchor, cell);
    EXPECT_TRUE(eventNames().isEmpty()); // the chat screen counts them
}

TEST_F(AssistantMessageCellTest, MoreMenuOffersTheTwoFollowUpsAndButtonsAreInOrder) {
    QStringList titles;
    for (const QAction* action : cell->moreMenu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Give me more details"),
                                   QStringLiteral("Possible questions")}));
    // Hidden buttons are found too, so the regenerate button has its place in this list although
    // the cell does not show it. The names follow the order of the buttons among the row's
    // children.
    QStringList symbols;
    for (const ActionButton* button : cell->actionsStackView()->findChildren<ActionButton*>())
        symbols.append(button->symbolName());
    EXPECT_EQ(symbols,
              QStringList({QStringLiteral("star"), QStringLiteral("doc.on.doc"),
                           QStringLiteral("speaker.wave.2"),
                           QStringLiteral("arrow.up.left.and.arrow.down.right"),
                           QStringLiteral("square.and.arrow.up"), QStringLiteral("arrow.clockwise"),
                           QStringLiteral("ellipsis.circle")}));
    // Regenerate is offered by the chat's last answer only.
    EXPECT_FALSE(cell->regenerateButton()->isVisibleTo(cell));
}

TEST_F(AssistantMessageCellTest, TheSpeakButtonIsAStopButtonWhileTheAnswerIsHeard) {
    cell->configure(QStringLiteral("Answer"), false, QStringLiteral("Q"), false, {});
    // The steps build on each other and must keep this order: the third needs the speaking state
    // set by the second, and the last needs it still on to show that reuse clears it.
    const struct {
        const char* name;
        std::function<void()> change;
        bool speaking;
        QString symbol;
        QString toolTip;
    } steps[] = {
        {"at first", [] {}, false, QStringLiteral("speaker.wave.2"), QStringLiteral("Read Aloud")},
        {"heard", [&] { cell->setSpeaking(true); }, true, QStringLiteral("stop.circle.fill"),
         QStringLiteral("Stop Reading")},
        {"a new configuration keeps it",
         [&] { cell->configure(QStringLiteral("Answer"), false, QStringLiteral("Q"), true, {}); },
         true, QStringLiteral("stop.circle.fill"), QStringLiteral("Stop Reading")},
        {"reused", [&] { cell->prepareForReuse(); }, false, QStringLiteral("speaker.wave.2"),
         QStringLiteral("Read Aloud")},
    };
    // State, symbol and tool tip are compared after each step, since all three must change
    // together.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(cell->isSpeaking(), step.speaking);
        EXPECT_EQ(cell->speakButton()->symbolName(), step.symbol);
        EXPECT_EQ(cell->speakButton()->toolTip(), step.toolTip);
    }
}

TEST_F(AssistantMessageCellTest, StarTwiceStarsAndUnstarsTheRow) {
    cell->configure(QStringLiteral("Answer"), false, QStringLiteral("Q"), false, {});
    cell->setIndexPath(5);
    placeCell();
    // The cell flips its own star first and reports the new value, so the first tap sends true and
    // the second false, both with row 5.
    cell->favoriteTapped();
    EXPECT_TRUE(cell->isFavorite());
    EXPECT_EQ(cell->favoriteButton()->symbolName(), QStringLiteral("star.fill"));
    cell->favoriteTapped();
    EXPECT_FALSE(cell->isFavorite());
    EXPECT_EQ(cell->favoriteButton()->symbolName(), QStringLiteral("star"));
    EXPECT_EQ(delegate.calls, QStringList({QStringLiteral("starAnswer(5|true)"),
                                           QStringLiteral("starAnswer(5|false)")}));
}

TEST_F(AssistantMessageCellTest, StarWithoutARowFlipsTheSymbolAndSaysSo) {
    // Starred from the start and without setIndexPath(), so the tap removes the star and the call
    // carries no row, recorded as "none".
    cell->configure(QStringLiteral("Answer"), false, QStringLiteral("Q"), true, {});
    EXPECT_EQ(cell->favoriteButton()->symbolName(), QStringLiteral("star.fill"));
    cell->favoriteTapped();
    EXPECT_EQ(cell->favoriteButton()->symbolName(), QStringLiteral("star"));
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("starAnswer(none|false)")});
}

// --- Links ------------------------------------------------------------------------

TEST(ExternalLinkTest, OnlyWebAndMailLinksOpen) {
    // Only http, https and mailto pass. QUrl turns the scheme into lower case, so the address in
    // capitals is treated like any https link; a relative path has no scheme at all and is
    // refused.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://example.com", true},   {"https://example.com/a?b=c", true},
        {"HTTPS://EXAMPLE.COM", true},  {"mailto:someone@example.com", true},
        {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
        {"ftp://example.com", false},   {"relative/path", false},
    };
    // Handlers are set for the refused schemes as well: if one did get through, the recorder would
    // receive it and the test would fail, instead of a program being started on the machine.
    LinkRecorder recorder;
    for (const char* scheme : {"http", "https", "mailto", "javascript", "file", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    const ConsoleCapture console;
    // Counts the refused links to compare with the console at the end: four of the eight here, so
    // four lines, one for each refusal and none for a link that was opened.
    int refused = 0;
    for (const auto& test : cases) {
        const QUrl url(QString::fromLatin1(test.url));
        SCOPED_TRACE(test.url);
        EXPECT_EQ(ExternalLink::isAllowed(url), test.allowed);
        recorder.opened.clear();
        ExternalLink::open(url);
        // For a refused link the list must be empty, not just lack that link.
        EXPECT_EQ(recorder.opened, test.allowed ? QList<QUrl>{url} : QList<QUrl>{});
        refused += test.allowed ? 0 : 1;
    }
    EXPECT_EQ(console.lines().size(), refused);
}

TEST_F(AssistantMessageCellTest, ClickOnALinkInTheAnswerOpensIt) {
    LinkRecorder recorder;
    // Only https is redirected, the one scheme this answer uses.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    cell->configure(QStringLiteral("See [the docs](https://example.com/docs) now"), false,
                    QStringLiteral("Q"), false, {});
    placeCell();
    SelectableTextView* label = answerText(cell);
    // Positions count the shown text, "See the docs now", without the markup. Position 6 is the
    // "e" of "the", inside the link, which runs from 4 to 11.
    const QPoint onLink = pointOfCharacter(*label, QStringLiteral("See th").size());
    QTest::mouseClick(label, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/docs"))});

    // A click on plain text opens nothing.
    recorder.opened.clear();
    // Position 1 is in "See", before the link, on the same line.
    QTest::mouseClick(label, Qt::LeftButton, {}, pointOfCharacter(*label, 1));
    EXPECT_TRUE(recorder.opened.isEmpty());
    // The recorder is a local object, so the handler is taken away before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(AssistantMessageCellTest, DraggingSelectsTextThatCanBeCopied) {
    cell->configure(QStringLiteral("Alpha beta gamma"), false, QStringLiteral("Q"), false, {});
    placeCell();
    SelectableTextView* label = answerText(cell);
    // Position 6 is the "b" of "beta" and 10 the space after it. The point is at the left edge of
    // its character, so a drag from 6 to 10 takes the four letters and not the space.
    QTest::mousePress(label, Qt::LeftButton, {}, pointOfCharacter(*label, 6));
    // A move is caused by no button but names the ones held down. The left button has to be among
    // those, or the view would see a plain hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, pointOfCharacter(*label, 10),
                     label->mapToGlobal(pointOfCharacter(*label, 10)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, {}, pointOfCharacter(*label, 10));
    EXPECT_EQ(label->selectedText(), QStringLiteral("beta"));
    label->copy();
    // The copy is read back from the system clipboard, so this covers the way out of the view as
    // well as the selection.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
}

// A new answer replaces the text under a live selection cursor: the selection
// goes, and the cursor keeps working on the new text (run under
// -DCORVANA_SANITIZE=ON, this catches a cursor the document still tracks but
// the view has freed).
TEST_F(AssistantMessageCellTest, ConfiguringAgainDropsTheSelectionAndKeepsItUsable) {
    cell->configure(QStringLiteral("## First\nAlpha **beta**"), false, QStringLiteral("Q"), false,
                    {});
    placeCell();
    SelectableTextView* label = answerText(cell);
    // Selects everything so that the cursor spans text which the next configure() takes away.
    label->selectAll();
    ASSERT_FALSE(label->selectedText().isEmpty());

    cell->configure(QStringLiteral("Second [link](https://example.com) answer"), false,
                    QStringLiteral("Q"), false, {});
    // A second change straight after the first: a cursor damaged by the first replacement would be
    // used again here.
    cell->configure(QStringLiteral("Third **answer**"), false, QStringLiteral("Q"), false, {});
    // Asked for again, since the parts of an answer need not be the same widgets after
    // configure().
    label = answerText(cell);
    EXPECT_TRUE(label->selectedText().isEmpty());
    // An empty selection alone could also come from a dead cursor, so the view must be able to
    // select the new text in full, without its markup.
    label->selectAll();
    EXPECT_EQ(label->selectedText(), QStringLiteral("Third answer"));
}

} // namespace

#include "MessageCellsTest.moc"
