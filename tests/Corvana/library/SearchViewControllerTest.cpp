// The search screen: typing shows the results with the match highlighted,
// the keyboard moves through them and opens one, Escape clears and then asks
// to close, and the empty states say why nothing is shown.

#include "library/SearchViewController.h"
#include "StoreContents.h"
#include "WaitUntil.h"
#include "library/SearchResultCell.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/CollectionView.h"
#include "storage/ChatSearch.h"
#include "storage/ChatStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Puts two chats into a store, shows the real search screen over it and types into its field, then
// checks the rows, the highlighted matches and the texts for an empty result. What the screen asks
// for, opening a chat or closing itself, arrives as signals that the fixture records for the tests
// to compare. Keys go to the search field, which passes movement and Return on to the table while
// keeping the focus. The events are drained after typing, before the rows are read.
QString text(const char16_t* utf16) {
    return QString::fromUtf16(utf16);
}

// Only the id and the two texts matter to these tests; the remaining fields stay false or empty.
// The id comes back in the opening signal when the match is in this message.
ChatMessage message(std::int64_t id, const char16_t* request, const char16_t* response) {
    return ChatMessage{id,           text(request), text(response), false,
                       std::nullopt, std::nullopt,  std::nullopt};
}

// One recorded request to open a chat. The message id is empty when the chat's title matched, and
// the defaulted comparison lets whole lists of requests be compared.
struct Opened {
    std::int64_t chatId;
    std::optional<std::int64_t> messageId;
    bool operator==(const Opened&) const = default;
};

class SearchScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed and in UTC, so the order does not depend on the machine's clock or time zone; the
        // second chat is 60 seconds newer.
        const QDateTime early(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc());
        // All the texts except "And milk?" contain "cre" once case and accents are ignored, which
        // gives five results for "CRE".
        addChats(store, {Chat{1,
                              text(u"system"),
                              {message(10, u"Best crème brûlée?", u"Use **fresh cream**.")},
                              early,
                              text(u"Desserts"),
                              std::nullopt},
                         Chat{2,
                              text(u"system"),
                              {message(20, u"How thick is cream?", u"Double cream is thick."),
                               message(21, u"And milk?", u"Thinner than cream.")},
                              early.addSecs(60),
                              std::nullopt,
                              std::nullopt}});
        screen = new SearchViewController(store, search);
        QObject::connect(screen, &SearchViewController::openChatAtMessage, screen,
                         [this](std::int64_t chatId, std::optional<std::int64_t> messageId) {
                             opened.push_back({chatId, messageId});
                         });
        QObject::connect(screen, &SearchViewController::closeRequested, screen,
                         [this] { ++closeRequests; });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window.resize(480, 700);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(drainEvents());
    }

    QLineEdit* field() const { return screen->searchField(); }
    CollectionView* table() const { return screen->tableView(); }
    SearchResultCell* cell(int row) const {
        return static_cast<SearchResultCell*>(table()->cellForRow(row));
    }
    // Draining the events lets the results for the query reach the table. A failed assertion
    // leaves only this helper, not the test that called it.
    void type(const QString& query) {
        QTest::keyClicks(field(), query);
        ASSERT_TRUE(drainEvents());
    }
    void key(Qt::Key pressed) { QTest::keyClick(field(), pressed); }

    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    ChatSearch search{store};
    // Declared after the store and the search, so the screen, a child of this window, is destroyed
    // before the objects it was built on.
    QWidget window;
    SearchViewController* screen = nullptr;
    std::vector<Opened> opened;
    int closeRequests = 0;
};

TEST_F(SearchScreenTest, TypingShowsRowsAndReturnOpensTheSelectedOne) {
    EXPECT_TRUE(field()->hasFocus());
    type(text(u"CRE"));
    struct Row {
        QString title;
        QString highlighted;
    };
    // The newer chat first (titled by its first question), then the older.
    const Row expected[] = {
        {text(u"How thick is cream?"), text(u"cre")}, // question 20
        {text(u"How thick is cream?"), text(u"cre")}, // answer 20
        {text(u"How thick is cream?"), text(u"cre")}, // answer 21
        {text(u"Desserts"), text(u"crè")},            // question 10
        {text(u"Desserts"), text(u"cre")},            // answer 10, shown without "**"
    };
    // Has to be fatal, as the loop below uses the table's row number as an index into expected.
    ASSERT_EQ(table()->rowCount(), static_cast<int>(std::size(expected)));
    for (int row = 0; row < table()->rowCount(); ++row) {
        SCOPED_TRACE(row);
        ASSERT_NE(cell(row), nullptr);
        EXPECT_EQ(cell(row)->title(), expected[row].title);
        EXPECT_EQ(cell(row)->highlightedText(), expected[row].highlighted);
    }
    EXPECT_EQ(cell(4)->line(), text(u"Use fresh cream."));
    EXPECT_TRUE(screen->emptyStateLabel()->isHidden());

    // The first row is selected from the start; Up stops at the first row.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    // The selection went 0, 1, 2 and back to 1, the answer of message 20.
    key(Qt::Key_Return);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    // Both requests name message 20 because rows 1 and 0 are the answer and the question of the
    // same message; the extra presses of Up changed nothing.
    EXPECT_EQ(opened, (std::vector<Opened>{{2, 20}, {2, 20}}));
    EXPECT_EQ(table()->selectedRow(), 0);
    EXPECT_TRUE(field()->hasFocus());
}

TEST_F(SearchScreenTest, EscapeClearsTheFieldThenAsksToClose) {
    type(text(u"zebra"));
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_TRUE(screen->emptyStateLabel()->isVisible());
    EXPECT_EQ(screen->emptyStateLabel()->text(), text(u"No matches for “zebra”"));

    // With text in the field Escape only clears it; the second press finds it empty and asks to
    // close.
    key(Qt::Key_Escape);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(closeRequests, 0);
    EXPECT_EQ(screen->emptyStateLabel()->text(),
              text(u"Type to search titles, questions and answers of every chat"));
    key(Qt::Key_Escape);
    EXPECT_EQ(closeRequests, 1);
}

TEST_F(SearchScreenTest, AClickOpensATitleResultWithoutAMessage) {
    type(text(u"dessert"));
    ASSERT_EQ(table()->rowCount(), 1);
    // "dessert" occurs only in the first chat's title, so there is no message to open at. The
    // click goes to the viewport, the widget that receives the mouse.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->rowRect(0).center());
    EXPECT_EQ(opened, (std::vector<Opened>{{1, std::nullopt}}));
}

TEST_F(SearchScreenTest, ResultsCatchUpWithChangesMadeWhileHidden) {
    type(text(u"milk"));
    ASSERT_EQ(table()->rowCount(), 1);
    screen->hide();
    // The query is still in the field, so the same result must come back on showing, now under the
    // new name instead of the chat's first question.
    store.renameChat(2, text(u"Dairy"));
    screen->show();
    ASSERT_TRUE(drainEvents());
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(cell(0)->title(), text(u"Dairy"));
}

} // namespace
