/*
 * Flattens the two-level prompt catalogue into one list of rows and turns a chosen row into a
 * request signal. The constructor fills m_rows once, and rowContent and rowOf translate between
 * list rows and (section, item) pairs from then on. A click or an activation runs through
 * activateRow, didSelectItem and openPromptEntry, which emits either newChatRequested or
 * fillInRequested. The rows index straight into the catalogue, so its order and size must stay the
 * same while the screen exists.
 */
#include "library/ProgrammaticPromptsViewController.h"

#include "library/PromptCell.h"
#include "library/PromptHeaderView.h"
#include "platform/Localizable.h"
#include "platform/ui/CollectionView.h"
#include "prompts/PromptCatalogue.h"

#include <algorithm>

namespace {

constexpr int sideInset = 16;
constexpr int headerMinimumHeight = 24;

// Returns a pointer into the catalogue itself, or null when either index is out of range. An item
// of -1, which marks a header row, gives null as well.
const PromptEntry* catalogueEntry(int section, int item) {
    const std::vector<PromptCategory>& catalogue = promptCatalogue();
    if (section < 0 || static_cast<std::size_t>(section) >= catalogue.size())
        return nullptr;
    const std::vector<PromptEntry>& entries = catalogue[section].entries;
    if (item < 0 || static_cast<std::size_t>(item) >= entries.size())
        return nullptr;
    return &entries[item];
}

// The entry that opens an empty chat, in whichever language the table gave it.
bool isStartNewChat(const QString& templateText) {
    const QString english = QStringLiteral("Start a new chat");
    return templateText == english || templateText == Localizable::tr("Start a new chat");
}

} // namespace

ProgrammaticPromptsViewController::ProgrammaticPromptsViewController(QWidget* parent)
    : ViewController(parent) {
    setTitle(Localizable::tr("Prompts"));
    setBackgroundRole(QPalette::Base);
    const std::vector<PromptCategory>& catalogue = promptCatalogue();
    // Each category adds its header and then its entries. Two categories with two entries and one
    // entry give {0,-1}, {0,0}, {0,1}, {1,-1}, {1,0}.
    for (int section = 0; section < static_cast<int>(catalogue.size()); ++section) {
        m_rows.append({section, -1});
        for (int item = 0; item < static_cast<int>(catalogue[section].entries.size()); ++item)
            m_rows.append({section, item});
    }
}

CollectionView* ProgrammaticPromptsViewController::collectionView() {
    if (m_collectionView)
        return m_collectionView;
    m_collectionView = new CollectionView(this);
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    m_collectionView->registerCell<PromptCell>(cellIdentifier);
    m_collectionView->registerCell<PromptHeaderView>(headerIdentifier);
    m_collectionView->setMinimumRowHeight(headerMinimumHeight);
    m_collectionView->setEstimatedRowHeight(56);
    // Uses the row's indices on the catalogue without checking them, so it must be asked only for
    // rows that the snapshot holds.
    m_collectionView->setCellProvider([this](CollectionView& list, int row, const QString&) {
        const RowContent content = rowContent(row);
        const std::vector<PromptCategory>& catalogue = promptCatalogue();
        if (content.isHeader()) {
            auto* header =
                static_cast<PromptHeaderView*>(list.dequeueReusableCell(headerIdentifier));
            header->configure(catalogue[content.section].title);
            // Both branches cast to the base class, because a lambda without a stated return type
            // needs the same type from each return.
            return static_cast<CollectionViewCell*>(header);
        }
        const PromptEntry& entry = catalogue[content.section].entries[content.item];
        auto* cell = static_cast<PromptCell*>(list.dequeueReusableCell(cellIdentifier));
        cell->configure(entry.title, entry.blanks == 1);
        return static_cast<CollectionViewCell*>(cell);
    });
    // Keeps the keyboard selection off the category headers.
    m_collectionView->setRowSelectable([this](int row) { return !rowContent(row).isHeader(); });
    connect(m_collectionView, &CollectionView::rowClicked, this,
            &ProgrammaticPromptsViewController::activateRow);
    connect(m_collectionView, &CollectionView::rowActivated, this,
            &ProgrammaticPromptsViewController::activateRow);
    // The rows never change: one snapshot, built once.
    QList<QString> items;
    for (const RowContent& content : m_rows) {
        // The indices make the strings unique: the first category gives "header-0", then
        // "entry-0-0", "entry-0-1" and so on.
        items.append(content.isHeader()
                         ? QStringLiteral("header-%1").arg(content.section)
                         : QStringLiteral("entry-%1-%2").arg(content.section).arg(content.item));
    }
    m_collectionView->apply(items, false);
    return m_collectionView;
}

ProgrammaticPromptsViewController::RowContent
ProgrammaticPromptsViewController::rowContent(int row) const {
    // A row outside the list yields {-1, -1}, which counts as a header; it is therefore neither
    // selectable nor opened by activateRow.
    return m_rows.value(row, RowContent{-1, -1});
}

int ProgrammaticPromptsViewController::rowOf(int section, int item) const {
    for (int row = 0; row < m_rows.size(); ++row) {
        // The item >= 0 test keeps headers from being found: rowOf(0, -1) returns -1 although row
        // 0 holds exactly that pair.
        if (m_rows[row].section == section && m_rows[row].item == item && item >= 0)
            return row;
    }
    return -1;
}

// Runs from the first show event, after the children were shown: the list is
// shown here.
void ProgrammaticPromptsViewController::viewDidLoad() {
    collectionView()->show();
    // Needs the list to exist already, as it uses m_collectionView directly.
    placeContents();
}

void ProgrammaticPromptsViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (isViewLoaded())
        placeContents();
}

// The list fills the screen (its scroll bar at the window's edge) with the
// cards in a centred column.
void ProgrammaticPromptsViewController::placeContents() {
    // A width of 1000 gives a column of min(968, 720) = 720 starting at (1000 - 720) / 2 = 140. A
    // width of 600 gives 568, starting at 16.
    const int columnWidth = std::min(width() - 2 * sideInset, maximumContentWidth);
    const int columnLeft = std::max(sideInset, (width() - columnWidth) / 2);
    m_collectionView->setGeometry(rect());
    const QMargins insets = m_collectionView->contentInsets();
    // Only the sides are replaced; the list's own top and bottom insets are read first and kept.
    m_collectionView->setContentInsets(
        QMargins(columnLeft, insets.top(), columnLeft, insets.bottom()));
}

void ProgrammaticPromptsViewController::activateRow(int row) {
    const RowContent content = rowContent(row);
    if (!content.isHeader())
        didSelectItem(content.section, content.item);
}

void ProgrammaticPromptsViewController::didSelectItem(int section, int item) {
    // A pair that is not in the catalogue is ignored.
    if (const PromptEntry* entry = catalogueEntry(section, item))
        openPromptEntry(*entry);
}

// An entry with more than one blank, or with one blank but no hint, matches neither branch and
// emits nothing. The "Start a new chat" entry is sent as an empty string, so that its title-like
// text does not become the first message.
void ProgrammaticPromptsViewController::openPromptEntry(const PromptEntry& entry) {
    // The fill-in screen shows the entry's one hint; without it there is nothing to ask.
    if (entry.blanks == 1 && !entry.hints.isEmpty())
        emit fillInRequested(entry);
    else if (entry.blanks == 0)
        emit newChatRequested(isStartNewChat(entry.templateText) ? QString() : entry.templateText);
}
