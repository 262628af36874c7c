#include "library/ProgrammaticChatListViewController.h"
#include "platform/SystemColors.h"

#include "library/ChatListProgrammaticCell.h"
#include "platform/Localizable.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"
#include "rendering/RelativeTime.h"
#include "storage/ChatStore.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

constexpr int buttonTop = 12;
constexpr int sideMargin = 16;
constexpr int buttonHeight = 50;
constexpr int buttonIconSize = 20;
constexpr int tableTopGap = 8;

qint64 sortTime(const Chat& chat) {
    return chat.lastUpdated ? chat.lastUpdated->toMSecsSinceEpoch()
                            : std::numeric_limits<qint64>::min();
}

// The rename field's first text: the title whenever there is one, even an
// empty one, else the first request.
QString editableTitle(const Chat& chat) {
    if (chat.title)
        return *chat.title;
    return chat.messages.empty() ? QString() : chat.messages.front().request;
}

} // namespace

ProgrammaticChatListViewController::ProgrammaticChatListViewController(ChatStore& store,
                                                                       QWidget* parent)
    : ViewController(parent)
    , m_store(store) {
    // One background for the button's strip and the rows: the list's own.
    setBackgroundRole(QPalette::Base);
    // Hidden, the list catches up when it appears again.
    connect(&m_store, &ChatStore::chatsChanged, this, [this] {
        if (isViewLoaded() && isVisible())
            reloadTable();
    });
}

// Widgets --------------------------------------------------------------------

QPushButton* ProgrammaticChatListViewController::newChatButton() {
    if (m_newChatButton)
        return m_newChatButton;
    m_newChatButton = new QPushButton(Localizable::tr("Start New Chat with AI"), this);
    m_newChatButton->setObjectName(QStringLiteral("newChatButton"));
    m_newChatButton->setIcon(
        Symbols::icon(QStringLiteral("plus.bubble.fill"), Qt::white, buttonIconSize));
    m_newChatButton->setIconSize(QSize(buttonIconSize, buttonIconSize));
    m_newChatButton->setFont(systemFont(17, QFont::DemiBold));
    m_newChatButton->setStyleSheet(filledButtonStyle(10));
    m_newChatButton->setCursor(Qt::PointingHandCursor);
    connect(m_newChatButton, &QPushButton::clicked, this,
            &ProgrammaticChatListViewController::startNewChatTapped);
    return m_newChatButton;
}

CollectionView* ProgrammaticChatListViewController::tableView() {
    if (m_tableView)
        return m_tableView;
    m_tableView = new CollectionView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->registerCell<ChatListProgrammaticCell>(cellIdentifier);
    m_tableView->setEstimatedRowHeight(estimatedRowHeight);
    m_tableView->setSpacing(0);
    m_tableView->setCellProvider([this](CollectionView& list, int row, const QString&) {
        auto* cell =
            static_cast<ChatListProgrammaticCell*>(list.dequeueReusableCell(cellIdentifier));
        cell->configure(rowTitle(row), rowSubtitle(row));
        return cell;
    });
    m_tableView->setRowSelectable([](int) { return true; });
    connect(m_tableView, &CollectionView::rowClicked, this,
            &ProgrammaticChatListViewController::didSelectRow);
    connect(m_tableView, &CollectionView::rowActivated, this, [this](int row) {
        if (const std::optional<std::int64_t> chatId = chatIdAt(row))
            emit openChatRequested(*chatId);
    });
    connect(m_tableView, &CollectionView::rowContextMenuRequested, this,
            &ProgrammaticChatListViewController::showRowActions);
    m_tableView->installEventFilter(this);
    return m_tableView;
}

QLabel* ProgrammaticChatListViewController::emptyStateLabel() {
    if (m_emptyStateLabel)
        return m_emptyStateLabel;
    m_emptyStateLabel = new QLabel(Localizable::tr("No chats yet"), this);
    m_emptyStateLabel->setObjectName(QStringLiteral("emptyStateLabel"));
    m_emptyStateLabel->setAlignment(Qt::AlignCenter);
    m_emptyStateLabel->setFont(systemFont(17, QFont::Normal));
    QPalette palette = m_emptyStateLabel->palette();
    // Which of the two roles a label draws with depends on its parent's background.
    palette.setColor(QPalette::WindowText, SystemColors::grey());
    palette.setColor(QPalette::Text, SystemColors::grey());
    m_emptyStateLabel->setPalette(palette);
    m_emptyStateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyStateLabel->hide();
    return m_emptyStateLabel;
}

// Runs from the first show event, after the children were shown: each one is
// shown here.
void ProgrammaticChatListViewController::viewDidLoad() {
    newChatButton()->show();
    tableView()->show();
    emptyStateLabel()->raise();
    placeContents();
}

void ProgrammaticChatListViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    loadViewIfNeeded();
    reloadTable();
}

void ProgrammaticChatListViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (isViewLoaded())
        placeContents();
}

// The button spans the column 12 px below the top, the list fills the rest of
// the screen (so its scroll bar sits at the window's edge) with its rows in
// the same column, and the empty state is centred on the list.
void ProgrammaticChatListViewController::placeContents() {
    const int columnWidth = std::min(width() - 2 * sideMargin, maximumContentWidth);
    const int columnLeft = (width() - columnWidth) / 2;
    m_newChatButton->setGeometry(columnLeft, buttonTop, columnWidth, buttonHeight);
    const int tableTop = buttonTop + buttonHeight + tableTopGap;
    m_tableView->setGeometry(0, tableTop, width(), std::max(0, height() - tableTop));
    const QMargins insets = m_tableView->contentInsets();
    m_tableView->setContentInsets(QMargins(columnLeft, insets.top(), columnLeft, insets.bottom()));
    m_emptyStateLabel->setGeometry(m_tableView->geometry());
}

// Rows -----------------------------------------------------------------------

std::vector<std::size_t> ProgrammaticChatListViewController::sortedChatIndices() const {
    const std::vector<Chat>& chats = m_store.allChats();
    std::vector<std::size_t> indices(chats.size());
    std::iota(indices.begin(), indices.end(), std::size_t{0});
    std::sort(indices.begin(), indices.end(), [&chats](std::size_t a, std::size_t b) {
        const qint64 timeA = sortTime(chats[a]);
        const qint64 timeB = sortTime(chats[b]);
        if (timeA != timeB)
            return timeA > timeB;
        return chats[a].chatId > chats[b].chatId;
    });
    return indices;
}

QString ProgrammaticChatListViewController::rowTitle(int row) const {
    const std::vector<std::size_t> indices = sortedChatIndices();
    if (row < 0 || static_cast<std::size_t>(row) >= indices.size())
        return {};
    const std::optional<QString> title = ChatStore::displayTitle(m_store.allChats()[indices[row]]);
    return title ? *title : Localizable::tr("Chat #") + QString::number(row + 1);
}

QString ProgrammaticChatListViewController::rowSubtitle(int row) const {
    const std::vector<std::size_t> indices = sortedChatIndices();
    if (row < 0 || static_cast<std::size_t>(row) >= indices.size())
        return {};
    const std::optional<QDateTime>& updated = m_store.allChats()[indices[row]].lastUpdated;
    return updated ? RelativeTime::text(*updated, QDateTime::currentDateTimeUtc()) : QString();
}

// Rows keep their cells by chat id; every shown row is configured again, as
// row numbers and relative times change without the chat changing.
void ProgrammaticChatListViewController::reloadTable() {
    QList<QString> items;
    for (std::size_t index : sortedChatIndices())
        items.append(QString::number(m_store.allChats()[index].chatId));
    tableView()->apply(items, false);
    tableView()->reconfigureItems(items);
    emptyStateLabel()->setVisible(m_store.allChats().empty());
}

std::optional<std::int64_t> ProgrammaticChatListViewController::chatIdAt(int row) const {
    const std::vector<std::size_t> indices = sortedChatIndices();
    if (row < 0 || static_cast<std::size_t>(row) >= indices.size())
        return std::nullopt;
    return m_store.allChats()[indices[row]].chatId;
}

// Opening and creating -------------------------------------------------------

void ProgrammaticChatListViewController::startNewChatTapped() {
    emit newChatRequested();
}

void ProgrammaticChatListViewController::didSelectRow(int row) {
    setSelectedRow(-1);
    if (const std::optional<std::int64_t> chatId = chatIdAt(row))
        emit openChatRequested(*chatId);
}

// Renaming and deleting ------------------------------------------------------

QMenu* ProgrammaticChatListViewController::rowActionsMenu(int row) {
    const std::optional<std::int64_t> chatId = chatIdAt(row);
    if (!chatId)
        return nullptr;
    // As desktop menus go, the destructive action comes last.
    auto* menu = new QMenu(this);
    menu->addAction(Symbols::icon(QStringLiteral("pencil"), SystemColors::blue()),
                    Localizable::tr("Rename"), this,
                    [this, id = *chatId] { showRenameDialog(id); });
    menu->addAction(Symbols::icon(QStringLiteral("trash.fill"), SystemColors::red()),
                    Localizable::tr("Delete"), this, [this, id = *chatId] { confirmDeletion(id); });
    // Deleted once the event loop is back, after the chosen action has run.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    return menu;
}

void ProgrammaticChatListViewController::showRowActions(int row, const QPoint& globalPosition) {
    setSelectedRow(row);
    if (QMenu* menu = rowActionsMenu(row))
        menu->popup(globalPosition);
}

// Both dialogs name the chat by id: what they do applies to that chat even
// when the array changed while they were open, and to nothing once it is gone.
void ProgrammaticChatListViewController::confirmDeletion(std::int64_t chatId) {
    if (!m_store.chat(chatId))
        return;
    auto* alert =
        new AlertController(QString(), Localizable::tr("Do you want to delete this chat?"));
    alert->addAction({Localizable::tr("Delete"),
                      AlertAction::Style::Destructive,
                      [this, chatId] { m_store.removeChat(chatId); },
                      false,
                      {}});
    alert->addAction({Localizable::tr("Cancel"), AlertAction::Style::Cancel, {}, false, {}});
    present(alert, true);
}

void ProgrammaticChatListViewController::showRenameDialog(std::int64_t chatId) {
    const Chat* chat = m_store.chat(chatId);
    if (!chat)
        return;
    auto* alert = new AlertController(Localizable::tr("Rename Chat"), QString());
    QLineEdit* field = alert->addTextField([chat](QLineEdit* edit) {
        edit->setText(editableTitle(*chat));
        edit->setPlaceholderText(Localizable::tr("Chat name"));
    });
    // The field belongs to the alert, which is deleted only after the handler ran.
    alert->addAction({Localizable::tr("Save"),
                      AlertAction::Style::Default,
                      [this, chatId, field] { m_store.renameChat(chatId, field->text()); },
                      false,
                      {}});
    alert->addAction({Localizable::tr("Cancel"), AlertAction::Style::Cancel, {}, false, {}});
    present(alert, true);
}

// Keyboard -------------------------------------------------------------------

int ProgrammaticChatListViewController::selectedRow() const {
    return m_tableView ? m_tableView->selectedRow() : -1;
}

void ProgrammaticChatListViewController::setSelectedRow(int row) {
    tableView()->setSelectedRow(row);
}

void ProgrammaticChatListViewController::selectChat(std::optional<std::int64_t> chatId) {
    const std::vector<std::size_t> indices = sortedChatIndices();
    const auto found = std::find_if(indices.begin(), indices.end(), [&](std::size_t index) {
        return chatId == m_store.allChats()[index].chatId;
    });
    setSelectedRow(found == indices.end() ? -1 : static_cast<int>(found - indices.begin()));
}

// Up/Down/Enter are the list's own; Delete asks before deleting the selected
// chat, and the menu key opens its menu just below its title.
bool ProgrammaticChatListViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_tableView)
        return ViewController::eventFilter(watched, event);
    const int row = selectedRow();
    if (row < 0)
        return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        confirmDeletion(*chatIdAt(row));
        return true;
    }
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QRect rect = m_tableView->rowRect(row);
        showRowActions(row, m_tableView->viewport()->mapToGlobal(
                                rect.topLeft() + QPoint(sideMargin, rect.height() / 2)));
        return true;
    }
    return false;
}
