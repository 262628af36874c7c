// The zoomed text view: opening on the styled answer, switching to the plain
// question and back, copying the stored text with its confirmation, closing.

#include "chat/ZoomTextViewController.h"
#include "WaitUntil.h"
#include "chat/AnswerView.h"
#include "chat/SelectableTextView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"
#include "storage/TextScale.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each fixture test starts with a zoom view opened over a shown screen, and the helpers read back
// whichever of the two text widgets the selected segment stands for. The tests act through
// segments, clicks and keys, then let Qt's event loop run, because alerts, text size changes and
// deletions take effect there. Weak pointers to the view and its alerts turn null on destruction,
// which is how a test sees that something has closed. The last test works without the fixture, on
// a view that was never given any text.
const QString question = QStringLiteral("\n\n  What is **x**?  \n");
// The newlines at both ends must be gone from the stored text, while the Markdown marks inside
// must stay in it and show only as styling.
const QString answer = QStringLiteral("\n\n## Result\nThe value is **42** and $x^2$ too.\n\n\n");
const QString trimmedAnswer = QStringLiteral("## Result\nThe value is **42** and $x^2$ too.");

// Waits for deleteLater of the pointer to have run.
template <typename T> bool deleted(const QPointer<T>& pointer) {
    // Waiting in a nested loop does not by itself run a deleteLater, so each poll sends the
    // pending DeferredDelete events for all objects. The pointer is taken by reference, so the
    // check sees it turn null.
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pointer.isNull();
    });
}

// A shown window whose screen has opened the zoom view on a question and its answer.
class ZoomTextViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.resize(900, 640);
        screen.show();
        // A fatal failure in SetUp keeps the test body from running, so no test clicks into a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        zoom = ZoomTextViewController::open(&screen, question, answer);
        ASSERT_NE(zoom, nullptr);
        // Visible is not enough: the tests wait until the view carries no graphics effect either,
        // so that they act on its settled state.
        ASSERT_TRUE(waitUntil([&] { return zoom->isVisible() && !zoom->graphicsEffect(); }));
    }

    bool answerShown() const {
        return zoom->segmentedLanguageControl()->selectedSegmentIndex() ==
               ZoomTextViewController::answerSegment;
    }
    QString shownText() const {
        return answerShown() ? zoom->answerView()->plainText()
                             : zoom->mainTextView()->toPlainText();
    }
    // The character format at the start of the first block that holds `text`.
    QTextCharFormat formatOf(const QString& text) const {
        // An empty part list or a part of another class gives null here. The lookup then falls
        // back to the question's document, and the missing text is reported below.
        const auto* answerText =
            qobject_cast<SelectableTextView*>(zoom->answerView()->parts().value(0));
        const QTextDocument* document = answerShown() && answerText
                                            ? &answerText->document()
                                            : zoom->mainTextView()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (const qsizetype at = block.text().indexOf(text); at >= 0) {
                QTextCursor cursor(block);
                // Without a selection, charFormat() describes the character before the cursor,
                // hence the one extra position. In "The value is 42" the match for "42" is at 13,
                // so the cursor goes to 14 in the block and reads the format of "4".
                cursor.setPosition(block.position() + int(at) + 1);
                return cursor.charFormat();
            }
        }
        // This failure is not fatal: the caller goes on with a default format, so its own checks
        // may fail as well.
        ADD_FAILURE() << "text not shown";
        return {};
    }
    void selectSegment(int segment) {
        zoom->segmentedLanguageControl()->setSelectedSegmentIndex(segment);
        // Called directly so that the view has switched when this method returns. The click test
        // covers the way through the control itself.
        zoom->segmentedControlChanged();
    }
    // Copies and waits until the confirmation can be dismissed with a click.
    QPointer<AlertController> copyAndWaitForTheAlert() {
        zoom->copyButtonPressed();
        // The pointer is weak and tested before use, so an alert that never comes ends in a failed
        // wait and not in a crash.
        QPointer<AlertController> alert = zoom->alertController();
        EXPECT_TRUE(waitUntil([&] { return alert && alert->isVisible(); }));
        drainEvents(); // the presentation's completion makes it tappable
        return alert;
    }

    ViewController screen;
    // Deletes nothing itself. It turns null when the view is destroyed, and the closing test then
    // stores a second view in it.
    QPointer<ZoomTextViewController> zoom;
};

TEST_F(ZoomTextViewControllerTest, OpensOnTheStyledAnswerWithTrimmedTexts) {
    // Only the outer whitespace is trimmed; the asterisks belong to the stored text.
    EXPECT_EQ(zoom->sourceText(), std::optional(QStringLiteral("What is **x**?")));
    EXPECT_EQ(zoom->translatedText(), std::optional(trimmedAnswer));
    SegmentedControl* segments = zoom->segmentedLanguageControl();
    EXPECT_EQ(segments->titleForSegment(0), QStringLiteral("Question"));
    EXPECT_EQ(segments->titleForSegment(1), QStringLiteral("Answer"));
    EXPECT_EQ(segments->selectedSegmentIndex(), ZoomTextViewController::answerSegment);

    // The heading is styled and no blank lines lead or trail.
    EXPECT_TRUE(shownText().startsWith(QStringLiteral("Result")));
    EXPECT_TRUE(shownText().endsWith(QStringLiteral("too.")));
    const QFont heading = formatOf(QStringLiteral("Result")).font();
    EXPECT_TRUE(heading.bold());
    EXPECT_EQ(heading.pixelSize(), 22);
    EXPECT_TRUE(formatOf(QStringLiteral("42")).font().bold());
    EXPECT_TRUE(zoom->mainTextView()->isReadOnly());
}

TEST_F(ZoomTextViewControllerTest, QuestionIsPlainAndSwitchingBackRendersTheAnswerAgain) {
    selectSegment(ZoomTextViewController::questionSegment);
    EXPECT_EQ(shownText(), QStringLiteral("What is **x**?"));
    // Plain weight on the x shows that the question's asterisks are displayed as typed and not
    // read as Markdown.
    EXPECT_FALSE(formatOf(QStringLiteral("x")).font().bold());

    selectSegment(ZoomTextViewController::answerSegment);
    EXPECT_TRUE(shownText().startsWith(QStringLiteral("Result")));
    EXPECT_EQ(formatOf(QStringLiteral("Result")).font().pixelSize(), 22);
}

TEST_F(ZoomTextViewControllerTest, SegmentSwitchByClickShowsTheQuestion) {
    SegmentedControl* segments = zoom->segmentedLanguageControl();
    // A quarter of the width falls in the left half, on the first segment.
    // segmentedControlChanged() is not called here, so the click alone must make the view switch.
    QTest::mouseClick(segments, Qt::LeftButton, {},
                      QPoint(segments->width() / 4, segments->height() / 2));
    EXPECT_EQ(segments->selectedSegmentIndex(), ZoomTextViewController::questionSegment);
    EXPECT_EQ(shownText(), QStringLiteral("What is **x**?"));
}

TEST_F(ZoomTextViewControllerTest, CopyPutsTheStoredTextOnTheClipboardAndConfirmsIt) {
    const struct {
        const char* name;
        int segment;
        QString copied;
        QString title;
        bool tapOnCard; // else on the dimmed window around it
    } cases[] = {
        {"answer", ZoomTextViewController::answerSegment, trimmedAnswer,
         QStringLiteral("Answer Copied"), false},
        {"question", ZoomTextViewController::questionSegment, QStringLiteral("What is **x**?"),
         QStringLiteral("Question Copied"), true},
    };
    // Both cases run on the same view, so the second also shows that copying works again after a
    // confirmation was dismissed.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        selectSegment(test.segment);
        QPointer<AlertController> alert = copyAndWaitForTheAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), test.copied);
        EXPECT_EQ(alert->alertTitle(), test.title);
        EXPECT_TRUE(alert->message().isEmpty());
        EXPECT_TRUE(alert->actions().isEmpty());

        const QPoint tap = test.tapOnCard ? alert->card()->geometry().center() : QPoint(5, 5);
        // Either click goes to the alert widget itself. The alert has no actions to press, so a
        // click on the card must dismiss it just as one beside it does.
        QTest::mouseClick(alert, Qt::LeftButton, {}, tap);
        EXPECT_TRUE(deleted(alert));
        EXPECT_EQ(zoom->alertController(), nullptr);
        // Dismissing the alert must take away the alert alone and leave the zoom view presented.
        EXPECT_EQ(screen.presentedViewController(), zoom);
        EXPECT_TRUE(zoom->isVisible());
    }
}

TEST_F(ZoomTextViewControllerTest, CloseButtonAndEscapeCloseTheView) {
    QTest::mouseClick(zoom->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(deleted(zoom));
    EXPECT_EQ(screen.presentedViewController(), nullptr);

    zoom = ZoomTextViewController::open(&screen, question, answer);
    // Waits for visibility only, not for the graphics effect to go as SetUp does, so Escape may
    // arrive while the effect is still set.
    ASSERT_TRUE(waitUntil([&] { return zoom->isVisible(); }));
    QTest::keyClick(zoom, Qt::Key_Escape);
    EXPECT_TRUE(deleted(zoom));
}

// The chats' text size reaches the open zoom view at once: the answer's body
// and heading keep their proportion, and the question follows too.
TEST_F(ZoomTextViewControllerTest, TextFollowsTheChatsTextSize) {
    // These sizes serve as the 100 percent base, so the shared scale has to stand at 100 when the
    // test begins.
    const qreal body = formatOf(QStringLiteral("value")).font().pointSizeF();
    const int heading = formatOf(QStringLiteral("Result")).font().pixelSize();
    const qreal questionSize = zoom->mainTextView()->font().pointSizeF();
    // Qt reports -1 for a point size on a font set in pixels, and the reverse. Positive values
    // show that each text is measured in its own unit.
    ASSERT_GT(body, 0);
    ASSERT_GT(heading, 0);
    // Each step is compared with the first sizes, not with the previous step. 100 comes last so
    // that the shared scale does not stay changed for later tests.
    for (const int percent : {150, 80, 100}) {
        SCOPED_TRACE(percent);
        TextScale::shared().setPercent(percent);
        ASSERT_TRUE(drainEvents());
        EXPECT_DOUBLE_EQ(formatOf(QStringLiteral("value")).font().pointSizeF(),
                         body * percent / 100);
        // Pixel sizes are whole numbers, so the heading is rounded: 22 at 80 percent is 17.6 and
        // becomes 18. Dividing by 100 as an integer would cut it to 17.
        EXPECT_EQ(formatOf(QStringLiteral("Result")).font().pixelSize(),
                  std::lround(heading * percent / 100.0));
        // The answer segment is still selected here, so this checks that the question's widget
        // follows even while it is not the chosen one.
        EXPECT_DOUBLE_EQ(zoom->mainTextView()->font().pointSizeF(), questionSize * percent / 100);
    }
}

TEST(ZoomTextViewControllerLayoutTest, LayoutResourceProvidesEveryView) {
    // This view is never presented on a screen, so the test owns it and deletes it.
    std::unique_ptr<ZoomTextViewController> zoom(ZoomTextViewController::instantiate());
    ASSERT_NE(zoom, nullptr);
    EXPECT_NE(zoom->mainTextView(), nullptr);
    EXPECT_EQ(zoom->segmentedLanguageControl()->numberOfSegments(), 2);
    EXPECT_NE(zoom->copyButton(), nullptr);
    EXPECT_NE(zoom->closeButton(), nullptr);
    // No text has been handed over, and that must read as no value, not as an empty string.
    EXPECT_FALSE(zoom->sourceText());
    EXPECT_FALSE(zoom->translatedText());
}

} // namespace
