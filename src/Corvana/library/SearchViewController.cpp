/*
 * Searches on every change of the field's text and shows the hits as list rows. All triggers
 * (typing, loading, appearing, a store change) lead to updateResults, which replaces m_results
 * before it touches the list, because the cell provider, the titles and the opening of a row index
 * that vector by row number. Keys are caught on their way to the field, so the list works without
 * the focus. The accessors build the widgets on demand; placeContents uses the pointers directly
 * and must run after them.
 */
#include "library/SearchViewController.h"

#include "library/SearchResultCell.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/SystemFont.h"
#include "storage/ChatStore.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int fieldTop = 12;
constexpr int sideMargin = 16;
constexpr int fieldHeight = 40;
constexpr int tableTopGap = 8;
constexpr int estimatedRowHeight = 64;

// Names a row so that the list can match it between two searches. A hit in message 7 of chat 3
// with field value 1 gives "3/7/1", one without a message "3/title/" and its field value. Without
// the slashes chat 1, message 23 and chat 12, message 3 would read alike.
QString itemIdentifier(const ChatSearch::Result& result) {
    return QString::number(result.chatId) + u'/' +
           (result.messageId ? QString::number(*result.messageId) : QStringLiteral("title")) +
           u'/' + QString::number(static_cast<int>(result.field));
}

} // namespace

SearchViewController::SearchViewController(ChatStore& store, ChatSearch& search, QWidget* parent)
    : ViewController(parent)
    , m_store(store)
    , m_search(search) {
    setBackgroundRole(QPalette::Base);
    setTitle(Localizable::tr("Search"));
    setWindowTitle(title());
    // A chat renamed or removed meanwhile shows as it is now.
    connect(&m_store, &ChatStore::chatsChanged, this, [this] {
        // While hidden nothing is searched, as viewWillAppear does it before the results are seen
        // again.
        if (isViewLoaded() && isVisible())
            updateResults();
    });
}

// Widgets --------------------------------------------------------------------

QLineEdit* SearchViewController::searchField() {
    if (m_searchField)
        return m_searchField;
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(Localizable::tr("Search all chats"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setFont(systemFont(16));
    // textChanged also fires when the text is cleared by code, so Escape and the clear button
    // refresh the results too.
    connect(m_searchField, &QLineEdit::textChanged, this, &SearchViewController::updateResults);
    m_searchField->installEventFilter(this);
    return m_searchField;
}

CollectionView* SearchViewController::tableView() {
    if (m_tableView)
        return m_tableView;
    m_tableView = new CollectionView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->registerCell<SearchResultCell>(cellIdentifier);
    m_tableView->setEstimatedRowHeight(estimatedRowHeight);
    m_tableView->setSpacing(0);
    // A click on a row leaves the focus in the field, where the keys are handled.
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setCellProvider([this](CollectionView& list, int row, const QString&) {
        auto* cell = static_cast<SearchResultCell*>(list.dequeueReusableCell(cellIdentifier));
        // at() throws for a row beyond m_results, so the list may hold no more rows than the
        // vector; updateResults hands it one identifier per result.
        const ChatSearch::Result& result = m_results.at(static_cast<std::size_t>(row));
        cell->configure(rowTitle(row), result.line, result.matchStart, result.matchLength);
        return cell;
    });
    m_tableView->setRowSelectable([](int) { return true; });
    connect(m_tableView, &CollectionView::rowClicked, this, &SearchViewController::openResult);
    connect(m_tableView, &CollectionView::rowActivated, this, &SearchViewController::openResult);
    return m_tableView;
}

QLabel* SearchViewController::emptyStateLabel() {
    if (m_emptyStateLabel)
        return m_emptyStateLabel;
    m_emptyStateLabel = new QLabel(this);
    m_emptyStateLabel->setObjectName(QStringLiteral("emptyStateLabel"));
    m_emptyStateLabel->setAlignment(Qt::AlignCenter);
    m_emptyStateLabel->setWordWrap(true);
    m_emptyStateLabel->setTextFormat(Qt::PlainText);
    m_emptyStateLabel->setFont(systemFont(17));
    QPalette palette = m_emptyStateLabel->palette();
    // Which of the two roles a label draws with depends on its parent's background.
    palette.setColor(QPalette::WindowText, SystemColors::grey());
    palette.setColor(QPalette::Text, SystemColors::grey());
    m_emptyStateLabel->setPalette(palette);
    // The label lies over the list, and clicks on it go through to the list.
    m_emptyStateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    return m_emptyStateLabel;
}

void SearchViewController::viewDidLoad() {
    // The accessors come first, since placeContents needs all three pointers. A child added to a
    // parent already on screen stays hidden until shown, hence show().
    searchField()->show();
    tableView()->show();
    emptyStateLabel()->raise();
    placeContents();
    updateResults();
}

void SearchViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (isViewLoaded())
        updateResults();
}

void SearchViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    searchField()->setFocus();
}

void SearchViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    // A resize can arrive before loading, when the widget pointers are still null.
    if (isViewLoaded())
        placeContents();
}

// The field spans the column at the top, the list fills the rest (its scroll
// bar at the window's edge, its rows in the column), and the empty state is
// centred on the list.
void SearchViewController::placeContents() {
    // A width of 1000 gives min(968, 720) = 720, starting at (1000 - 720) / 2 = 140; a width of
    // 500 gives 468, starting at 16.
    const int columnWidth = std::min(width() - 2 * sideMargin, maximumContentWidth);
    const int columnLeft = (width() - columnWidth) / 2;
    m_searchField->setGeometry(columnLeft, fieldTop, columnWidth, fieldHeight);
    const int tableTop = fieldTop + fieldHeight + tableTopGap;
    // The list starts at 12 + 40 + 8 = 60, so a view lower than that gets a list of height 0
    // instead of a negative one.
    m_tableView->setGeometry(0, tableTop, width(), std::max(0, height() - tableTop));
    const QMargins insets = m_tableView->contentInsets();
    m_tableView->setContentInsets(QMargins(columnLeft, insets.top(), columnLeft, insets.bottom()));
    m_emptyStateLabel->setGeometry(m_tableView->geometry().adjusted(columnLeft, 0, -columnLeft, 0));
}

// Results --------------------------------------------------------------------

QString SearchViewController::emptyStateText(const QString& query) {
    // Blanks alone count as empty and get the hint. Only this text is trimmed; the search receives
    // the query as typed.
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return Localizable::tr("Type to search titles, questions and answers of every chat");
    return Localizable::tr("No matches for “%1”").arg(trimmed);
}

// A row out of range, a chat the store does not have and a chat without a display title all give
// an empty string.
QString SearchViewController::rowTitle(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_results.size())
        return {};
    const Chat* chat = m_store.chat(m_results[static_cast<std::size_t>(row)].chatId);
    return chat ? ChatStore::displayTitle(*chat).value_or(QString()) : QString();
}

// Rows are named by chat, message and field; each shown row is configured
// again, as the same row shows another line for another query.
void SearchViewController::updateResults() {
    const QString query = searchField()->text();
    // Must precede the calls on the list, which may ask the cell provider for rows at once.
    m_results = m_search.search(query);
    QList<QString> items;
    items.reserve(static_cast<qsizetype>(m_results.size()));
    for (const ChatSearch::Result& result : m_results)
        items.append(itemIdentifier(result));
    tableView()->apply(items, false);
    tableView()->reconfigureItems(items);
    // Return can then open the first hit without a press of Down; an existing selection is kept.
    if (!items.isEmpty() && tableView()->selectedRow() < 0)
        tableView()->setSelectedRow(0);
    emptyStateLabel()->setText(emptyStateText(query));
    emptyStateLabel()->setVisible(m_results.empty());
}

void SearchViewController::openResult(int row) {
    // A negative row arrives when Return is pressed with nothing selected.
    if (row < 0 || static_cast<std::size_t>(row) >= m_results.size())
        return;
    const ChatSearch::Result& result = m_results[static_cast<std::size_t>(row)];
    // The signal takes both values as copies, so a slot that sets off a new search cannot pull
    // them away.
    emit openChatAtMessage(result.chatId, result.messageId);
}

// Keyboard -------------------------------------------------------------------

void SearchViewController::moveSelection(int step) {
    const int rows = tableView()->rowCount();
    if (rows == 0)
        return;
    const int current = tableView()->selectedRow();
    // Without a selection either key picks row 0. With 5 rows, Down on row 4 gives clamp(5, 0, 4)
    // = 4 and Up on row 0 gives 0. Zero rows must have returned earlier, as clamp needs a lower
    // bound no greater than the upper.
    tableView()->setSelectedRow(std::clamp(current < 0 ? 0 : current + step, 0, rows - 1));
}

// The field keeps the focus while the keys move through the results.
bool SearchViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_searchField || event->type() != QEvent::KeyPress)
        return ViewController::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down:
        moveSelection(1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openResult(tableView()->selectedRow());
        return true;
    case Qt::Key_Escape:
        // The text is not trimmed here, so a field of blanks is cleared first and only the next
        // Escape asks to close.
        if (m_searchField->text().isEmpty())
            emit closeRequested();
        else
            m_searchField->clear();
        return true;
    default:
        // False lets the line edit handle the key, so ordinary typing goes on.
        return false;
    }
}
