// The chat screen's composer: the placeholder, the text view's height and
// internal scrolling, Enter and Shift+Enter, the buttons, the picture preview
// strip with its remove buttons, and changes that come quicker than their
// animations.

#include "chat/ChatComposerView.h"
#include "chat/PictureView.h"

#include "WaitUntil.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// Drives a real composer at the bottom of a shown window with simulated keys and clicks, and
// checks its geometry, text and signals. Height changes are animated, so tests call settle()
// before they measure a final height; the test of quick changes leaves it out between steps on
// purpose. The composer reports clicks through signals and leaves the reaction to its screen,
// whose part the tests play by calling its setters. pictures() supplies the images for the preview
// strip.
std::vector<QImage> pictures(int count) {
    std::vector<QImage> made;
    for (int i = 0; i < count; ++i) {
        // Wide, tall and square, so that thumbnails must crop to fill.
        QImage picture(QSize(40 + 30 * (i % 3), 90 - 25 * (i % 3)), QImage::Format_RGB32);
        // The hue moves by 60 per picture, so the first six differ and can be told apart by
        // comparing images; picture 6 would equal picture 0 again.
        picture.fill(QColor::fromHsv(i * 60 % 360, 200, 220));
        made.push_back(picture);
    }
    return made;
}

// A window whose bottom is the composer, below where the messages would be.
class ChatComposerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Adding it to the window's layout makes the window its parent, which deletes it; the
        // fixture must not.
        composer = new ChatComposerView;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The stretch takes the free space, so the composer stays at the bottom and its own height
        // is what changes.
        layout->addStretch();
        layout->addWidget(composer);
        window.resize(480, 500);
        window.show();
        window.activateWindow();
        // The window must be active first, since setFocus() takes effect at once only in an active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        textView()->setFocus();
        settle();
    }

    QPlainTextEdit* textView() const { return composer->inputTextView(); }
    QWidget* strip() const { return composer->imagePreviewContainer(); }

    bool animating() const {
        // Finds the animations that are children of the composer at any depth; one without such a
        // parent would go unnoticed, and settle() would return too early.
        const QList<QAbstractAnimation*> animations = composer->findChildren<QAbstractAnimation*>();
        return std::any_of(animations.begin(), animations.end(), [](QAbstractAnimation* a) {
            return a->state() == QAbstractAnimation::Running;
        });
    }

    // Lets every height change run to its end.
    void settle() {
        // Pending events run first because they may be what starts an animation. The second round
        // delivers what its end has posted, and the last check makes sure that no new one was
        // started by that. A failed ASSERT leaves settle() but not the test that called it.
        ASSERT_TRUE(drainEvents());
        ASSERT_TRUE(waitUntil([this] { return !animating(); }));
        ASSERT_TRUE(drainEvents());
        ASSERT_FALSE(animating());
    }

    // The thumbnails now in the strip (replaced ones may await deletion).
    QList<PictureView*> thumbnails() const {
        QList<PictureView*> shown;
        for (PictureView* view : composer->imagePreviewStackView()->findChildren<PictureView*>()) {
            // Asks whether the view would show if the stack did, so the answer doesn't depend on
            // the strip itself being visible.
            if (view->isVisibleTo(composer->imagePreviewStackView()))
                shown.append(view);
        }
        return shown;
    }

    // Types the text without a line break at its end; newLine() adds one, with Shift because a
    // plain Return sends.
    void typeLine(const char* text) { QTest::keyClicks(textView(), QString::fromLatin1(text)); }
    void newLine() { QTest::keyClick(textView(), Qt::Key_Return, Qt::ShiftModifier); }

    QWidget window;
    ChatComposerView* composer = nullptr;
};

TEST_F(ChatComposerViewTest, PlaceholderShowsExactlyWhileTheTextIsEmpty) {
    QLabel* placeholder = composer->placeholderLabel();
    QSignalSpy changes(composer, &ChatComposerView::textViewDidChange);
    EXPECT_EQ(placeholder->text(), QStringLiteral("Type a message..."));
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_TRUE(textView()->rect().contains(placeholder->geometry()));

    typeLine("  Hi ");
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(composer->text(), QStringLiteral("  Hi ")); // as typed, not trimmed
    // One change per key: two blanks, "H", "i" and a blank.
    EXPECT_EQ(changes.count(), 5);

    // Takes the blanks away too; the placeholder returns when the text is empty, not when it is
    // merely blank.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(textView(), Qt::Key_Backspace);
    EXPECT_TRUE(placeholder->isVisible());

    typeLine("x");
    composer->clearText();
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_TRUE(composer->text().isEmpty());
}

TEST_F(ChatComposerViewTest, HeightFollowsTheLinesUpTo120ThenTheTextScrollsInside) {
    const int minimum = ChatComposerView::minimumTextHeight;
    const int maximum = ChatComposerView::maximumTextHeight;
    EXPECT_EQ(textView()->height(), minimum);

    int previous = minimum;
    bool grewBetweenTheLimits = false;
    // Twelve lines are enough to pass the maximum, so the loop sees the height at the minimum, in
    // between and at the limit.
    for (int line = 1; line <= 12; ++line) {
        SCOPED_TRACE(line);
        if (line > 1)
            newLine();
        typeLine("Line");
        settle();
        const int height = textView()->height();
        QScrollBar* scrollBar = textView()->verticalScrollBar();
        // Equal heights are allowed because the first line fits the minimum and lines beyond the
        // maximum add nothing. Between the limits the stricter check below applies.
        EXPECT_GE(height, previous);
        EXPECT_LE(height, maximum);
        if (height < maximum) {
            // Every line is shown: nothing to scroll and no scroll bar...
            EXPECT_EQ(scrollBar->maximum(), 0);
            EXPECT_FALSE(scrollBar->isVisible());
            // ...and no empty room below the last line either.
            if (height > minimum) {
                EXPECT_GT(height, previous);
                EXPECT_LE(textView()->viewport()->height() - textView()->cursorRect().bottom(), 10);
                grewBetweenTheLimits = true;
            }
        }
        previous = height;
    }
    // Without this, a composer that jumped from the minimum straight to the maximum would skip the
    // checks inside the loop and still pass.
    EXPECT_TRUE(grewBetweenTheLimits);
    EXPECT_EQ(textView()->height(), maximum);
    EXPECT_TRUE(textView()->verticalScrollBar()->isVisible());
    EXPECT_GT(textView()->verticalScrollBar()->maximum(), 0);

    composer->clearText();
    settle();
    EXPECT_EQ(textView()->height(), minimum);
    EXPECT_FALSE(textView()->verticalScrollBar()->isVisible());
}

TEST_F(ChatComposerViewTest, WrappedLinesCountAndTheHeightFollowsTheWidth) {
    // Typed without a line break, so any height above the minimum comes from wrapping.
    typeLine("The quick brown fox jumps over the lazy dog, then naps under the old oak "
             "tree until dusk.");
    settle();
    const int narrow = textView()->height();
    EXPECT_GT(narrow, ChatComposerView::minimumTextHeight);

    window.resize(1400, 500);
    settle();
    EXPECT_EQ(textView()->height(), ChatComposerView::minimumTextHeight);

    window.resize(480, 500);
    settle();
    // The same width gives the same height again, so the height depends on the text and width and
    // not on the sizes it had before.
    EXPECT_EQ(textView()->height(), narrow);
}

TEST_F(ChatComposerViewTest, EnterSendsAndShiftEnterAddsALine) {
    // "there" is typed after the key: a line break shows between the words.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool sendEnabled;
        int sends;
        const char* text;
    } cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true, 1, "Hellothere"},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true, 1, "Hellothere"},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, true, 0, "Hello\nthere"},
        {"Shift+keypad Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, true, 0,
         "Hello\nthere"},
        // While sending is off, Enter neither sends nor breaks the line.
        {"Return, send disabled", Qt::Key_Return, Qt::NoModifier, false, 0, "Hellothere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        composer->clearText();
        composer->setSendEnabled(c.sendEnabled);
        // Created for each case, so the count starts at zero.
        QSignalSpy sends(composer, &ChatComposerView::sendButtonTapped);
        typeLine("Hello");
        QTest::keyClick(textView(), c.key, c.modifiers);
        typeLine("there");
        EXPECT_EQ(sends.count(), c.sends);
        // "Hellothere" also shows that sending leaves the text in place: the composer doesn't
        // clear itself.
        EXPECT_EQ(composer->text(), QString::fromLatin1(c.text));
    }
}

TEST_F(ChatComposerViewTest, ButtonsShowTheirSymbolsAndReportClicks) {
    EXPECT_EQ(composer->attachImageButton()->icon().name(), QStringLiteral("photo.on.rectangle"));
    EXPECT_EQ(composer->sendButton()->icon().name(), QStringLiteral("arrow.up.circle.fill"));

    QSignalSpy attaches(composer, &ChatComposerView::attachImageTapped);
    QSignalSpy sends(composer, &ChatComposerView::sendButtonTapped);
    // Needed before the clicks, because Send is off while the composer is empty.
    composer->setText(QStringLiteral("Hello"));
    QTest::mouseClick(composer->attachImageButton(), Qt::LeftButton);
    QTest::mouseClick(composer->sendButton(), Qt::LeftButton);
    EXPECT_EQ(attaches.count(), 1);
    EXPECT_EQ(sends.count(), 1);

    composer->setSendEnabled(false);
    EXPECT_FALSE(composer->sendButton()->isEnabled());
    // A disabled button ignores the click, so the count stays at 1.
    QTest::mouseClick(composer->sendButton(), Qt::LeftButton);
    EXPECT_EQ(sends.count(), 1);

    composer->setSendEnabled(true);
    QTest::mouseClick(composer->sendButton(), Qt::LeftButton);
    EXPECT_EQ(sends.count(), 2);
}

// Send (and Enter) acts only when there is something to send and the screen
// allows it; the button follows every change of either.
TEST_F(ChatComposerViewTest, SendIsOffWhileThereIsNothingToSend) {
    const struct {
        const char* name;
        const char* text;
        int pictureCount;
        bool allowed;
        bool enabled;
    } cases[] = {
        {"empty", "", 0, true, false},
        {"blanks and line breaks", "  \n\t ", 0, true, false},
        {"text", "Hi", 0, true, true},
        {"text after blanks", "  Hi", 0, true, true},
        {"a picture and no text", "", 1, true, true},
        {"text while an answer arrives", "Hi", 0, false, false},
        {"a picture while an answer arrives", "", 1, false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        composer->setText(QString::fromUtf8(each.text));
        composer->setPreviewImages(pictures(each.pictureCount));
        composer->setSendEnabled(each.allowed);
        EXPECT_EQ(composer->sendButton()->isEnabled(), each.enabled);
        // isSendEnabled() returns what the screen allowed, not the button's state: in the "empty"
        // row it is true while the button is off.
        EXPECT_EQ(composer->isSendEnabled(), each.allowed);

        QSignalSpy sends(composer, &ChatComposerView::sendButtonTapped);
        textView()->setFocus();
        // Enter must pass the same condition as the button, so it is pressed in the rows where the
        // button is off as well.
        QTest::keyClick(textView(), Qt::Key_Return);
        EXPECT_EQ(sends.count(), each.enabled ? 1 : 0);
        // The last row leaves sending forbidden; the typing after the loop needs it allowed.
        composer->setSendEnabled(true);
    }

    // Typing and deleting turn it on and off again.
    composer->setPreviewImages({});
    composer->clearText();
    // The blank alone doesn't turn Send on, the letter does. Deleting the letter leaves the blank,
    // and Send goes off again although the text isn't empty.
    QTest::keyClicks(textView(), QStringLiteral(" a"));
    EXPECT_TRUE(composer->sendButton()->isEnabled());
    QTest::keyClick(textView(), Qt::Key_Backspace);
    EXPECT_FALSE(composer->sendButton()->isEnabled());
}

TEST_F(ChatComposerViewTest, PreviewStripShowsOneThumbnailWithARemoveButtonPerPicture) {
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_EQ(strip()->height(), 0);
    EXPECT_TRUE(composer->removeButtons().isEmpty());

    composer->setPreviewImages(pictures(3));
    settle();
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_EQ(strip()->height(), ChatComposerView::previewStripHeight);
    const QList<PictureView*> views = thumbnails();
    const QList<QToolButton*> buttons = composer->removeButtons();
    ASSERT_EQ(views.size(), 3);
    ASSERT_EQ(buttons.size(), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Thumbnails and buttons are both mapped to the composer, so their rectangles can be
        // compared whatever their parents are.
        const QRect thumbnail(views[k]->mapTo(composer, QPoint(0, 0)), views[k]->size());
        const QRect button(buttons[k]->mapTo(composer, QPoint(0, 0)), buttons[k]->size());
        EXPECT_EQ(thumbnail.size(), QSize(60, 60));
        EXPECT_EQ(buttons[k]->icon().name(), QStringLiteral("xmark.circle.fill"));
        // In the thumbnail's top-right corner.
        EXPECT_TRUE(thumbnail.contains(button));
        EXPECT_GT(button.center().x(), thumbnail.center().x());
        EXPECT_LT(button.center().y(), thumbnail.center().y());
        if (k > 0) {
            const QRect before(views[k - 1]->mapTo(composer, QPoint(0, 0)), views[k - 1]->size());
            // QRect::right() is the last pixel inside, hence the extra 1: a thumbnail from 0 to 59
            // and the next one at 68 give 68 - 59 - 1 = 8.
            EXPECT_EQ(thumbnail.left() - before.right() - 1, 8);
        }
    }

    QSignalSpy removals(composer, &ChatComposerView::removeImageTapped);
    // Clicked out of order, so the reported position must belong to the button and not to the
    // number of clicks. Nothing answers the signal here, so the three buttons stay.
    for (int k : {2, 0, 1}) {
        QTest::mouseClick(buttons[k], Qt::LeftButton);
        ASSERT_FALSE(removals.isEmpty());
        // Taking the entry out leaves the spy empty, so the check before it notices a click that
        // reported nothing.
        EXPECT_EQ(removals.takeLast().at(0).toInt(), k);
    }

    composer->setPreviewImages(pictures(2));
    settle();
    EXPECT_EQ(thumbnails().size(), 2);
    EXPECT_EQ(composer->removeButtons().size(), 2);
    EXPECT_EQ(strip()->height(), ChatComposerView::previewStripHeight);

    composer->setPreviewImages({});
    settle();
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_EQ(strip()->height(), 0);
    EXPECT_TRUE(composer->removeButtons().isEmpty());
}

TEST_F(ChatComposerViewTest, RemovingThePictureWhoseButtonWasClickedKeepsTheOthers) {
    // The chat screen answers a remove click by showing the remaining
    // pictures at once, while the clicked button is still handling its click.
    std::vector<QImage> selected = pictures(3);
    // Copied before the handler erases from the vector and moves the positions.
    const QImage kept = selected[2];
    QObject::connect(composer, &ChatComposerView::removeImageTapped, composer,
                     [this, &selected](int position) {
                         // The position refers to the pictures as they are now, so the composer
                         // has to number its buttons afresh after every change.
                         selected.erase(selected.begin() + position);
                         composer->setPreviewImages(selected);
                     });
    composer->setPreviewImages(selected);
    settle();

    // Of pictures 0, 1 and 2 this removes 1. The next line asks for the buttons again, and
    // position 0 is then picture 0, which leaves picture 2, the one kept.
    QTest::mouseClick(composer->removeButtons().at(1), Qt::LeftButton);
    QTest::mouseClick(composer->removeButtons().at(0), Qt::LeftButton);
    // Deletes what waits for deleteLater() now, so a button deleted during its own click is really
    // gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    ASSERT_EQ(thumbnails().size(), 1);
    EXPECT_EQ(thumbnails().front()->image(), kept);
    EXPECT_EQ(composer->removeButtons().size(), 1);

    QTest::mouseClick(composer->removeButtons().at(0), Qt::LeftButton);
    settle();
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_EQ(strip()->height(), 0);
}

TEST_F(ChatComposerViewTest, ChangesQuickerThanTheirAnimationsEndInTheLatestState) {
    const int stripHeight = ChatComposerView::previewStripHeight;
    // Each sequence of picture counts starts from the empty strip; with
    // midway, the next change comes when the strip is half way.
    const struct {
        std::vector<int> counts;
        bool midway;
        bool shown;
    } cases[] = {
        {{2, 0}, false, false},  {{2, 0}, true, false},        {{2, 0, 1}, false, true},
        {{2, 0, 1}, true, true}, {{1, 1, 0, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.counts) + (c.midway ? " midway" : ""));
        // Back to the empty strip, so no case depends on how the one before it ended.
        composer->setPreviewImages({});
        settle();
        for (int count : c.counts) {
            composer->setPreviewImages(pictures(count));
            if (c.midway) {
                // Straight to the middle of the change, whatever the clock says.
                for (QVariantAnimation* animation : composer->findChildren<QVariantAnimation*>()) {
                    // Moves the running animation itself instead of waiting, so the middle is hit
                    // on a slow machine too. For {2, 0} the closing starts from a half-open strip
                    // and is then stopped half way in turn.
                    if (animation->state() == QAbstractAnimation::Running)
                        animation->setCurrentTime(animation->duration() / 2);
                }
                // Strictly between the two ends; otherwise the next change would not interrupt
                // anything.
                ASSERT_GT(strip()->height(), 0);
                ASSERT_LT(strip()->height(), stripHeight);
            }
        }
        // Whatever was interrupted, the last count alone decides the end state: {2, 0, 1} ends
        // shown and {1, 1, 0, 0} hidden.
        settle();
        EXPECT_EQ(strip()->isVisible(), c.shown);
        EXPECT_EQ(strip()->height(), c.shown ? stripHeight : 0);
    }

    // The text view gets the same treatment: eight lines are added without settling, then cleared
    // while its height may still be changing.
    for (int line = 0; line < 8; ++line) {
        newLine();
        typeLine("More");
    }
    composer->clearText();
    settle();
    EXPECT_EQ(textView()->height(), ChatComposerView::minimumTextHeight);
}

TEST_F(ChatComposerViewTest, SpansTheWindowWithTheTextViewTakingTheRoomBetweenTheButtons) {
    for (int width : {480, 1400}) {
        SCOPED_TRACE(width);
        window.resize(width, 500);
        settle();
        // Gives a widget's rectangle in window coordinates, so widgets with different parents can
        // be compared.
        const auto frame = [this](QWidget* widget) {
            return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        };
        const QRect attach = frame(composer->attachImageButton());
        const QRect text = frame(textView());
        const QRect send = frame(composer->sendButton());
        EXPECT_EQ(composer->width(), width);
        // QRect::bottom() is the last row inside, so the window's lower edge is height - 1.
        EXPECT_EQ(composer->geometry().bottom(), window.height() - 1);
        EXPECT_LT(attach.right(), text.left());
        EXPECT_LT(text.right(), send.left());
        EXPECT_LE(width - send.right(), 24);
        // Leaves three button widths and 48 pixels for everything beside the text, so the text
        // view must take what remains at either width.
        EXPECT_GE(text.width(), width - 3 * send.width() - 48);
        // One-line text and the buttons share a baseline row.
        EXPECT_EQ(attach.bottom(), text.bottom());
        EXPECT_EQ(send.bottom(), text.bottom());
        // Renders the composer once at this size, so its painting runs too.
        EXPECT_FALSE(composer->grab().isNull());
    }
}

TEST_F(ChatComposerViewTest, AWideComposerKeepsItsRowsToTheCentredColumn) {
    composer->setMaximumContentWidth(820);
    const auto span = [this] {
        const QRect attach(composer->attachImageButton()->mapTo(composer, QPoint(0, 0)),
                           composer->attachImageButton()->size());
        const QRect send(composer->sendButton()->mapTo(composer, QPoint(0, 0)),
                         composer->sendButton()->size());
        // The free pixels left of the attach button and right of the send button; the 1 is
        // subtracted because right() is itself the last pixel covered.
        return std::pair(attach.left(), composer->width() - 1 - send.right());
    };
    window.resize(480, 500); // narrower than the column: the rows use the whole width
    settle();
    // These are the composer's own margins, measured where the column limit has no effect; the
    // wide case adds them to the column's offset.
    const auto [narrowLeft, narrowRight] = span();
    EXPECT_LE(narrowLeft, 24);

    window.resize(1400, 500);
    settle();
    const auto [left, right] = span();
    EXPECT_EQ(composer->width(), 1400);
    // The column is 820 wide, so (1400 - 820) / 2 = 290 pixels stay free on each side. With a
    // margin of 12, say, the attach button would start at 302. The composer itself still spans the
    // full 1400.
    EXPECT_EQ(left, (1400 - 820) / 2 + narrowLeft);
    EXPECT_EQ(right, (1400 - 820) / 2 + narrowRight);
}

} // namespace
