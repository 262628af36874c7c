// The history list (sections, rows, thumbnails, deleting, clearing, reading
// again on appearance) and the detail screen (its text, its action button
// and the share button), each on a history of its own temporary folder.

#include "WaitUntil.h"
#include "images/HistoryCell.h"
#include "images/HistoryDetailViewController.h"
#include "images/HistoryViewController.h"
#include "images/ThumbnailLoader.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ShareDialog.h"
#include "storage/HistoryManager.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One flat colour, so that a pixel read back after JPEG storage and scaling can be compared with
// the colour that went in.
QImage picture(QColor colour, QSize size = {64, 48}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A history of its own: a defaults store and a documents folder in a
// temporary folder.
class TestHistory {
public:
    QString documents() const { return folder.path() + QStringLiteral("/Documents"); }
    // Looks at the disk on each call rather than at the history's entries, so a test can tell that
    // a picture file is really gone. A folder that does not exist yet gives an empty list.
    QStringList pictureFiles() const {
        return QDir(documents()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    }

    // The order of these three matters. The defaults store and the history are built from the
    // folder's path, and members are destroyed in reverse, so the folder is removed only after
    // both are gone.
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    HistoryManager history{defaults, documents()};
};

// The history screen alone in a window, on a history of its own.
class ShownHistory {
public:
    // The default member initialisers have run by now, so screen already exists. Adding it to the
    // layout makes it a child of window, which then deletes it.
    ShownHistory() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window.resize(480, 800);
    }

    // A failing ASSERT returns from this helper only. The test is marked as failed, but its body
    // goes on after the call.
    void show() {
        window.show();
        window.activateWindow();
        // Keyboard focus takes effect only in an active window, and some tests send keys to the
        // list.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(drainEvents());
    }
    // Hiding and showing the same window makes the screen disappear and appear again without
    // building a new one, which is what causes the history to be read again.
    void reappear() {
        window.hide();
        window.show();
        ASSERT_TRUE(drainEvents());
    }

    CollectionView* list() const { return screen->collectionView(); }
    // Rows count the section headers too: with one generated entry, row 0 is a header, row 1 the
    // entry and row 2 the second header. The result is null when the row's cell is of another type
    // or there is no cell, so callers check it before use.
    HistoryCell* cell(int row) const { return dynamic_cast<HistoryCell*>(list()->cellForRow(row)); }
    // Per row: "# " and the section title, or the entry's prompt.
    QStringList rows() const {
        QStringList result;
        for (int row = 0; row < list()->rowCount(); ++row) {
            // A row is either a header or an entry. itemAt is dereferenced only once headerAt has
            // returned nothing, since a header row has no entry to read.
            if (const std::optional<QString> header = screen->headerAt(row))
                result.append(QStringLiteral("# ") + *header);
            else
                result.append(screen->itemAt(row)->prompt);
        }
        return result;
    }

    // store comes first because screen is built from store.history. It is also destroyed last,
    // after window has deleted the screen that uses it.
    TestHistory store;
    QWidget window;
    HistoryViewController* screen = new HistoryViewController(store.history);
};

// The shown screen is a plain class mixed in here, not part of the fixture itself, so that the
// delete test can build a new one for each of its cases.
class HistoryViewControllerTest : public ::testing::Test, public ShownHistory {};

TEST_F(HistoryViewControllerTest, AnEmptyHistoryShowsBothHeadersAndNoRows) {
    show();
    EXPECT_EQ(screen->title(), text("History"));
    ASSERT_EQ(screen->rightBarButtonItems().size(), 1);
    EXPECT_EQ(screen->rightBarButtonItems().at(0).title, text("Clear All"));
    EXPECT_EQ(rows(), (QStringList{text("# Generated Images"), text("# Analyzed Images")}));
    // With no entries between them the headers are rows 0 and 1, so row 1 is the second section's
    // header.
    auto* header = dynamic_cast<HistorySectionHeaderCell*>(list()->cellForRow(1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), text("Analyzed Images"));
    EXPECT_EQ(header->height(), HistorySectionHeaderCell::headerHeight);
    EXPECT_EQ(header->titleLabel()->font().pixelSize(), 18);
}

// Newest first in each section; generated rows show their style, or "Photo",
// analysed rows no style line; every row gets its thumbnail.
TEST_F(HistoryViewControllerTest, RowsShowPromptStyleAndThumbnail) {
    // The saving order decides the rows. Blue is saved after red and so comes above it: header 0,
    // blue 1, red 2, header 3, green 4. The analysed picture saved in between must not disturb the
    // generated section.
    store.history.saveGeneratedImage(picture(Qt::red), text("a red fox"), text("Watercolor"));
    store.history.saveAnalyzedImage(picture(Qt::green), text("what is this?"), text("a leaf"));
    store.history.saveGeneratedImage(
        picture(Qt::blue), text("a blue lake\nat dawn\nwith mist\nover the\nwater\nand reeds"),
        std::nullopt);
    show();
    EXPECT_EQ(rows(),
              (QStringList{text("# Generated Images"),
                           text("a blue lake\nat dawn\nwith mist\nover the\nwater\nand reeds"),
                           text("a red fox"), text("# Analyzed Images"), text("what is this?")}));
    const struct {
        int row;
        const char* style; // null: hidden
        QColor colour;
    } expected[] = {{1, "Photo", Qt::blue}, {2, "Watercolor", Qt::red}, {4, nullptr, Qt::green}};
    // The header rows 0 and 3 are left out, as they have no HistoryCell.
    for (const auto& row : expected) {
        SCOPED_TRACE(row.row);
        HistoryCell* shown = cell(row.row);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->itemDescriptionLabel()->text(), screen->itemAt(row.row)->prompt);
        EXPECT_EQ(shown->styleLabel()->isVisible(), row.style != nullptr);
        if (row.style) {
            EXPECT_EQ(shown->styleLabel()->text(), text(row.style));
        }
        // The thumbnail reaches the cell some time after the row is shown, so reading it at once
        // could give a null image.
        ASSERT_TRUE(waitUntil([&] { return !shown->thumbnailImageView()->image().isNull(); }));
        const QImage thumbnail = shown->thumbnailImageView()->image();
        EXPECT_EQ(thumbnail.size(), screen->thumbnailLoader().pixelSize());
        const QColor centre = thumbnail.pixelColor(thumbnail.rect().center());
        // The pictures are stored as JPEG, which does not keep colours exactly. A tolerance of 8
        // lets a channel of 255 come back as low as 247 and still tells red, green and blue apart.
        EXPECT_NEAR(centre.red(), row.colour.red(), 8);
        EXPECT_NEAR(centre.green(), row.colour.green(), 8);
        EXPECT_NEAR(centre.blue(), row.colour.blue(), 8);
    }
    // The six-line prompt makes its row taller than the one-line one.
    EXPECT_GT(list()->rowRect(1).height(), list()->rowRect(2).height());
}

TEST_F(HistoryViewControllerTest, AThumbnailArrivingForAReusedRowIsIgnored) {
    store.history.saveGeneratedImage(picture(Qt::red), text("fox"), std::nullopt);
    show();
    HistoryCell* shown = cell(1);
    ASSERT_NE(shown, nullptr);
    // Waits for the real thumbnail first. If it were still on its way, it could fill the cell
    // after the clearing below and spoil the check that the cell stays empty.
    ASSERT_TRUE(waitUntil([&] { return !shown->thumbnailImageView()->image().isNull(); }));
    shown->setThumbnail({});
    // The loader's signal is emitted by hand to stand for a finished decode. This key belongs to
    // no row here, so the cell must stay empty; the second emission carries the cell's own
    // imageUrl and must fill it.
    emit screen->thumbnailLoader().thumbnailReady(QStringLiteral("another.jpg"), picture(Qt::blue));
    EXPECT_TRUE(shown->thumbnailImageView()->image().isNull());
    emit screen->thumbnailLoader().thumbnailReady(shown->imageUrl(), picture(Qt::blue));
    EXPECT_FALSE(shown->thumbnailImageView()->image().isNull());
}

TEST_F(HistoryViewControllerTest, ARowAsksForTheDetailOfItsEntry) {
    store.history.saveAnalyzedImage(picture(Qt::green), text("what is this?"), text("a leaf"));
    show();
    std::vector<HistoryItem> requested;
    QObject::connect(screen, &HistoryViewController::detailRequested,
                     [&](const HistoryItem& item) { requested.push_back(item); });
    // Without generated entries the two headers are rows 0 and 1, which puts the only entry at row
    // 2.
    ASSERT_NE(cell(2), nullptr);
    QTest::mouseClick(cell(2)->containerView(), Qt::LeftButton, {},
                      cell(2)->containerView()->rect().center());
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down); // the headers are skipped
    QTest::keyClick(list(), Qt::Key_Return);
    // Stops here if the click or the key press gave no request, because the lines below index both
    // elements.
    ASSERT_EQ(requested.size(), 2U);
    EXPECT_EQ(requested.at(0), store.history.getAnalyzedItems().at(0));
    EXPECT_EQ(requested.at(1), requested.at(0));
}

// The three ways to delete a row; deleting the last row of a section leaves
// its header, and the picture file goes with the entry.
TEST(HistoryViewControllerDeleteTest, DeletingByMenuKeyOrSwipeRemovesTheEntryAndKeepsTheHeader) {
    const struct {
        const char* way;
        std::function<void(ShownHistory&, int row)> remove;
    } ways[] = {
        {"menu",
         [](ShownHistory& test, int row) {
             // rowRect is in viewport coordinates, so the event goes to the viewport. It carries
             // the same point in global coordinates as well.
             const QPoint at = test.list()->rowRect(row).center();
             QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at,
                                          test.list()->viewport()->mapToGlobal(at));
             // sendEvent returns only after the event has been handled, so the menu can be looked
             // up straight away among the screen's children.
             QApplication::sendEvent(test.list()->viewport(), &rightClick);
             auto* menu = test.screen->findChild<QMenu*>();
             ASSERT_NE(menu, nullptr);
             ASSERT_EQ(menu->actions().size(), 1);
             EXPECT_EQ(menu->actions().at(0)->text(), text("Delete"));
             // Triggering the action runs it without a click and leaves the popup open, hence the
             // hide that follows. Pending events are then handled before the caller looks at the
             // rows.
             menu->actions().at(0)->trigger();
             menu->hide();
             ASSERT_TRUE(drainEvents());
         }},
        {"Delete key",
         [](ShownHistory& test, int row) {
             test.list()->setFocus();
             // The key press names no row. It acts on the selected one, so the selection has to be
             // set first.
             test.list()->setSelectedRow(row);
             QTest::keyClick(test.list(), Qt::Key_Delete);
         }},
        {"swipe",
         [](ShownHistory& test, int row) {
             HistoryCell* swiped = test.cell(row);
             QWidget* surface = swiped->containerView();
             const QPoint start = surface->rect().center();
             QTest::mousePress(surface, Qt::LeftButton, {}, start);
             // Drags left from the centre in four moves, to 25, 50, 75 and 100 pixels, so the cell
             // sees a gesture in progress and not a single jump. The release is at the last of
             // these points.
             for (int step = 1; step <= 4; ++step)
                 QTest::mouseMove(surface, start - QPoint(25 * step, 0));
             QTest::mouseRelease(surface, Qt::LeftButton, {}, start - QPoint(100, 0));
             // The swipe alone deletes nothing; it uncovers the button that the next line clicks.
             ASSERT_TRUE(swiped->isShowingDelete());
             QTest::mouseClick(swiped->swipeDeleteButton(), Qt::LeftButton);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ShownHistory shown;
        shown.store.history.saveGeneratedImage(picture(Qt::red), text("kept"), std::nullopt);
        shown.store.history.saveAnalyzedImage(picture(Qt::green), text("gone"), std::nullopt);
        shown.show();
        // Read before the removal, because row 3 no longer exists afterwards. The rows are header
        // 0, "kept" 1, header 2 and "gone" 3.
        const QString goneFile = shown.screen->itemAt(3)->imageUrl;

        way.remove(shown, 3);
        EXPECT_EQ(shown.rows(), (QStringList{text("# Generated Images"), text("kept"),
                                             text("# Analyzed Images")}));
        EXPECT_TRUE(shown.store.history.getAnalyzedItems().empty());
        EXPECT_EQ(shown.store.history.getGeneratedItems().size(), 1U);
        // Checking the name and then the count shows that the deleted entry's file went and that
        // the other entry's file stayed.
        EXPECT_FALSE(shown.store.pictureFiles().contains(goneFile));
        EXPECT_EQ(shown.store.pictureFiles().size(), 1);
    }
}

TEST_F(HistoryViewControllerTest, ClearAllAsksFirstAndThenEmptiesBothSections) {
    store.history.saveGeneratedImage(picture(Qt::red), text("fox"), text("Anime"));
    store.history.saveAnalyzedImage(picture(Qt::green), text("leaf?"), text("a leaf"));
    show();
    // Runs the bar button's action directly, then finds the alert as the controller that the
    // screen presents.
    screen->rightBarButtonItems().at(0).action();
    auto* alert = qobject_cast<AlertController*>(screen->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), text("Clear History"));
    EXPECT_EQ(alert->message(), text("Are you sure you want to delete all history items?"));
    ASSERT_EQ(alert->actions().size(), 2);
    EXPECT_EQ(alert->actions().at(0).title, text("Cancel"));
    EXPECT_EQ(alert->actions().at(0).style, AlertAction::Style::Cancel);
    EXPECT_EQ(alert->actions().at(1).title, text("Clear All"));
    EXPECT_EQ(alert->actions().at(1).style, AlertAction::Style::Destructive);

    alert->triggerAction(0);
    // The cancelled alert must be gone before the second one is asked for below.
    ASSERT_TRUE(waitUntil([this] { return screen->presentedViewController() == nullptr; }));
    // Cancelling changes nothing: two headers and two entries make 4 rows, and both picture files
    // are still there.
    EXPECT_EQ(list()->rowCount(), 4);
    EXPECT_EQ(store.pictureFiles().size(), 2);

    // clearAllTapped returns the alert it presents, so the destructive action, index 1, can be
    // triggered at once. Afterwards only the two header rows are left.
    screen->clearAllTapped()->triggerAction(1);
    ASSERT_TRUE(waitUntil([this] { return list()->rowCount() == 2; }));
    EXPECT_EQ(rows(), (QStringList{text("# Generated Images"), text("# Analyzed Images")}));
    EXPECT_TRUE(store.pictureFiles().isEmpty());
}

TEST_F(HistoryViewControllerTest, TheListsAreReadAgainEachTimeTheScreenAppears) {
    store.history.saveGeneratedImage(picture(Qt::red), text("first"), std::nullopt);
    show();
    // Both changes go straight to the history manager, behind the screen's back, as another screen
    // would make them.
    store.history.saveAnalyzedImage(picture(Qt::green), text("added elsewhere"), std::nullopt);
    store.history.deleteItem(store.history.getGeneratedItems().at(0));
    EXPECT_EQ(list()->rowCount(), 3); // still as it was while shown
    reappear();
    // One entry was added and one deleted, so there are 3 rows before and after. The titles and
    // prompts are compared because the count alone would not show the new reading.
    EXPECT_EQ(rows(), (QStringList{text("# Generated Images"), text("# Analyzed Images"),
                                   text("added elsewhere")}));
}

// The loader ---------------------------------------------------------------------

TEST(ThumbnailLoaderTest, ThumbnailsFillTheirSizeAndTheCacheKeepsToItsBudget) {
    QTemporaryDir folder;
    // Wide: red on the left third, green in the middle, blue on the right.
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::green);
    // One loop paints both outer thirds: x runs over 0 to 99 for red, and x + 200 over 200 to 299
    // for blue. Columns 100 to 199 keep the green fill.
    for (int x = 0; x < 100; ++x) {
        for (int y = 0; y < 100; ++y) {
            wide.setPixelColor(x, y, Qt::red);
            wide.setPixelColor(x + 200, y, Qt::blue);
        }
    }
    // PNG keeps the colours exactly, so the thumbnail's pixels can be compared for equality,
    // without the tolerance that the JPEG pictures need.
    const QString widePath = folder.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(widePath));
    // To fill 40 by 40 the 300 by 100 picture is scaled by its height to 120 by 40, and the middle
    // 40 columns are kept. These come from source columns 100 to 199, the green third.
    const QImage thumbnail = ThumbnailLoader::decodeThumbnail(widePath, QSize(40, 40));
    ASSERT_EQ(thumbnail.size(), QSize(40, 40));
    // Cropped to the middle third, not squeezed.
    EXPECT_EQ(thumbnail.pixelColor(1, 20), QColor(Qt::green));
    // Columns 1 and 38 are sampled, not 0 and 39, since smoothing may mix a little of the
    // neighbouring colour into the outermost ones.
    EXPECT_EQ(thumbnail.pixelColor(38, 20), QColor(Qt::green));
    EXPECT_TRUE(ThumbnailLoader::decodeThumbnail(folder.filePath(QStringLiteral("missing.jpg")),
                                                 QSize(40, 40))
                    .isNull());

    ThumbnailLoader loader(QSize(40, 40));
    const qsizetype oneThumbnail = thumbnail.sizeInBytes();
    // The budget is measured in bytes of decoded image, so it is derived from a real thumbnail:
    // room for exactly three of this size.
    loader.setCacheBytes(3 * oneThumbnail);
    int ready = 0;
    QObject::connect(&loader, &ThumbnailLoader::thumbnailReady, [&] { ++ready; });
    // Ten keys share one file, so each needs an entry of its own in the cache. The first request
    // for a key starts the decoding and returns nothing; the second finds it still pending.
    for (int index = 0; index < 10; ++index) {
        const QString key = QString::number(index);
        EXPECT_FALSE(loader.thumbnail(key, widePath).has_value());
        EXPECT_FALSE(loader.thumbnail(key, widePath).has_value()); // decoded once
    }
    ASSERT_TRUE(waitUntil([&] { return loader.pendingCount() == 0; }));
    // Twenty requests for ten keys give ten signals, so a request for a pending key does not start
    // a second decode.
    EXPECT_EQ(ready, 10);
    EXPECT_LE(loader.cachedBytes(), 3 * oneThumbnail);
    // Of the ten thumbnails delivered only three fit the budget, so seven have been dropped.
    EXPECT_EQ(loader.cachedCount(), 3);
    EXPECT_TRUE(loader.thumbnail(QStringLiteral("9"), widePath).has_value()); // the latest
    // No file at all: an empty thumbnail at once.
    const std::optional<QImage> none = loader.thumbnail(QStringLiteral("x"), std::nullopt);
    // An optional holding a null image means that there is no picture to wait for, while an empty
    // optional means that the thumbnail is not ready yet.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isNull());
}

// The detail screen ----------------------------------------------------------------

class HistoryDetailTest : public ::testing::Test {
protected:
    // A detail screen for the newest entry of its type, shown.
    HistoryDetailViewController* open(HistoryItemType type, bool hideActionButton = false) {
        const HistoryItem item = type == HistoryItemType::generated
                                     ? store.history.getGeneratedItems().at(0)
                                     : store.history.getAnalyzedItems().at(0);
        auto* screen = new HistoryDetailViewController(store.history, item, &window);
        // Set before the screen is shown, because a hidden action button is expected not to exist
        // at all.
        screen->setHideActionButton(hideActionButton);
        screen->resize(480, 800);
        window.resize(480, 800);
        window.show();
        screen->show();
        // EXPECT and not ASSERT, which can be used only in functions that return void.
        EXPECT_TRUE(drainEvents());
        return screen;
    }

    // Declared before window, so that the history outlives the detail screens that window deletes.
    TestHistory store;
    QWidget window;
};

TEST_F(HistoryDetailTest, TheTextIsBuiltFromLabelledParts) {
    using Part = HistoryDetailViewController::TextPart;
    // Builds an entry in memory only. Nothing is saved, because the functions under test take the
    // entry itself; its date and file name play no part in the expected text.
    const auto entry = [](HistoryItemType type, std::optional<QString> response,
                          std::optional<QString> style) {
        return HistoryItem{
            QStringLiteral("ID"), type,        QStringLiteral("ID.jpg"), text("the prompt"),
            std::move(response),  QDateTime(), std::move(style),         std::nullopt,
            std::nullopt};
    };
    const struct {
        const char* name;
        HistoryItem item;
        // In these cases the third value of a part is true when another part follows it and false
        // for the last one.
        QList<Part> parts;
        const char* plainText;
    } rows[] = {
        {"generated with a style",
         entry(HistoryItemType::generated, std::nullopt, text("Anime")),
         {{text("Style:"), text("Anime"), true}, {text("Prompt:"), text("the prompt"), false}},
         "Style: Anime\nPrompt: the prompt"},
        {"generated without a style",
         entry(HistoryItemType::generated, std::nullopt, std::nullopt),
         {{text("Prompt:"), text("the prompt"), false}},
         "Prompt: the prompt"},
        {"analysed with an answer",
         entry(HistoryItemType::analyzed, text("It is <b>a</b>\nleaf."), std::nullopt),
         {{text("Prompt:"), text("the prompt"), true},
          {text("Response:"), text("It is <b>a</b>\nleaf."), false}},
         "Prompt: the prompt\nResponse: It is <b>a</b>\nleaf."},
        {"analysed without an answer",
         entry(HistoryItemType::analyzed, std::nullopt, std::nullopt),
         {{text("Prompt:"), text("the prompt"), false}},
         "Prompt: the prompt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QList<Part> parts = HistoryDetailViewController::textParts(row.item);
        EXPECT_EQ(parts, row.parts);
        QTextDocument document;
        // Going through a document shows how the HTML really reads. The answer containing <b> and
        // a line break must come back character for character, so values have to be escaped and
        // their line breaks kept.
        document.setHtml(HistoryDetailViewController::richText(parts));
        EXPECT_EQ(document.toPlainText(), text(row.plainText));
        // Labels bold, values regular.
        QTextCursor cursor(&document);
        // charFormat describes the character before the cursor, so the cursor moves past the
        // label's first letter. At the end of the block it describes the last character of a
        // value.
        cursor.movePosition(QTextCursor::NextCharacter);
        EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
        cursor.movePosition(QTextCursor::EndOfBlock);
        EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    }
}

TEST_F(HistoryDetailTest, TheActionButtonStartsTheSameWorkAgainUnlessHidden) {
    store.history.saveGeneratedImage(picture(Qt::red), text("a red fox"), text("Anime"));
    // The size differs from the default 64 by 48, so the check for 120 by 90 below shows that the
    // stored picture itself is handed over at full size.
    store.history.saveAnalyzedImage(picture(Qt::green, {120, 90}), text("what is it?"),
                                    text("a leaf"));

    HistoryDetailViewController* generated = open(HistoryItemType::generated);
    EXPECT_EQ(generated->title(), text("Details"));
    ASSERT_NE(generated->actionButton(), nullptr);
    EXPECT_EQ(generated->actionButton()->text(), text("Regenerate"));
    QStringList prompts;
    QObject::connect(generated, &HistoryDetailViewController::regenerateRequested,
                     [&](const QString& prompt) { prompts.append(prompt); });
    QTest::mouseClick(generated->actionButton(), Qt::LeftButton);
    EXPECT_EQ(prompts, QStringList{text("a red fox")}); // without the style

    HistoryDetailViewController* analyzed = open(HistoryItemType::analyzed);
    ASSERT_NE(analyzed->actionButton(), nullptr);
    EXPECT_EQ(analyzed->actionButton()->text(), text("Reanalyze"));
    QList<QImage> photos;
    QObject::connect(analyzed, &HistoryDetailViewController::reanalyzeRequested,
                     [&](const QImage& photo) { photos.append(photo); });
    QTest::mouseClick(analyzed->actionButton(), Qt::LeftButton);
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos.at(0).size(), QSize(120, 90));

    // Its picture gone, the entry still reanalyses, with no picture.
    QFile::remove(store.documents() + QLatin1Char('/') +
                  store.history.getAnalyzedItems().at(0).imageUrl);
    HistoryManager fresh(store.defaults, store.documents()); // no cached picture
    HistoryDetailViewController unreadable(fresh, store.history.getAnalyzedItems().at(0));
    // This screen is never shown, so its view has to be built explicitly before the action is
    // called.
    unreadable.loadViewIfNeeded();
    QObject::connect(&unreadable, &HistoryDetailViewController::reanalyzeRequested,
                     [&](const QImage& photo) { photos.append(photo); });
    unreadable.actionButtonTapped();
    // Both connections append to the same list, so the photo from the unreadable entry is the
    // second one, at index 1.
    ASSERT_EQ(photos.size(), 2);
    EXPECT_TRUE(photos.at(1).isNull());

    HistoryDetailViewController* hidden = open(HistoryItemType::analyzed, true);
    EXPECT_EQ(hidden->actionButton(), nullptr);
    EXPECT_TRUE(hidden->findChildren<QPushButton*>().isEmpty());
}

TEST_F(HistoryDetailTest, TheShareButtonSharesThePictureAndDoesNothingWithoutOne) {
    store.history.saveGeneratedImage(picture(Qt::red), text("fox"), std::nullopt);
    HistoryDetailViewController* withPicture = open(HistoryItemType::generated);
    EXPECT_FALSE(withPicture->image().isNull());
    EXPECT_FALSE(withPicture->shareButton()->icon().isNull());
    // Returns the dialog it opened, or null when there is nothing to share. The test closes the
    // dialog so that it does not stay open over what follows.
    ShareDialog* sheet = withPicture->shareButtonTapped();
    ASSERT_NE(sheet, nullptr);
    sheet->close();

    // Empties the history first, so that the entry without a picture is the only one and therefore
    // at index 0.
    store.history.clearHistory();
    store.history.saveGeneratedImage(QImage(), text("no picture"), std::nullopt);
    // A second manager on the same store and folder has to read the entry and its picture anew,
    // not from what the first one holds in memory. A null image still makes an entry when saved.
    HistoryManager fresh(store.defaults, store.documents());
    HistoryDetailViewController withoutPicture(fresh, fresh.getGeneratedItems().at(0));
    withoutPicture.loadViewIfNeeded();
    EXPECT_TRUE(withoutPicture.image().isNull());
    EXPECT_EQ(withoutPicture.shareButtonTapped(), nullptr);
}

} // namespace
