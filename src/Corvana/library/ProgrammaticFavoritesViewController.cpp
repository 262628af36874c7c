/*
 * Turns the chat store's favourites into a list of cards, and turns taps, keys and menu choices on
 * those cards back into store calls or a signal. The store's order is the row order: reloadData
 * builds one item per favourite in that order, and configuredCell reads the favourite back by row
 * number. Removing a card changes the store alone; the cards follow through favoritesChanged while
 * the screen is visible, and through viewWillAppear otherwise. Widgets are made by their getters
 * on the first call, and placeContents needs viewDidLoad to have made them, since it uses the
 * stored pointers directly. Card taps, list activation and the menu all open a chat through
 * openFavoriteChat, which emits the chat's id or shows an alert.
 */
#include "library/ProgrammaticFavoritesViewController.h"

#include "library/FavoriteCell.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"
#include "rendering/UtilityFunctions.h"
#include "storage/ChatStore.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int emptyCircleSize = 100;
constexpr int emptyStarSize = 50;
constexpr int emptyStateRise = 50; // the empty state sits this far above the middle
constexpr int emptyStateSideMargin = 40;
constexpr int emptyIconGap = 20;
constexpr int emptyTitleGap = 8;

// Word wrap makes the label's height depend on its width, which is why placeContents asks the
// empty state for heightForWidth instead of using a fixed height.
QLabel* centredLabel(const QString& text, const char* name, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

ProgrammaticFavoritesViewController::ProgrammaticFavoritesViewController(ChatStore& store,
                                                                         QWidget* parent)
    : ViewController(parent)
    , m_store(store) {
    setTitle(Localizable::tr("Favorites"));
    // One background for the screen and the list: the list's own.
    setBackgroundRole(QPalette::Base);
    // Hidden, the cards catch up when the screen appears again.
    connect(&m_store, &ChatStore::favoritesChanged, this, [this] {
        // Both conditions are needed: before loading there is nothing to refresh, and a hidden
        // screen is reloaded by viewWillAppear anyway.
        if (isViewLoaded() && isVisible())
            reloadData();
    });
}

// Widgets --------------------------------------------------------------------

CollectionView* ProgrammaticFavoritesViewController::collectionView() {
    if (m_collectionView)
        return m_collectionView;
    m_collectionView = new CollectionView(this);
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    m_collectionView->registerCell<FavoriteCell>(cellIdentifier);
    m_collectionView->setEstimatedRowHeight(estimatedItemHeight);
    m_collectionView->setSpacing(itemSpacing);
    // The item string is ignored because the row number alone finds the favourite. This holds only
    // while the list has its rows in the store's order, as reloadData builds them.
    m_collectionView->setCellProvider([this](CollectionView& list, int row, const QString&) {
        return configuredCell(list, row);
    });
    // There are no header rows here, so the keyboard selection may stop on any row.
    m_collectionView->setRowSelectable([](int) { return true; });
    connect(m_collectionView, &CollectionView::rowActivated, this,
            &ProgrammaticFavoritesViewController::openFavoriteChat);
    connect(m_collectionView, &CollectionView::rowContextMenuRequested, this,
            &ProgrammaticFavoritesViewController::showItemActions);
    // Lets eventFilter see the Delete and menu keys before the list handles them.
    m_collectionView->installEventFilter(this);
    return m_collectionView;
}

QWidget* ProgrammaticFavoritesViewController::emptyStateView() {
    if (m_emptyStateView)
        return m_emptyStateView;
    m_emptyStateView = new QWidget(this);
    m_emptyStateView->setObjectName(QStringLiteral("emptyStateView"));
    // Mouse events pass through the empty state and its labels to whatever lies beneath.
    m_emptyStateView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(m_emptyStateView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The getters create these widgets as children of the screen; adding them to this layout moves
    // them under m_emptyStateView, so hiding it hides them too.
    layout->addWidget(emptyIconView(), 0, Qt::AlignHCenter);
    layout->addSpacing(emptyIconGap);
    layout->addWidget(emptyTitleLabel());
    layout->addSpacing(emptyTitleGap);
    layout->addWidget(emptySubtitleLabel());
    // Stays hidden until reloadData has looked at the store.
    m_emptyStateView->hide();
    return m_emptyStateView;
}

// A circle of system yellow at 15 % opacity.
QWidget* ProgrammaticFavoritesViewController::emptyIconView() {
    if (m_emptyIconView)
        return m_emptyIconView;
    m_emptyIconView = new QWidget(this);
    m_emptyIconView->setObjectName(QStringLiteral("emptyIconView"));
    m_emptyIconView->setFixedSize(emptyCircleSize, emptyCircleSize);
    m_emptyIconView->setAttribute(Qt::WA_StyledBackground);
    QColor circle = SystemColors::yellow();
    circle.setAlphaF(0.15F);
    // The id selector keeps the disc off the star label, as a style sheet also reaches child
    // widgets. HexArgb is needed to carry the 15 % alpha, which the default colour name drops. A
    // radius of half the side, 100 / 2 = 50, rounds the square into a circle.
    m_emptyIconView->setStyleSheet(
        QStringLiteral("#emptyIconView { background: %1; border-radius: %2px; }")
            .arg(circle.name(QColor::HexArgb))
            .arg(emptyCircleSize / 2));
    auto* layout = new QVBoxLayout(m_emptyIconView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(emptyIcon(), 0, Qt::AlignCenter);
    return m_emptyIconView;
}

QLabel* ProgrammaticFavoritesViewController::emptyIcon() {
    if (m_emptyIcon)
        return m_emptyIcon;
    m_emptyIcon = new QLabel(this);
    m_emptyIcon->setObjectName(QStringLiteral("emptyIcon"));
    m_emptyIcon->setFixedSize(emptyStarSize, emptyStarSize);
    m_emptyIcon->setPixmap(Symbols::pixmap(QStringLiteral("star.fill"), SystemColors::yellow(),
                                           QSize(emptyStarSize, emptyStarSize),
                                           qApp->devicePixelRatio()));
    return m_emptyIcon;
}

QLabel* ProgrammaticFavoritesViewController::emptyTitleLabel() {
    if (!m_emptyTitleLabel)
        m_emptyTitleLabel = centredLabel(Localizable::tr("No favorites yet"), "emptyTitleLabel",
                                         systemFont(20, QFont::DemiBold), this);
    return m_emptyTitleLabel;
}

QLabel* ProgrammaticFavoritesViewController::emptySubtitleLabel() {
    if (m_emptySubtitleLabel)
        return m_emptySubtitleLabel;
    m_emptySubtitleLabel =
        centredLabel(Localizable::tr("Tap the star icon on any message to save it here"),
                     "emptySubtitleLabel", systemFont(15, QFont::Normal), this);
    QPalette palette = m_emptySubtitleLabel->palette();
    // Which of the two roles a label draws with depends on its parent's background.
    palette.setColor(QPalette::WindowText, SystemColors::grey());
    palette.setColor(QPalette::Text, SystemColors::grey());
    m_emptySubtitleLabel->setPalette(palette);
    return m_emptySubtitleLabel;
}

// Runs from the first show event, after the children were shown: each one is
// shown here.
void ProgrammaticFavoritesViewController::viewDidLoad() {
    collectionView()->show();
    // The empty state overlaps the list, which fills the screen, so it has to lie above it.
    emptyStateView()->raise();
    // Comes last because it uses both widgets through their pointers.
    placeContents();
}

void ProgrammaticFavoritesViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // viewDidLoad shows the list whatever the store holds, so loading has to come before
    // reloadData, which then decides between the list and the empty state.
    loadViewIfNeeded();
    reloadData();
}

void ProgrammaticFavoritesViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (isViewLoaded())
        placeContents();
}

// The list fills the screen (its scroll bar at the window's edge) with the
// cards in a centred column; the empty state is centred a little above the
// middle.
void ProgrammaticFavoritesViewController::placeContents() {
    m_collectionView->setGeometry(rect());
    // Equal side insets form the column. A width of 1000 gives (1000 - 720) / 2 = 140 on each
    // side; a width of 700 gives -10, so the minimum of 16 applies.
    const int side = std::max(itemInset, (width() - maximumContentWidth) / 2);
    m_collectionView->setContentInsets(QMargins(side, itemInset, side, itemInset));

    // Below a width of 80 the two margins would leave a negative width, so it stops at 0.
    const int emptyWidth = std::max(0, width() - 2 * emptyStateSideMargin);
    const int emptyHeight = m_emptyStateView->heightForWidth(emptyWidth);
    // With a height of 800 and an empty state 200 high, the top is (800 - 200) / 2 - 50 = 250.
    m_emptyStateView->setGeometry(emptyStateSideMargin,
                                  (height() - emptyHeight) / 2 - emptyStateRise, emptyWidth,
                                  emptyHeight);
}

// Cards ------------------------------------------------------------------------

QString ProgrammaticFavoritesViewController::requestText(const Favorite& favorite) {
    return favorite.request.trimmed();
}

// The answer's plain form, without markup; cut after characters as the
// reader sees them (an emoji or a letter with its accents is one), so that
// the cut never splits one.
QString ProgrammaticFavoritesViewController::responseText(const Favorite& favorite) {
    // Trimmed after the markup is gone, so blanks that the conversion leaves at the ends do not
    // count towards the maximum.
    const QString trimmed = UtilityFunctions::plainTextForSpeech(favorite.response).trimmed();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, trimmed);
    // Each step moves past one visible character. Running out of boundaries within 150 steps means
    // that the text is short enough, and this also covers an empty answer.
    for (int count = 0; count < maximumResponseLength; ++count) {
        if (characters.toNextBoundary() < 0)
            return trimmed;
    }
    // Has to be read before the next call, which moves the finder on. That extra step tells 150
    // characters from 151: at 150 there is no further boundary and the text stays whole, at 151
    // there is one and the first 150 are kept.
    const qsizetype cut = characters.position();
    if (characters.toNextBoundary() < 0)
        return trimmed; // exactly the maximum
    return trimmed.left(cut) + QStringLiteral("...");
}

// Every reload configures the shown cards again and closes any card left open.
CollectionViewCell* ProgrammaticFavoritesViewController::configuredCell(CollectionView& list,
                                                                        int row) {
    // The cast relies on collectionView() having registered FavoriteCell under this identifier.
    auto* cell = static_cast<FavoriteCell*>(list.dequeueReusableCell(cellIdentifier));
    // at() throws for a row beyond the favourites, so the list must not hold more rows than the
    // store.
    const Favorite& favorite = m_store.allFavorites().at(static_cast<std::size_t>(row));
    cell->configure(requestText(favorite), responseText(favorite));
    cell->setShowingDelete(false, false);
    // The actions capture the card and not its row, because a removal above it changes the row.
    // The row is looked up when the action runs; a card that is no longer among the visible rows
    // gives -1, which openFavoriteChat and removeFavorite both ignore.
    cell->tapAction = [this, cell] {
        openFavoriteChat(rowOfCell(cell));
    };
    cell->deleteAction = [this, cell] {
        removeFavorite(rowOfCell(cell));
    };
    return cell;
}

int ProgrammaticFavoritesViewController::rowOfCell(const FavoriteCell* cell) const {
    // Searching the visible rows is enough, since a card has to be on screen to be tapped.
    for (const int row : m_collectionView->visibleRows()) {
        if (m_collectionView->cellForRow(row) == cell)
            return row;
    }
    return -1;
}

// A favourite's identity in the list is where it came from; duplicates still
// get rows of their own.
void ProgrammaticFavoritesViewController::reloadData() {
    QList<QString> items;
    items.reserve(static_cast<qsizetype>(m_store.allFavorites().size()));
    // Message 5 of chat 12 becomes "12-5". The separator keeps chat 1, message 25 ("1-25") apart
    // from chat 12, message 5.
    for (const Favorite& favorite : m_store.allFavorites())
        items.append(QString::number(favorite.originChatId) + QLatin1Char('-') +
                     QString::number(favorite.originMessageId));
    collectionView()->apply(items, false);
    // The item strings hold ids and no text, so a changed question or answer does not show in
    // them; the cards are therefore configured again explicitly.
    collectionView()->reconfigureItems(items);
    const bool empty = m_store.allFavorites().empty();
    collectionView()->setVisible(!empty);
    emptyStateView()->setVisible(empty);
}

// Actions ----------------------------------------------------------------------

void ProgrammaticFavoritesViewController::openFavoriteChat(int index) {
    // Also ends the call for the -1 that rowOfCell returns for a card without a row.
    if (index < 0 || static_cast<std::size_t>(index) >= m_store.allFavorites().size())
        return;
    // A favourite can outlive its chat, so the lookup may find nothing; the alert then takes the
    // place of the signal.
    const std::optional<std::size_t> chatIndex =
        m_store.chatIndexForFavorite(static_cast<std::size_t>(index));
    if (!chatIndex) {
        auto* alert = new AlertController(Localizable::tr("Chat not found"),
                                          Localizable::tr("The original chat has been deleted."));
        alert->addAction({Localizable::tr("OK"), AlertAction::Style::Default, {}, false, {}});
        present(alert, true);
        return;
    }
    // The store's index is turned into the chat's id here, because an index is only good for the
    // store's present order.
    emit openChatRequested(m_store.allChats()[*chatIndex].chatId);
}

// Only the favourite record goes: the star on its message is the chat's.
void ProgrammaticFavoritesViewController::removeFavorite(int index) {
    // There is no reload here: the handler of favoritesChanged, connected in the constructor, does
    // it.
    if (index >= 0)
        m_store.removeFavorite(static_cast<std::size_t>(index));
}

QMenu* ProgrammaticFavoritesViewController::itemActionsMenu(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_store.allFavorites().size())
        return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(Symbols::icon(QStringLiteral("bubble.left.and.bubble.right")),
                    Localizable::tr("Open Chat"), this, [this, index] { openFavoriteChat(index); });
    menu->addAction(Symbols::icon(QStringLiteral("trash"), SystemColors::red()),
                    Localizable::tr("Delete"), this, [this, index] { removeFavorite(index); });
    // Deleted once the event loop is back, after the chosen action has run.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    return menu;
}

void ProgrammaticFavoritesViewController::showItemActions(int index, const QPoint& globalPosition) {
    // The row is selected first, so that the highlight shows which card the menu belongs to.
    collectionView()->setSelectedRow(index);
    // popup() returns at once instead of waiting for a choice, so the menu cannot be deleted here
    // and has to delete itself.
    if (QMenu* menu = itemActionsMenu(index))
        menu->popup(globalPosition);
}

// Up/Down/Enter are the list's own; Delete removes the selected favourite and
// selects the one that takes its place, and the menu key opens its menu.
bool ProgrammaticFavoritesViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_collectionView)
        return ViewController::eventFilter(watched, event);
    const int row = m_collectionView->selectedRow();
    // Without a selection neither key has a target; returning false leaves the event to the list.
    if (row < 0)
        return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeFavorite(row);
        // rowCount() is read after the removal and has to be the new count. With five cards,
        // deleting row 1 selects row 1 again, now the next card; deleting row 4 gives min(4, 3) =
        // 3. After the last card it is min(0, -1) = -1, no selection.
        m_collectionView->setSelectedRow(std::min(row, m_collectionView->rowCount() - 1));
        return true;
    }
    // Only the keyboard's request is taken here; a right click arrives through
    // rowContextMenuRequested with its own position.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // A key press has no pointer position of its own, so the menu opens at the card: 16 px in
        // from the row's left edge and halfway down it, converted from viewport to screen
        // coordinates.
        const QRect rect = m_collectionView->rowRect(row);
        showItemActions(row, m_collectionView->viewport()->mapToGlobal(
                                 rect.topLeft() + QPoint(itemInset, rect.height() / 2)));
        return true;
    }
    return false;
}
