// The chat list: display order, row texts, the empty state, starting a chat,
// renaming and deleting through the dialogs, the row menu and the keyboard.

#include "StoreContents.h"
#include "WaitUntil.h"
#include "library/ChatListProgrammaticCell.h"
#include "library/ProgrammaticChatListViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "shared/PlistRecords.h"
#include "storage/ChatStore.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The tests read the data under this key to learn whether an action made the store save, and what
// it saved.
const QString chatsKey = QStringLiteral("allSavedChats");

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// The answer is fixed and the optional fields stay empty. A test that needs picture names sets
// them on the returned message.
ChatMessage message(std::int64_t id, const QString& request) {
    return ChatMessage{id,           request,      text("answer"), false,
                       std::nullopt, std::nullopt, std::nullopt};
}

// The title comes before the messages, so a chat with messages but no title has to pass
// std::nullopt for the title explicitly. Leaving out the title gives no title at all, which the
// list treats differently from an empty one when renaming.
Chat chat(std::int64_t id, std::optional<QDateTime> updated,
          std::optional<QString> title = std::nullopt, std::vector<ChatMessage> messages = {}) {
    return Chat{id, text("system"), std::move(messages), updated, std::move(title), std::nullopt};
}

// Counted back from the current time, so that a text such as "3 hours ago" is right whenever the
// test runs. The LL suffix makes the product 64 bits wide.
QDateTime hoursAgo(int hours) {
    return QDateTime::currentDateTimeUtc().addSecs(-3600LL * hours);
}

// A shown window whose only screen is the chat list, on a chat store of its
// own folder.
class ChatListTest : public ::testing::Test {
protected:
    // Adding the screen to the layout makes the window its parent, so the window deletes it and
    // the raw pointer in the fixture owns nothing.
    void SetUp() override {
        screen = new ProgrammaticChatListViewController(store);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window.resize(480, 700);
    }

    // The chats are in the store before the window appears, and the pending events are drained so
    // that the rows are laid out when a test asks for cells and rectangles. A failing ASSERT here
    // returns from this helper only, not from the test that called it.
    void show(std::vector<Chat> chats) {
        addChats(store, std::move(chats));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(drainEvents());
    }

    CollectionView* table() const { return screen->tableView(); }
    // The cast is unchecked, so the row must be one for which the table has a cell at the moment.
    ChatListProgrammaticCell* cell(int row) const {
        return static_cast<ChatListProgrammaticCell*>(table()->cellForRow(row));
    }
    // Collects what the labels show, in display order. For a long title this is the shortened
    // text, not the full title the cell keeps.
    QStringList rowTitles() const {
        QStringList titles;
        for (int row = 0; row < table()->rowCount(); ++row)
            titles.append(cell(row)->titleLabel()->text());
        return titles;
    }
    // Null when the screen presents nothing, and also when what it presents is not an alert. The
    // tests use the null result as proof that no dialog came up.
    AlertController* alert() const {
        return qobject_cast<AlertController*>(screen->presentedViewController());
    }
    // Presses the alert's action with that title and waits until the alert is
    // gone: its handler runs once the alert is off the screen, and the alert
    // is deleted after that.
    void press(const char* title) {
        // A QPointer becomes null when the alert is destroyed, which is the condition the wait
        // below checks. A plain pointer would be left dangling instead.
        const QPointer<AlertController> shown = alert();
        ASSERT_NE(shown, nullptr);
        const QList<AlertAction> actions = shown->actions();
        for (int i = 0; i < actions.size(); ++i) {
            if (actions.at(i).title == text(title)) {
                shown->triggerAction(i);
                // The test's own event loop does not run deferred deletions by itself.
                ASSERT_TRUE(waitUntil([&shown] {
                    // A null receiver stands for all objects, so everything waiting for a deferred
                    // deletion is deleted here, not just the alert.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return shown.isNull();
                }));
                return;
            }
        }
        // Reached when no action has the wanted title, since a match returns from inside the loop.
        // Without it a misspelt title would let the test go on as if the action had been pressed.
        FAIL() << "no action " << title;
    }
    // An empty optional means that nothing is stored under the key or that the data gave no chats
    // when decoded. A saved list without chats is a present but empty vector, and the tests for
    // renaming and deleting depend on that difference.
    std::optional<std::vector<Chat>> storedChats() const {
        const std::optional<QByteArray> bytes = defaults.data(chatsKey);
        return bytes ? PlistRecords::decodeArray<Chat>(*bytes) : std::nullopt;
    }
    void key(Qt::Key pressed) { QTest::keyClick(table(), pressed); }

    // The order of these members matters: the defaults need the folder's path and the store needs
    // the defaults. They are destroyed in reverse, so the window goes first and takes the screen
    // with it while the store the screen refers to still exists.
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    ChatStore store{defaults, folder.path() + QStringLiteral("/Documents")};
    QWidget window;
    ProgrammaticChatListViewController* screen = nullptr;
};

TEST_F(ChatListTest, RowsAreOrderedByLastUpdateThenByGreaterIdWithUndatedChatsLast) {
    // Fixed times rather than hoursAgo(), because the case with equal times needs exactly the same
    // value in several chats.
    const QDateTime early(QDate(2024, 1, 1), QTime(9, 0), QTimeZone::utc());
    const QDateTime late = early.addSecs(60);
    struct Case {
        const char* name;
        std::vector<Chat> chats;
        // Positions in the store's own list, not chat ids and not rows.
        std::vector<std::size_t> expected;
    };
    // In the third case the store holds chats 5, 1, 6, 2 at positions 0 to 3. Chat 2 is the latest
    // (3), then chat 1 (1), and the undated ones follow with the greater id first, 6 (2) before 5
    // (0), which gives {3, 1, 2, 0}.
    const Case cases[] = {
        {"later first", {chat(1, early), chat(2, late)}, {1, 0}},
        {"equal times: greater id first",
         {chat(7, early), chat(9, early), chat(8, early)},
         {1, 2, 0}},
        {"no time last, by id among themselves",
         {chat(5, std::nullopt), chat(1, early), chat(6, std::nullopt), chat(2, late)},
         {3, 1, 2, 0}},
        {"no chats", {}, {}},
    };
    for (const Case& each : cases) {
        // All cases share one screen and one store, so the chats of the previous case have to go
        // first. The window is never shown here: the order is asked for directly.
        removeAllChats(store);
        addChats(store, each.chats);
        EXPECT_EQ(screen->sortedChatIndices(), each.expected) << each.name;
    }
}

TEST_F(ChatListTest, RowsShowTheDisplayTitleOrTheRowNumberAndTheRelativeTime) {
    // The ages rise with the ids and the undated chat comes last, so row 0 holds chat 1 and row 4
    // holds chat 5. An empty title falls back to the first request, as in chat 2, but a title of
    // two spaces counts as a title and is shown unchanged.
    show({chat(1, hoursAgo(1), text("Trip plans")),
          chat(2, hoursAgo(2), text(""), {message(1, text("Hello there"))}), chat(3, hoursAgo(3)),
          chat(4, hoursAgo(4), std::nullopt, {message(1, text(""))}),
          chat(5, std::nullopt, text("  "))});
    // "Chat #" counts rows, not chat ids; an empty first request stays empty.
    EXPECT_EQ(rowTitles(), (QStringList{text("Trip plans"), text("Hello there"), text("Chat #3"),
                                        text(""), text("  ")}));
    EXPECT_EQ(cell(2)->subtitleLabel()->text(), text("3 hours ago"));
    EXPECT_FALSE(cell(2)->subtitleLabel()->isHidden());
    // Without an update time there is no text to show, and the label is hidden rather than left as
    // an empty line.
    EXPECT_EQ(screen->rowSubtitle(4), QString());
    EXPECT_TRUE(cell(4)->subtitleLabel()->isHidden());
    EXPECT_EQ(cell(0)->reuseIdentifier(), text("ChatCell"));
    EXPECT_TRUE(screen->emptyStateLabel()->isHidden());
}

TEST_F(ChatListTest, ALongTitleIsCutToTwoLines) {
    // 29 characters repeated 12 times make 348, far more than two lines can hold in a window 480
    // wide.
    const QString longTitle = QStringLiteral("A question about the weather ").repeated(12);
    show({chat(1, hoursAgo(1), longTitle), chat(2, hoursAgo(2), text("Short"))});
    const QLabel* longLabel = cell(0)->titleLabel();
    // The line break is part of the label's text, so one newline means two lines. The ellipsis
    // marks the cut, while title() still returns the whole string.
    EXPECT_EQ(longLabel->text().count(u'\n'), 1);
    EXPECT_TRUE(longLabel->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(cell(0)->title(), longTitle);
    // The row grows by one line only, not by the whole text.
    const int lineSpacing = QFontMetrics(longLabel->font()).lineSpacing();
    // The second row has a title of one line and otherwise the same parts, so the difference in
    // height is just the extra title line.
    EXPECT_EQ(table()->rowRect(0).height() - table()->rowRect(1).height(), lineSpacing);
}

TEST_F(ChatListTest, NoChatsShowsTheEmptyStateUntilAChatExists) {
    show({});
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_FALSE(screen->emptyStateLabel()->isHidden());
    EXPECT_EQ(screen->emptyStateLabel()->text(), text("No chats yet"));

    // No events are processed between this call and the checks, so the list has to follow the
    // store's change before appendChat() returns.
    store.appendChat(store.newChat());
    EXPECT_EQ(table()->rowCount(), 1);
    EXPECT_TRUE(screen->emptyStateLabel()->isHidden());
}

// Starting the chat is the shell's: the list only asks for it.
TEST_F(ChatListTest, NewChatButtonAsksForANewChat) {
    show({chat(4, hoursAgo(1))});
    QSignalSpy requested(screen, &ProgrammaticChatListViewController::newChatRequested);

    QPushButton* button = screen->newChatButton();
    EXPECT_EQ(button->text(), text("Start New Chat with AI"));
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(requested.count(), 1);
    // The count is unchanged, so the button has sent its signal without adding a chat to the
    // store.
    EXPECT_EQ(store.allChats().size(), 1U);
}

TEST_F(ChatListTest, ClickingARowOpensItsChatInDisplayOrder) {
    // Ordered by age the rows are chats 2, 3 and 1, so the click on row 1 has to report chat 3. An
    // implementation that took the row for a store position would report chat 2.
    show({chat(1, hoursAgo(5)), chat(2, hoursAgo(1)), chat(3, hoursAgo(3))});
    QSignalSpy opened(screen, &ProgrammaticChatListViewController::openChatRequested);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->rowRect(1).center());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<std::int64_t>(), 3); // the second most recent
    // Opening a chat by mouse leaves no row selected, unlike the arrow keys and the row menu.
    EXPECT_EQ(screen->selectedRow(), -1);

    // The rows are 0 to 2, so 3 is the first index past the end and must be ignored.
    screen->didSelectRow(3); // a row that no longer exists
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(ChatListTest, RenameStoresTheTrimmedTitleWithoutMovingTheRowAndIgnoresBlanks) {
    // Older than the other chat's one hour, so the renamed chat sits in the lower row. If renaming
    // touched the update time, it would jump to the top.
    const QDateTime updated = hoursAgo(50);
    struct Case {
        const char* name;
        std::optional<QString> title;
        std::vector<ChatMessage> messages;
        // What the field holds when the dialog opens, before anything is typed.
        const char* fieldText;
        const char* typed;
        std::optional<QString> expectedTitle;
    };
    // An empty title still counts as a title, so the field opens empty although the chat has the
    // request "Hi". With no title the first request is offered, and with neither the field is
    // empty. Saving that empty field leaves the title absent instead of turning it into an empty
    // string.
    const Case cases[] = {
        {"trimmed", text("Old"), {}, "Old", "  New name \n", text("New name")},
        {"blanks ignored", text("Old"), {}, "Old", " \t\n ", text("Old")},
        {"empty title is edited as it is",
         text(""),
         {message(1, text("Hi"))},
         "",
         "Named",
         text("Named")},
        {"no title: the first request",
         std::nullopt,
         {message(1, text("Hi"))},
         "Hi",
         "Hi you",
         text("Hi you")},
        {"nothing at all", std::nullopt, {}, "", "", std::nullopt},
    };
    show({});
    for (const Case& each : cases) {
        removeAllChats(store);
        addChats(store, {chat(2, updated, each.title, each.messages), chat(1, hoursAgo(1))});
        // Clears whatever filling the store may have saved, so data found under the key afterwards
        // was written by the rename.
        defaults.removeObject(chatsKey);
        // The argument is a chat id, not a row: chat 2 is in row 1 here.
        screen->showRenameDialog(2);
        ASSERT_NE(alert(), nullptr) << each.name;
        EXPECT_EQ(alert()->alertTitle(), text("Rename Chat"));
        ASSERT_EQ(alert()->textFields().size(), 1);
        QLineEdit* field = alert()->textFields().first();
        EXPECT_EQ(field->text(), text(each.fieldText)) << each.name;
        EXPECT_EQ(field->placeholderText(), text("Chat name"));
        field->setText(text(each.typed));
        press("Save");

        // The store keeps the order in which the chats were added, so chat 2 is at the front here
        // although it is the last row on screen.
        const Chat& renamed = store.allChats().front();
        EXPECT_EQ(renamed.title, each.expectedTitle) << each.name;
        EXPECT_EQ(renamed.lastUpdated, updated) << each.name;
        const bool changed = each.expectedTitle != each.title;
        // A rename that leaves the title as it was must not save either, so the key has to stay
        // empty for the blank cases.
        EXPECT_EQ(storedChats().has_value(), changed) << each.name;
        if (changed && storedChats()) {
            EXPECT_EQ(storedChats()->front().title, each.expectedTitle) << each.name;
            EXPECT_EQ(rowTitles().last(), *each.expectedTitle) << each.name; // still below
        }
    }
}

TEST_F(ChatListTest, RenameCancelledOrOutOfRangeChangesNothing) {
    show({chat(1, hoursAgo(1), text("Keep"))});
    screen->showRenameDialog(2); // no such chat
    EXPECT_EQ(alert(), nullptr);
    screen->showRenameDialog(1);
    alert()->textFields().first()->setText(text("Other"));
    press("Cancel");
    EXPECT_EQ(store.allChats().front().title, text("Keep"));
    // Cancelling writes nothing at all, not even the unchanged title.
    EXPECT_FALSE(storedChats().has_value());
}

TEST_F(ChatListTest, DeleteAsksThenRemovesPicturesAndChatSavesAndShowsTheEmptyState) {
    ChatMessage withPictures = message(1, text("Look"));
    // One picture in each of the two lists, so the deletion has to go through both of them.
    withPictures.imageFileNames = QStringList{text("chat_3_msg_1_user_0_1.jpg")};
    withPictures.generatedImageFileNames = QStringList{text("chat_3_msg_1_generated_0_1.png")};
    const QString pictures = store.chatImagesDirectory();
    const QStringList paths{pictures + text("/chat_3_msg_1_user_0_1.jpg"),
                            pictures + text("/chat_3_msg_1_generated_0_1.png")};
    // The files really have to exist beforehand, otherwise the later check that they are gone
    // would pass without any deletion.
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
    }
    show({chat(3, hoursAgo(1), std::nullopt, {withPictures})});

    screen->confirmDeletion(3);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), QString());
    EXPECT_EQ(alert()->message(), text("Do you want to delete this chat?"));
    const QList<AlertAction> actions = alert()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0).title, text("Delete"));
    EXPECT_EQ(actions.at(0).style, AlertAction::Style::Destructive);
    EXPECT_EQ(actions.at(1).title, text("Cancel"));
    EXPECT_EQ(actions.at(1).style, AlertAction::Style::Cancel);

    press("Cancel");
    EXPECT_EQ(store.allChats().size(), 1U);
    EXPECT_TRUE(QFile::exists(paths.first()));

    // The dialog can be asked for again because press() waited until the cancelled one was
    // destroyed.
    screen->confirmDeletion(3);
    press("Delete");
    EXPECT_TRUE(store.allChats().empty());
    for (const QString& path : paths)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    // Deleting the last chat saves an empty list. The key is not simply removed, so a value has to
    // be present.
    ASSERT_TRUE(storedChats().has_value());
    EXPECT_TRUE(storedChats()->empty());
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_FALSE(screen->emptyStateLabel()->isHidden());
}

TEST_F(ChatListTest, TheRowMenuOffersDeleteThenRenameForTheClickedRow) {
    show({chat(1, hoursAgo(1), text("First")), chat(2, hoursAgo(2), text("Second"))});
    const QPoint onRow1 = table()->rowRect(1).center();
    // The event carries the point twice, in the viewport's coordinates and in those of the screen.
    // Sending it to the viewport matches the coordinates rowRect() uses.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onRow1,
                                 table()->viewport()->mapToGlobal(onRow1));
    QApplication::sendEvent(table()->viewport(), &rightClick);

    QMenu* menu = screen->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
    EXPECT_EQ(screen->selectedRow(), 1);
    EXPECT_TRUE(cell(1)->isSelected());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    // Rename is at index 0 and Delete at index 1. The steps below trigger the actions by these
    // positions.
    EXPECT_EQ(actions.at(0)->text(), text("Rename"));
    EXPECT_EQ(actions.at(1)->text(), text("Delete"));

    menu->hide();
    // The action is triggered on a menu that is already hidden, so the menu and its actions must
    // outlive the hiding.
    actions.at(0)->trigger();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), text("Rename Chat"));
    EXPECT_EQ(alert()->textFields().first()->text(), text("Second"));
    press("Cancel");

    // Row 0 is chat 1, the more recent one, so chat 2 is left. One row then remains, and asking
    // for the menu of row 1 gives null.
    QMenu* deleteMenu = screen->rowActionsMenu(0);
    deleteMenu->actions().at(1)->trigger();
    press("Delete");
    ASSERT_EQ(store.allChats().size(), 1U);
    EXPECT_EQ(store.allChats().front().chatId, 2);
    EXPECT_EQ(screen->rowActionsMenu(1), nullptr);
}

TEST_F(ChatListTest, ArrowsMoveTheSelectionEnterOpensDeleteAsksMenuKeyShowsTheMenu) {
    // Ordered by age the rows are chats 2, 3 and 1.
    show({chat(1, hoursAgo(3)), chat(2, hoursAgo(1)), chat(3, hoursAgo(2))});
    QSignalSpy opened(screen, &ProgrammaticChatListViewController::openChatRequested);
    table()->setFocus();

    key(Qt::Key_Return); // nothing selected yet
    EXPECT_EQ(opened.count(), 0);
    struct Step {
        Qt::Key key;
        int selected;
    };
    // The first Down selects row 0 when nothing is selected. Up on the first row and Down on the
    // last stay where they are instead of wrapping round.
    const Step steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Up, 0},   {Qt::Key_Down, 1},
                          {Qt::Key_Down, 2}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
    for (const Step& step : steps) {
        key(step.key);
        EXPECT_EQ(screen->selectedRow(), step.selected);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(cell(row)->isSelected(), row == step.selected) << row;
    }

    key(Qt::Key_Return);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<std::int64_t>(), 3); // the second row

    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, table()->rect().center(),
                              table()->mapToGlobal(table()->rect().center()));
    QApplication::sendEvent(table(), &menuKey);
    QMenu* menu = screen->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    menu->close();

    // The selection follows its chat when the rows move.
    store.appendMessage(3, text("again"), {}, text("gpt-5.2"));
    // The new message makes chat 3 the most recent, so it moves from row 1 to row 0 and the
    // selection moves with it. A selection kept as a bare row number would now point at chat 2,
    // and the Delete key below would offer the wrong chat.
    EXPECT_EQ(screen->selectedRow(), 0);

    key(Qt::Key_Delete);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), text("Do you want to delete this chat?"));
    press("Delete");
    ASSERT_EQ(store.allChats().size(), 2U);
    // Chat 3 is gone and the other two keep the order in which they were added, which is not their
    // order on screen.
    EXPECT_EQ(store.allChats().at(0).chatId, 1);
    EXPECT_EQ(store.allChats().at(1).chatId, 2);
}

} // namespace
