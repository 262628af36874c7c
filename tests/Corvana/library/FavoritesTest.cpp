// The favourites tab: empty state and cards, card texts, opening the chat a
// favourite came from, removing favourites (button, menu, keyboard), the
// swipe rules and the desktop inputs that drive them.

#include "ScriptedBackend.h"
#include "StoreContents.h"
#include "WaitUntil.h"
#include "chat/ProgrammaticChatViewController.h"
#include "library/FavoriteCell.h"
#include "library/ProgrammaticFavoritesViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PressedCardAnimation.h"
#include "shared/PlistRecords.h"
#include "shell/AITabBarViewController.h"
#include "shell/MainWindow.h"
#include "storage/ChatStore.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// UTF-8, because the texts of this file include accents, a superscript and emoji.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A favourite refers to its chat by id alone, so a test can make one whose chat does not exist.
// Several tests do so to get the alert instead of an opened chat.
Favorite favorite(std::int64_t chatId, std::int64_t messageId, const char* request = "question",
                  const char* response = "answer") {
    return Favorite{text(request), text(response), chatId, messageId};
}

// The single message has id 1, which is the message id the favourites in these tests refer to.
Chat chat(std::int64_t id, bool starred = false) {
    Chat result{id, text("system"), {}, std::nullopt, std::nullopt, std::nullopt};
    result.messages.push_back(ChatMessage{1, text("question"), text("answer"), starred,
                                          std::nullopt, std::nullopt, std::nullopt});
    return result;
}

// The favourites screen alone in a shown window, on a chat store of its own
// folder; openMainWindow() adds the main window whose tab container opens chats.
class FavoritesTest : public ::testing::Test {
protected:
    // The addresses are in the environment before the screen or a main window is built, so the
    // code that reads them then finds this test's own backend.
    void SetUp() override {
        qputenv("CORVANA_BACKEND_BASE_URL", backend.baseURL().toUtf8());
        qputenv("CORVANA_REMOTE_CONFIG_URL", backend.url(QStringLiteral("/config")).toEncoded());
        screen = new ProgrammaticFavoritesViewController(store);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window.resize(480, 700);
    }

    void show(std::vector<Favorite> favorites, std::vector<Chat> chats = {}) {
        setFavorites(store, defaults, favorites);
        addChats(store, std::move(chats));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(drainEvents());
    }
    // Hides and shows the screen again, which reloads it.
    void reappear() {
        window.hide();
        window.show();
        ASSERT_TRUE(drainEvents());
    }
    // The main window shares the store and the defaults with the screen, so both work on the same
    // chats. The tab container is the context object of the connection, which therefore ends when
    // the container is destroyed.
    void openMainWindow() {
        mainWindow = std::make_unique<MainWindow>(store, defaults);
        mainWindow->show();
        ASSERT_TRUE(drainEvents());
        // Wired as the tab container wires its own favourites tab.
        QObject::connect(screen, &ProgrammaticFavoritesViewController::openChatRequested,
                         mainWindow->tabBarViewController(),
                         [tabs = mainWindow->tabBarViewController()](std::int64_t chatId) {
                             tabs->openChat(chatId);
                         });
    }
    // Needs openMainWindow() to have run, since it reads through mainWindow. The result is null
    // while the top screen is not a chat.
    ProgrammaticChatViewController* pushedChat() const {
        return qobject_cast<ProgrammaticChatViewController*>(
            mainWindow->navigationController()->topViewController());
    }

    CollectionView* list() const { return screen->collectionView(); }
    // The cast is unchecked, and a row without a card at the moment can give null.
    FavoriteCell* card(int row) const {
        return static_cast<FavoriteCell*>(list()->cellForRow(row));
    }
    AlertController* alert() const {
        return qobject_cast<AlertController*>(screen->presentedViewController());
    }
    // The origin chat ids in the store's order, which is enough to tell which favourites are left
    // after a removal.
    std::vector<std::int64_t> favoriteChatIds() const {
        std::vector<std::int64_t> ids;
        for (const Favorite& stored : store.allFavorites())
            ids.push_back(stored.originChatId);
        return ids;
    }
    // An empty optional means that nothing is saved or that it gave no list when decoded, while a
    // saved list without favourites is a present, empty vector.
    std::optional<std::vector<Favorite>> storedFavorites() const {
        const std::optional<QByteArray> bytes = defaults.data(QStringLiteral("allSavedFavorites"));
        return bytes ? PlistRecords::decodeArray<Favorite>(*bytes) : std::nullopt;
    }
    // A left drag across a card by dx, in steps, as the mouse moves it.
    void drag(FavoriteCell* cell, int dx) {
        QWidget* surface = cell->containerView();
        const QPoint start = cell->rect().center();
        // The container itself slides during the drag, but the cell around it stands still. The
        // points are therefore kept in the cell's coordinates and mapped again for each event.
        // Points fixed in the container's coordinates would travel along with it and distort the
        // distance.
        const auto at = [&](QPoint inCell) {
            return surface->mapFrom(cell, inCell);
        };
        QTest::mousePress(surface, Qt::LeftButton, {}, at(start));
        // With dx = -60 the moves reach -15, -30, -45 and -60. The release is at the same point as
        // the last move, so it adds no distance.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(surface, at(start + QPoint(dx * step / 4, 0)));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, at(start + QPoint(dx, 0)));
    }
    // Aims at the centre of the container, so the click lands on the card's surface even when the
    // card is slid aside.
    void click(FavoriteCell* cell) {
        QTest::mouseClick(cell->containerView(), Qt::LeftButton, {},
                          cell->containerView()->rect().center());
    }

    // Members are destroyed in reverse order: the main window first, then the window with the
    // screen in it, and only then the store, the defaults, the folder and the backend they rely
    // on.
    ScriptedBackend backend;
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    QWidget window;
    ProgrammaticFavoritesViewController* screen = nullptr;
    std::unique_ptr<MainWindow> mainWindow;
};

TEST_F(FavoritesTest, EmptyStateShowsExactlyWhileThereAreNoFavorites) {
    show({});
    EXPECT_EQ(screen->title(), text("Favorites"));
    EXPECT_TRUE(screen->emptyStateView()->isVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(screen->emptyTitleLabel()->text(), text("No favorites yet"));
    EXPECT_EQ(screen->emptySubtitleLabel()->text(),
              text("Tap the star icon on any message to save it here"));
    EXPECT_EQ(screen->emptyIconView()->size(), QSize(100, 100));
    EXPECT_FALSE(screen->emptyIcon()->pixmap().isNull());
    const QRect empty = screen->emptyStateView()->geometry();
    EXPECT_EQ(empty.left(), 40);
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge. At
    // a width of 480 the empty state runs from 40 to 440.
    EXPECT_EQ(empty.right() + 1, screen->width() - 40);
    // Its centre is 50 above the middle of the screen, at 300 for a height of 700. The tolerance
    // of 1 absorbs the rounding of halves.
    EXPECT_NEAR(empty.center().y(), screen->height() / 2 - 50, 1);

    // Starred elsewhere meanwhile: the list shows it on the way back.
    setFavorites(store, defaults, {favorite(1, 1)});
    reappear();
    EXPECT_FALSE(screen->emptyStateView()->isVisible());
    EXPECT_TRUE(list()->isVisible());
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(card(0)->requestText(), text("question"));
}

TEST_F(FavoritesTest, CardTextsAreTrimmedAndLongAnswersCutAfter150Characters) {
    const QString exactly150(150, QLatin1Char('a'));
    // 150 letters written with a combining accent: 300 code units, 150 characters.
    QString accented150;
    for (int i = 0; i < 150; ++i)
        accented150 += QStringLiteral("e\u0301");
    // Trimming comes before counting, so surrounding blanks never cause a cut, and the three dots
    // are added to the 150 characters rather than counted in them. The last case has 149 letters
    // and two emoji, 151 characters. Each emoji takes two code units, so a cut after 150 units
    // would split the first one; the expected text keeps it whole.
    const struct {
        const char* name;
        QString response;
        QString shown;
    } cases[] = {
        {"short, trimmed", text("  \n answer \t\n"), text("answer")},
        {"exactly 150", exactly150, exactly150},
        {"151", exactly150 + QLatin1Char('b'), exactly150 + text("...")},
        {"150 after trimming", text("\n  ") + exactly150 + text("  \n"), exactly150},
        {"inner line breaks stay", text("a\n\nb"), text("a\n\nb")},
        {"markup goes", text("## Title\n**bold** and [a link](https://example.com) \\(x^2\\)"),
         text("Title\nbold and a link x²")},
        {"150 accented characters", accented150, accented150},
        {"151 accented characters", accented150 + text("e\u0301"), accented150 + text("...")},
        {"an emoji is not split", QString(149, QLatin1Char('a')) + text("😀😀"),
         QString(149, QLatin1Char('a')) + text("😀...")},
    };
    std::vector<Favorite> favorites;
    // The case's name goes into the request, so each card can be told apart and the trimming of
    // requests is checked as well.
    for (const auto& c : cases)
        favorites.push_back({text(" \n question ") + text(c.name) + text("\n"), c.response, 1, 1});
    show(favorites);
    window.resize(480, 4000); // every card on screen
    ASSERT_TRUE(drainEvents());
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const auto& c = cases[row];
        // The text is checked twice, as the static function computes it and as the card holds it,
        // so a failure shows which of the two is off.
        EXPECT_EQ(ProgrammaticFavoritesViewController::responseText(favorites[row]), c.shown)
            << c.name;
        ASSERT_NE(card(row), nullptr) << c.name;
        EXPECT_EQ(card(row)->responseText(), c.shown) << c.name;
        EXPECT_EQ(card(row)->requestText(), text("question ") + text(c.name));
    }
}

TEST_F(FavoritesTest, OpensTheFirstChatWithTheFavoritesChatIdOrSaysItWasDeleted) {
    // The store holds chats 3, 9, 7, 9 at positions 0 to 3. The first favourite belongs to chat 7
    // at position 2, and the third to chat 4, which is not among them.
    show({favorite(7, 1), favorite(9, 1), favorite(4, 1)}, {chat(3), chat(9), chat(7), chat(9)});
    openMainWindow();
    const struct {
        int favorite;
        std::size_t chatIndex;
    } found[] = {{0, 2}, {1, 1}}; // chat 9 is at 1 and at 3: the first is opened
    for (const auto& c : found) {
        screen->openFavoriteChat(c.favorite);
        ProgrammaticChatViewController* opened = pushedChat();
        ASSERT_NE(opened, nullptr) << c.favorite;
        EXPECT_EQ(store.chatIndex(opened->chatId), c.chatIndex);
        EXPECT_FALSE(opened->initiateStarter);
        // Going back takes the chat off the top, so the next round cannot mistake it for its own
        // result, and the null check after the loop means that nothing was opened.
        mainWindow->navigationController()->popViewController(false);
    }

    screen->openFavoriteChat(2); // chat 4 was deleted
    EXPECT_EQ(pushedChat(), nullptr);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), text("Chat not found"));
    EXPECT_EQ(alert()->message(), text("The original chat has been deleted."));
    ASSERT_EQ(alert()->actions().size(), 1);
    EXPECT_EQ(alert()->actions().front().title, text("OK"));
    // The failed attempt to open the chat does not remove the favourite.
    EXPECT_EQ(store.allFavorites().size(), 3U);
}

TEST_F(FavoritesTest, RemovingSavesTheListAndLeavesTheStarOnTheMessage) {
    // Both messages carry the star, so it would show if removing a favourite also cleared it in
    // the chat.
    show({favorite(1, 1), favorite(2, 1)}, {chat(1, true), chat(2, true)});
    screen->removeFavorite(0);
    EXPECT_EQ(favoriteChatIds(), std::vector<std::int64_t>{2});
    ASSERT_TRUE(storedFavorites().has_value());
    // What was saved has to equal the list in memory, not merely be present.
    EXPECT_EQ(*storedFavorites(), store.allFavorites());
    EXPECT_TRUE(store.allChats().at(0).messages.at(0).isFavorite);
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(list()->items().size(), 1);

    screen->removeFavorite(5); // outside the list: nothing happens
    EXPECT_EQ(store.allFavorites().size(), 1U);

    screen->removeFavorite(0);
    EXPECT_TRUE(store.allFavorites().empty());
    // Removing the last favourite saves an empty list rather than leaving the previous one in the
    // defaults.
    EXPECT_TRUE(storedFavorites()->empty());
    EXPECT_TRUE(screen->emptyStateView()->isVisible());
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(FavoritesTest, DragOffsetFollowsTheTranslationWithinTheRedArea) {
    const struct {
        qreal translation;
        bool wasOpen;
        qreal offset;
    } cases[] = {
        {-30, false, -30}, {-100, false, -100}, {-140, false, -100}, {25, false, 0},
        {0, true, -80},    {30, true, -50},     {-50, true, -100},   {120, true, 0},
    };
    // The offset is the translation, counted from -80 when the card was open, and held between
    // -100 and 0. From open, 30 gives -50, while -50 would give -130 and stops at -100, and 120
    // would give 40 and stops at 0.
    for (const auto& c : cases)
        EXPECT_EQ(FavoriteCell::dragOffset(c.translation, c.wasOpen), c.offset)
            << c.translation << (c.wasOpen ? " from open" : " from closed");
}

TEST_F(FavoritesTest, ReleaseOpensOrClosesByDistanceAndSpeed) {
    const struct {
        qreal translation;
        // Negative values point to the left, the direction that uncovers the delete button.
        qreal velocity;
        bool wasOpen;
        bool open;
    } cases[] = {
        {-30, -100, false, false}, // slow and short: closes again
        {-30, -600, false, true},  // a flick opens even a short swipe
        {-40, 0, false, false},    {-41, 0, false, true},    {-50, 0, false, true},
        {-10, -500, false, false}, {-10, -501, false, true}, {10, 0, false, false},
        {10, 0, true, true},       {10, 100, true, false},   {-30, -50, true, true},
        {19, 0, true, true},       {20, 0, true, false},     {25, -300, true, false},
    };
    // A closed card opens beyond 40 to the left or faster than 500 to the left, both limits
    // excluded: -40 and -500 stay closed, -41 and -501 open. An open card closes from 20 to the
    // right, even if the release speed points left, as with 25 at -300. A shorter move of 10 also
    // closes it at a speed of 100, but not at rest.
    for (const auto& c : cases)
        EXPECT_EQ(FavoriteCell::endsOpen(c.translation, c.velocity, c.wasOpen), c.open)
            << c.translation << " at " << c.velocity << (c.wasOpen ? " from open" : "");
}

// The chats are gone, so a click that opens a chat shows the alert.
TEST_F(FavoritesTest, DraggingACardOpensItAndItsButtonDeletesThatFavorite) {
    show({favorite(1, 1), favorite(2, 1), favorite(3, 1)});
    // 60 is past the opening distance of 40, so the card ends open at its resting place of -80
    // rather than where the mouse let go.
    drag(card(1), -60);
    EXPECT_TRUE(card(1)->isShowingDelete());
    // The open state changes with the release, but the card still has to glide to its place, so
    // the offset is waited for.
    EXPECT_TRUE(waitUntil([&] { return card(1)->containerOffset() == -80; }));
    EXPECT_TRUE(card(1)->deleteBackgroundView()->isVisible());
    EXPECT_EQ(alert(), nullptr); // a drag is not a click

    // A click on the open card closes it; on the closed card it opens the chat.
    click(card(1));
    EXPECT_FALSE(card(1)->isShowingDelete());
    EXPECT_TRUE(waitUntil([&] { return card(1)->containerOffset() == 0; }));
    EXPECT_FALSE(card(1)->deleteBackgroundView()->isVisible());
    EXPECT_EQ(alert(), nullptr);

    drag(card(1), -60);
    ASSERT_TRUE(waitUntil([&] { return card(1)->containerOffset() == -80; }));
    QTest::mouseClick(card(1)->swipeDeleteButton(), Qt::LeftButton);
    // Row 1 was the favourite of chat 2. It goes without a question being asked.
    EXPECT_EQ(favoriteChatIds(), (std::vector<std::int64_t>{1, 3}));
    ASSERT_TRUE(storedFavorites().has_value());
    ASSERT_EQ(list()->rowCount(), 2);
    // The card now in that row is closed.
    EXPECT_FALSE(card(1)->isShowingDelete());
    EXPECT_EQ(card(1)->containerOffset(), 0);

    // Row 1 now shows the favourite of chat 3. The alert proves that the click was taken as a tap
    // on a closed card and not used up for closing it.
    click(card(1));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), text("Chat not found"));
}

TEST_F(FavoritesTest, AHorizontalTouchpadSwipeSlidesTheCardAndAVerticalOneScrolls) {
    show({favorite(1, 1)});
    FavoriteCell* cell = card(0);
    QWidget* surface = cell->containerView();
    // Sends one wheel event to the card, with the distance in pixels and an angle delta of twice
    // that. The position is worked out anew for each event because the card may have moved.
    const auto scroll = [&](QPoint pixels, Qt::ScrollPhase phase) {
        const QPointF at = surface->rect().center();
        QWheelEvent wheel(at, surface->mapToGlobal(at), pixels, pixels * 2, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QApplication::sendEvent(surface, &wheel);
    };
    // Ended by the scroll phase.
    for (const int dx : {-20, -20, -20})
        scroll(QPoint(dx, 0), Qt::ScrollUpdate);
    // The card follows the fingers one to one: three steps of -20 make -60. That is past 40, so
    // the end of the scroll leaves it open.
    EXPECT_EQ(cell->containerOffset(), -60);
    scroll(QPoint(), Qt::ScrollEnd);
    EXPECT_TRUE(cell->isShowingDelete());

    // Ended by a pause: a swipe back to the right closes it.
    for (const int dx : {15, 15})
        scroll(QPoint(dx, 0), Qt::NoScrollPhase);
    // Without a scroll phase nothing says that the swipe is over, so the card still counts as open
    // after 30 to the right. Once the events have paused, the 30 are judged like a release, and
    // being at least 20 they close the card.
    EXPECT_TRUE(cell->isShowingDelete());
    EXPECT_TRUE(waitUntil([&] { return cell->containerOffset() == 0; }));
    EXPECT_FALSE(cell->isShowingDelete());

    scroll(QPoint(2, -30), Qt::NoScrollPhase); // the list's
    EXPECT_EQ(cell->containerOffset(), 0);
    EXPECT_FALSE(cell->isShowingDelete());
}

TEST_F(FavoritesTest, TheCardMenuOffersOpenChatThenDeleteForThatCard) {
    show({favorite(1, 1), favorite(2, 1)});
    const QPoint onRow1 = list()->rowRect(1).center();
    // The point is given in the viewport's coordinates and in those of the screen, and the event
    // goes to the viewport, whose coordinates rowRect() uses.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onRow1,
                                 list()->viewport()->mapToGlobal(onRow1));
    QApplication::sendEvent(list()->viewport(), &rightClick);
    QMenu* menu = screen->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
    EXPECT_EQ(list()->selectedRow(), 1);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), text("Open Chat"));
    EXPECT_EQ(actions.at(1)->text(), text("Delete"));
    for (QAction* action : actions)
        EXPECT_FALSE(action->icon().isNull());
    // The actions are triggered after the menu is hidden, so they have to stay usable beyond that.
    menu->hide();

    actions.at(0)->trigger();
    ASSERT_NE(alert(), nullptr); // chat 2 does not exist
    // Delete acts on the same card as Open Chat did and removes it without a dialog of its own.
    // Only one favourite remains, so row 1 no longer exists and its menu is null.
    actions.at(1)->trigger();
    EXPECT_EQ(favoriteChatIds(), std::vector<std::int64_t>{1});
    EXPECT_EQ(screen->itemActionsMenu(1), nullptr);
}

TEST_F(FavoritesTest, KeyboardSelectsOpensAndDeletesWithoutAsking) {
    // All three chats exist, so Return can open one instead of showing the alert.
    show({favorite(1, 1), favorite(2, 1), favorite(3, 1)}, {chat(1), chat(2), chat(3)});
    openMainWindow();
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->selectedRow(), 1);
    EXPECT_TRUE(card(1)->isSelected());
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_NE(pushedChat(), nullptr);
    EXPECT_EQ(pushedChat()->chatId, 2);
    mainWindow->navigationController()->popViewController(false);

    // Delete removes the selected favourite; the next one takes the selection.
    QTest::keyClick(list(), Qt::Key_Delete);
    // Nothing is presented: unlike opening a missing chat, removing a favourite brings up no
    // dialog.
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(favoriteChatIds(), (std::vector<std::int64_t>{1, 3}));
    // Row 1 now holds the favourite of chat 3. The next Delete removes that one, and the selection
    // has to fall back to row 0, or the third Delete would find nothing to remove. With the list
    // empty it becomes -1.
    EXPECT_EQ(list()->selectedRow(), 1);
    QTest::keyClick(list(), Qt::Key_Delete);
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_TRUE(store.allFavorites().empty());
    EXPECT_EQ(list()->selectedRow(), -1);
}

// The selected card wears the accent ring; the arrows move it and the card
// left behind looks as it did before.
TEST_F(FavoritesTest, TheSelectedCardIsDrawnAndFollowsTheArrows) {
    show({favorite(1, 1), favorite(2, 1), favorite(3, 1)}, {chat(1), chat(2), chat(3)});
    // The focus is set before the pictures are taken, so the plain and the later ones are drawn
    // with the same focus and differ by the selection alone.
    list()->setFocus();
    // grab() draws the widget into an image, so the cards are compared by their pixels and not
    // just by their state.
    const auto look = [this](int row) {
        return card(row)->containerView()->grab().toImage();
    };
    const QList<QImage> plain = {look(0), look(1), look(2)};
    // The second Down on the last row must leave selection and drawing as they are.
    const struct {
        Qt::Key key;
        int selected;
    } steps[] = {{Qt::Key_Down, 0},
                 {Qt::Key_Down, 1},
                 {Qt::Key_Down, 2},
                 {Qt::Key_Down, 2},
                 {Qt::Key_Up, 1}};
    for (const auto& step : steps) {
        QTest::keyClick(list(), step.key);
        // Adds the expected row to the messages of failures in this round, as the checks below
        // print only the row they looked at.
        SCOPED_TRACE(step.selected);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(card(row)->isSelected(), row == step.selected) << row;
            // Checks both directions: the selected card has to look different from its plain
            // picture, and the others have to match theirs exactly, so a ring left behind on a
            // card fails the test.
            EXPECT_EQ(look(row) == plain.at(row), row != step.selected) << row;
        }
    }
}

TEST_F(FavoritesTest, AReusedCardIsEmptyClosedAndWithoutActions) {
    // A cell on its own, outside any list, so that nothing but the calls below changes its state.
    FavoriteCell cell;
    cell.resize(400, 120);
    cell.configure(text("question"), text("answer"));
    bool deleted = false;
    cell.deleteAction = [&deleted] {
        deleted = true;
    };
    cell.tapAction = [] {
    };
    // The card is opened and given texts and actions first, so prepareForReuse() has something to
    // undo in each check.
    cell.setShowingDelete(true, true);

    cell.prepareForReuse();
    EXPECT_TRUE(cell.requestText().isEmpty());
    EXPECT_TRUE(cell.requestLabel()->text().isEmpty());
    EXPECT_TRUE(cell.responseLabel()->text().isEmpty());
    EXPECT_FALSE(cell.deleteAction);
    EXPECT_FALSE(cell.tapAction);
    EXPECT_FALSE(cell.isShowingDelete());
    EXPECT_EQ(cell.containerOffset(), 0); // at once, not animated
    // Without its action the button must do nothing. If the old action survived, a card reused for
    // another favourite could still delete the previous one.
    cell.swipeDeleteTapped();
    EXPECT_FALSE(deleted);
}

} // namespace
