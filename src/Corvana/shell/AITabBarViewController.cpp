/*
 * Shows one of four child screens at a time in a container view, switched by a tab bar, and turns
 * the children's signals into pushes on the surrounding navigation stack. One tag from 0 to 3 ties
 * together a tab's data, its title and symbol, its child and its Ctrl+digit shortcut, so the
 * orders in which these are built have to agree. A tab click or a shortcut passes through
 * didSelectItem to showChild, which moves the selected index, the child and the bar together.
 * Starting a chat goes through startNewChat into openChat, the same step that opens listed chats
 * and search results.
 */
#include "shell/AITabBarViewController.h"

#include "AppLogging.h"
#include "analytics/AnalyticsEvents.h"
#include "chat/NavigationMenus.h"
#include "chat/ProgrammaticChatViewController.h"
#include "images/ImageFlowViewController.h"
#include "library/ProgrammaticChatListViewController.h"
#include "library/ProgrammaticFavoritesViewController.h"
#include "library/ProgrammaticPromptsViewController.h"
#include "library/ProgrammaticTemplateViewController.h"
#include "library/SearchViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Symbols.h"
#include "prompts/PromptCatalogue.h"
#include "security/PasscodeLock.h"
#include "security/PasscodeViewController.h"
#include "settings/ProgrammaticSettingsViewController.h"
#include "shared/GlobalSettings.h"
#include "shell/ImageStudioRoutes.h"
#include "siri/SiriViewController.h"
#include "speech/ProgrammaticVoiceSelectorViewController.h"
#include "storage/ChatSearch.h"
#include "storage/ChatStore.h"
#include "storage/HistoryManager.h"

#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace {

// The title and symbol name of one tab; its tag is not stored here but is the item's position in
// the array tabItems returns.
struct TabItem {
    QString title;
    QString symbol;
};

// In tag order.
std::array<TabItem, 4> tabItems() {
    // The positions must match AITabSelections and the order of m_viewControllers: tag 2, for
    // example, is ImageFlow, the "Images" item here and the hub made in createChildren. The array
    // is built anew on each call, so the titles are looked up at the time of use.
    return {{
        {Localizable::tr("Chats"), QStringLiteral("bubble.left.and.bubble.right")},
        {Localizable::tr("Prompts"), QStringLiteral("text.bubble")},
        {Localizable::tr("Images"), QStringLiteral("photo")},
        {Localizable::tr("Favorites"), QStringLiteral("star.fill")},
    }};
}

// Flat, compact items: the selected one in the tint colour on a light wash.
const char* const tabBarStyleSheet = R"(
QTabBar { background: transparent; }
QTabBar::tab { background: transparent; border: none; color: #8E8E93; font-size: 13px;
               padding: 6px 10px; margin: 0 1px; border-radius: 8px; }
QTabBar::tab:hover:!selected { background: rgba(142, 142, 147, 0.14); }
QTabBar::tab:selected { color: #007AFF; background: rgba(0, 122, 255, 0.10); }
)";

// The event a choice in the model menu is counted under; the retired models
// are never offered there.
std::optional<QString> modelMenuEvent(AIModel model) {
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator added later. The return after the switch covers a value that matches no
    // enumerator.
    switch (model) {
    case AIModel::GPT35:
        return QStringLiteral("id_gpt_menu_item_3_5");
    case AIModel::GPT52:
        return QStringLiteral("id_gpt_menu_item_5_2");
    case AIModel::GPT52Thinking:
        return QStringLiteral("id_gpt_menu_item_5_2_thinking");
    case AIModel::GPT4:
    case AIModel::GPT4Web:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// Keeps only a reference to the store, which therefore has to outlive the container. The bar, the
// container view and the children stay null or empty until viewDidLoad runs.
AITabBarViewController::AITabBarViewController(ChatStore& store, QWidget* parent)
    : ViewController(parent)
    , m_store(store) {}

// The order matters: the tabs need the bar, showChild needs the children, and addShortcuts makes
// one tab shortcut per child. The menus come before the button title because
// updateModelButtonTitle hands them to the bar items.
void AITabBarViewController::viewDidLoad() {
    buildViews();
    setUpTabBar();
    createChildren();
    showChild(static_cast<int>(AITabSelections::StartersList));
    // Connected only now because QTabBar already reports a change of current tab when the first
    // tab is added, at a time when no child exists. The signal carries a bar index, which is
    // translated to the tag stored with that tab.
    connect(m_tabBar, &QTabBar::currentChanged, this,
            [this](int index) { didSelectItem(m_tabBar->tabData(index).toInt()); });
    m_helpMenu = createHelpMenu(this, [this] { startHelpChat(); });
    m_modelMenu = createModelMenu(this, [this](AIModel model) { modelChosen(model); });
    updateModelButtonTitle();
    addShortcuts();
}

// The tab bar and the container view come from the layout resource "Main".
void AITabBarViewController::buildViews() {
    // Gives the layout resource a way to create the tab bar by its class name; the two views are
    // then found by their object names.
    const QHash<QString, LayoutResource::WidgetFactory> widgets = {
        {QStringLiteral("QTabBar"),
         [](QWidget* parent) {
             return new QTabBar(parent);
         }},
    };
    QWidget* content = LayoutResource::instantiate(
        QStringLiteral("Main"), QStringLiteral("AITabBarViewController"), this, widgets);
    if (content) {
        m_tabBar = content->findChild<QTabBar*>(QStringLiteral("tabBar"));
        m_containerView = content->findChild<QWidget*>(QStringLiteral("containerView"));
    }
    // One missing view is enough to give up the whole loaded content. Deleting it also destroys
    // the view that was found, so both pointers are set again to the plain replacements; deleting
    // a null content does nothing.
    if (!m_tabBar || !m_containerView) {
        // Only a broken build lacks the layout; the screen still works, plainly laid out.
        qCInfo(lcUi).noquote() << QStringLiteral(
            "Layout resource \"Main/AITabBarViewController\" lacks a view of the screen");
        delete content;
        content = new QWidget(this);
        auto* plain = new QVBoxLayout(content);
        m_containerView = new QWidget(content);
        m_tabBar = new QTabBar(content);
        plain->addWidget(m_containerView, 1);
        plain->addWidget(m_tabBar, 0, Qt::AlignHCenter);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Installed last, so that the filter sits on the container view finally in use, whether loaded
    // or plain. eventFilter needs it to resize the shown child and refit the bar.
    m_containerView->installEventFilter(this);
}

// Fills the bar and measures it once, while m_titlesOnly is still false, so that the stored width
// includes the symbols.
void AITabBarViewController::setUpTabBar() {
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(false);
    m_tabBar->setElideMode(Qt::ElideRight); // only where even the titles alone do not fit
    m_tabBar->setIconSize(QSize(20, 20));
    m_tabBar->setCursor(Qt::PointingHandCursor);
    m_tabBar->setStyleSheet(QString::fromLatin1(tabBarStyleSheet));
    const std::array<TabItem, 4> items = tabItems();
    for (int tag = 0; tag < static_cast<int>(items.size()); ++tag) {
        const int index = m_tabBar->addTab(items.at(tag).title);
        // Later lookups go through this tag rather than the tab's position in the bar.
        m_tabBar->setTabData(index, tag);
    }
    updateTabIcons();
    // Applies the style sheet before measuring; otherwise the size hint could miss the font size
    // and padding it sets. The icons had to be set first for the same reason, as they add to the
    // width.
    m_tabBar->ensurePolished();
    m_fullTabBarWidth = m_tabBar->sizeHint().width();
}

// Creates the four children hidden and parented to the container itself, not to the container
// view; shownChild relies on this difference to tell that none is shown yet.
void AITabBarViewController::createChildren() {
    const auto open = [this](std::int64_t chatId) {
        openChat(chatId);
    };
    const auto start = [this](const QString& starterText) {
        startNewChat(starterText);
    };
    auto* chats = new ProgrammaticChatListViewController(m_store, this);
    connect(chats, &ProgrammaticChatListViewController::openChatRequested, this, open);
    connect(chats, &ProgrammaticChatListViewController::newChatRequested, this,
            [this] { startNewChat(); });
    auto* prompts = new ProgrammaticPromptsViewController(this);
    connect(prompts, &ProgrammaticPromptsViewController::newChatRequested, this, start);
    connect(prompts, &ProgrammaticPromptsViewController::fillInRequested, this,
            &AITabBarViewController::openFillIn);
    auto* imageStudio = new ImageStudioRoutes(HistoryManager::shared(), this);
    auto* favorites = new ProgrammaticFavoritesViewController(m_store, this);
    connect(favorites, &ProgrammaticFavoritesViewController::openChatRequested, this, open);
    // The position in this list is the tag: didSelectItem checks against its size and showChild
    // indexes it directly.
    m_viewControllers = {chats, prompts, imageStudio->makeHub(this), favorites};
    for (ViewController* child : std::as_const(m_viewControllers))
        child->hide();
}

// Ctrl+N starts a new chat as the chat list's button does; Ctrl+1…4 pick a
// tab; Ctrl+F on the chat list searches every chat.
void AITabBarViewController::addShortcuts() {
    auto* newChat = new QShortcut(QKeySequence::New, this);
    connect(newChat, &QShortcut::activated, this, [this] {
        if (!isCoveredByPresentedScreen())
            startNewChat();
    });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Within the container only: the chat list beside it has its own.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    // Every condition must hold: no presented screen, the Chats tab selected and the container on
    // top of its stack. With the chat list beside the container another tab is selected, so this
    // shortcut then does nothing.
    connect(find, &QShortcut::activated, this, [this] {
        const NavigationController* navigation = navigationController();
        if (!isCoveredByPresentedScreen() &&
            m_selectedIndex == static_cast<int>(AITabSelections::ChatList) && navigation &&
            navigation->topViewController() == this)
            openSearch();
    });
    for (int tag = 0; tag < m_viewControllers.size(); ++tag) {
        // Qt's digit keys are consecutive, so tag 2 gives Qt::Key_1 + 2, which is Qt::Key_3, and
        // Ctrl+3 selects Images. The lambda copies the tag, because the loop variable is gone when
        // the shortcut fires.
        const auto key = static_cast<Qt::Key>(Qt::Key_1 + tag);
        auto* tab = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        connect(tab, &QShortcut::activated, this, [this, tag] {
            if (!isCoveredByPresentedScreen())
                didSelectItem(tag);
        });
    }
}

// Checks the chat list's tag first: Ctrl+1 still arrives here while that tab is hidden, and must
// emit the request rather than show the child. The range check keeps showChild from indexing
// outside the list.
void AITabBarViewController::didSelectItem(int tag) {
    if (m_chatListBeside && tag == static_cast<int>(AITabSelections::ChatList)) {
        emit chatListBesideRequested();
        return;
    }
    if (tag == m_selectedIndex || tag < 0 || tag >= m_viewControllers.size())
        return;
    showChild(tag);
}

void AITabBarViewController::setChatListBeside(bool beside) {
    // The bar does not exist before loading, and the loop below uses it at once.
    loadViewIfNeeded();
    // Set before any tab is hidden, because hiding the current tab makes QTabBar choose another
    // and emit currentChanged, which runs didSelectItem within the loop.
    m_chatListBeside = beside;
    const int chatList = static_cast<int>(AITabSelections::ChatList);
    for (int index = 0; index < m_tabBar->count(); ++index) {
        if (m_tabBar->tabData(index).toInt() == chatList)
            m_tabBar->setTabVisible(index, !beside);
    }
    // The width with all four items still decides on symbols: the list is
    // beside only on windows wide enough for them.
    m_tabBar->updateGeometry();
    // The bar's size hint has changed with its visible tabs, so the layout around it must drop its
    // cached sizes.
    m_tabBar->parentWidget()->layout()->invalidate();
    // Hiding the tab may already have switched the child through currentChanged; this covers the
    // case where Chats is still selected. Going back to a bar with all tabs leaves the shown child
    // as it is.
    if (beside && m_selectedIndex == chatList)
        showChild(static_cast<int>(AITabSelections::StartersList));
}

// Swaps the child in the container view, with the appearance callbacks of
// both while the container is on screen, and selects its item in the bar.
void AITabBarViewController::showChild(int tag) {
    // Null on the first call, although m_selectedIndex starts at 0, since no child is in the
    // container view yet. The tag must be valid here: at() does not accept one out of range.
    ViewController* previous = shownChild();
    ViewController* next = m_viewControllers.at(tag);
    // While the container is hidden, as during loading, no callbacks are sent from here; its own
    // viewWillAppear and viewDidAppear pass them to the child later.
    const bool onScreen = isVisible();
    if (onScreen) {
        if (previous)
            previous->beginAppearanceTransition(false, false);
        next->beginAppearanceTransition(true, false);
    }
    if (previous) {
        previous->hide();
        // Moving the old child out of the container view keeps shownChild to a single answer,
        // while the child stays alive and keeps its state for the next switch.
        previous->setParent(this);
    }
    m_selectedIndex = tag;
    // Setting a new parent hides a widget in Qt, so show() has to come after it; the geometry is
    // set in between so that the child appears at its final size.
    next->setParent(m_containerView);
    next->setGeometry(m_containerView->rect());
    next->show();
    if (onScreen) {
        if (previous)
            previous->endAppearanceTransition();
        next->endAppearanceTransition();
        focusShownList();
    }
    setTitle(tabItems().at(static_cast<std::size_t>(tag)).title);
    {
        // Keeps this change of the current tab from coming back through currentChanged into
        // didSelectItem. It matters when the switch came from a shortcut or from
        // setChatListBeside, where the bar has not moved yet.
        const QSignalBlocker blocker(m_tabBar);
        for (int index = 0; index < m_tabBar->count(); ++index) {
            if (m_tabBar->tabData(index).toInt() == tag)
                m_tabBar->setCurrentIndex(index);
        }
    }
    // Must follow the change of the current tab, because the tint is chosen by the bar's
    // currentIndex and not by m_selectedIndex.
    updateTabIcons();
}

// The shown tab's list takes the keyboard, so that the arrow keys work at
// once after a switch or on coming back from a chat.
void AITabBarViewController::focusShownList() {
    ViewController* child = shownChild();
    // Takes the first collection view found among the child's descendants; a child without one
    // leaves the focus where it is.
    if (auto* list = child ? child->findChild<CollectionView*>() : nullptr)
        list->setFocus(Qt::OtherFocusReason);
}

// Gives the selected child only if it really sits in the container view. Before the first
// showChild, and before the children exist, the result is null, so callers such as the resize
// filter can run early.
ViewController* AITabBarViewController::shownChild() const {
    ViewController* child = m_viewControllers.value(m_selectedIndex);
    return child && m_containerView && child->parentWidget() == m_containerView ? child : nullptr;
}

// The selected item's symbol in the tint colour, the others grey; none on a
// narrow bar.
void AITabBarViewController::updateTabIcons() {
    const std::array<TabItem, 4> items = tabItems();
    for (int index = 0; index < m_tabBar->count(); ++index) {
        const int tag = m_tabBar->tabData(index).toInt();
        const QColor tint =
            index == m_tabBar->currentIndex() ? SystemColors::blue() : SystemColors::grey();
        m_tabBar->setTabIcon(
            index, m_titlesOnly
                       ? QIcon()
                       : Symbols::icon(items.at(static_cast<std::size_t>(tag)).symbol, tint));
    }
}

// A window too narrow for the items with their symbols shows their whole
// titles rather than shortened ones beside symbols.
void AITabBarViewController::fitTabBar() {
    // Compares the room inside the margins with the stored width, not with the bar's current size
    // hint: that hint shrinks once the symbols go, and the bar would flip back and forth. With a
    // container 400 wide, margins of 12 on both sides and a full width of 380, the room is 376, so
    // only titles are shown.
    const QMargins margins = m_tabBar->parentWidget()->layout()->contentsMargins();
    const int room = m_containerView->width() - margins.left() - margins.right();
    const bool titlesOnly = room < m_fullTabBarWidth;
    // Most resizes do not cross the limit, and the icons are then not rebuilt.
    if (titlesOnly == m_titlesOnly)
        return;
    m_titlesOnly = titlesOnly;
    updateTabIcons();
}

// Opens the child's transition that viewDidAppear closes; the disappearing pair works the same
// way, so each begin needs its matching end. The title is refreshed as well, since the model may
// have changed while another screen was on top.
void AITabBarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    updateModelButtonTitle();
    if (ViewController* child = shownChild())
        child->beginAppearanceTransition(true, animated);
}

void AITabBarViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Ends the child's transition before the focus moves into its list, and before the queued
    // appeared signal lets others react.
    if (ViewController* child = shownChild())
        child->endAppearanceTransition();
    focusShownList();
    QMetaObject::invokeMethod(this, &AITabBarViewController::appeared, Qt::QueuedConnection);
}

void AITabBarViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (ViewController* child = shownChild())
        child->beginAppearanceTransition(false, animated);
}

void AITabBarViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (ViewController* child = shownChild())
        child->endAppearanceTransition();
}

// Only watches: the event is passed on to the base class in every case, so the container view
// still handles its own resize.
bool AITabBarViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_containerView && event->type() == QEvent::Resize) {
        if (ViewController* child = shownChild())
            child->setGeometry(m_containerView->rect());
        fitTabBar();
    }
    return ViewController::eventFilter(watched, event);
}

QString AITabBarViewController::modelButtonTitle() const {
    return ProgrammaticChatViewController::modelTitle();
}

// The bar's items, the first one rightmost: settings, help, the model button,
// Siri.
void AITabBarViewController::updateModelButtonTitle() {
    // Reached from viewWillAppear, model changes and chat starts. Before loading, the menus have
    // not been created, and viewDidLoad calls this again once they are.
    if (!isViewLoaded())
        return;
    // All four items are rebuilt each time, because setRightBarButtonItems takes the full list;
    // changing the title alone means passing the others again.
    BarButtonItem settings;
    settings.symbolName = QStringLiteral("gearshape");
    settings.toolTip = Localizable::tr("Settings");
    settings.action = [this] {
        settingsButtonPressed();
    };
    BarButtonItem help;
    help.symbolName = QStringLiteral("questionmark");
    help.toolTip = Localizable::tr("Help");
    help.menu = m_helpMenu;
    BarButtonItem model;
    model.title = modelButtonTitle();
    model.toolTip = modelMenuTitle();
    model.menu = m_modelMenu;
    model.emphasized = true;
    BarButtonItem siri;
    siri.symbolName = QStringLiteral("wand.and.stars");
    siri.toolTip = Localizable::tr("Siri Shortcuts");
    siri.action = [this] {
        startSiriViewController();
    };
    setRightBarButtonItems({settings, help, model, siri});
}

void AITabBarViewController::modelChosen(AIModel model) {
    // A model without an event is still selected below; only the logging is skipped.
    if (const std::optional<QString> event = modelMenuEvent(model))
        logAnalyticsEvent(*event);
    GlobalSettings::setSelectedModel(model);
    // Has to follow the change of the setting, so that the new title is read.
    updateModelButtonTitle();
}

void AITabBarViewController::settingsButtonPressed() {
    logAnalyticsEvent(QStringLiteral("id_sc_settings_tab"));
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    auto* settings = new ProgrammaticSettingsViewController;
    // The settings screen only asks; the container presents the PIN screen on it and pushes the
    // Siri screen on the stack. The connections are made before the push, so no request from the
    // screen is missed.
    connect(settings, &ProgrammaticSettingsViewController::passcodeScreenRequested, this,
            [this, settings](bool lockEnabled) { presentPasscode(settings, lockEnabled); });
    connect(settings, &ProgrammaticSettingsViewController::siriShortcutsRequested, this,
            &AITabBarViewController::startSiriViewController);
    // The settings screen is also the context object here, so the connection ends with it and the
    // captured pointer is not used after its destruction. The picker gets its language before it
    // is presented.
    connect(settings, &ProgrammaticSettingsViewController::voiceSelectionRequested, settings,
            [settings](const QString& languageCode) {
                auto* picker = new ProgrammaticVoiceSelectorViewController;
                picker->languageCode = languageCode;
                settings->present(picker, true);
            });
    navigation->pushViewController(settings, true);
}

// The lock row: with the lock on, the current PIN turns it off; with it off,
// a new PIN chosen twice turns it on.
void AITabBarViewController::presentPasscode(ProgrammaticSettingsViewController* settings,
                                             bool lockEnabled) {
    DefaultsStore& defaults = DefaultsStore::standard();
    PasscodeViewController* passcode = PasscodeViewController::instantiate(defaults);
    // Without a PIN screen nothing is presented and the lock stays as it was.
    if (!passcode)
        return;
    // The completion runs later, when the settings screen may already be gone; the guarded pointer
    // then reads null and the lock is left unchanged.
    const QPointer<ProgrammaticSettingsViewController> screen(settings);
    if (lockEnabled) {
        passcode->mode = PasscodeViewController::Mode::VERIFY;
        // The PIN screen is given the stored hash to compare with, as the PIN itself is not at
        // hand here.
        passcode->oldPincodeHash =
            PasscodeLock::passcodeLockState(defaults).hash.value_or(QString());
        passcode->completion = [screen](const QString&, const QString&,
                                        PasscodeViewController::Mode) {
            if (screen)
                screen->disablePasscodeLock();
        };
    } else {
        passcode->mode = PasscodeViewController::Mode::CREATE;
        passcode->completion = [screen](const QString& pin, const QString&,
                                        PasscodeViewController::Mode) {
            if (screen)
                screen->enablePasscodeLock(pin);
        };
    }
    // Mode, hash and completion are set before this point, so that the screen loads with them in
    // place.
    settings->present(passcode, true);
}

void AITabBarViewController::startSiriViewController() {
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (SiriViewController* siri = SiriViewController::instantiate())
        navigation->pushViewController(siri, true);
}

void AITabBarViewController::startHelpChat() {
    startNewChat(whatCanYouDoText());
}

ProgrammaticChatViewController* AITabBarViewController::startNewChat(const QString& starterText) {
    // The selected model is reset before the chat is created, so a choice made earlier in the
    // model menu does not carry over to a new chat.
    GlobalSettings::setSelectedModel(GlobalSettings::defaultModel());
    updateModelButtonTitle();
    // The chat must be in the store before openChat, which looks it up by id and returns null for
    // an unknown one. If opening fails, the entry is taken out again below.
    const std::int64_t chatId = m_store.appendChat(m_store.newChat());
    ProgrammaticChatViewController* chat = openChat(chatId, starterText);
    // A chat nobody can see would only linger in the store.
    if (!chat)
        m_store.discardChat(chatId);
    return chat;
}

ProgrammaticChatViewController* AITabBarViewController::openChat(std::int64_t chatId,
                                                                 const QString& starterText) {
    NavigationController* navigation = navigationController();
    if (!navigation || !m_store.chat(chatId))
        return nullptr;
    auto* chat = new ProgrammaticChatViewController(m_store);
    chat->chatId = chatId;
    // An empty starter text means the chat opens and waits for the user; any other text marks it
    // to be sent by the chat screen. These fields are set before the push, which may load the
    // screen.
    chat->initiateStarter = !starterText.isEmpty();
    chat->starterText = starterText;
    // A model changed inside the chat also renames the button on this container, which lies below
    // it in the stack.
    connect(chat, &ProgrammaticChatViewController::modelChanged, this,
            &AITabBarViewController::updateModelButtonTitle);
    navigation->pushViewController(chat, true);
    return chat;
}

// Once its chat is open the fill-in screen leaves the stack, so that going
// back from the chat leads to where the entry was chosen.
void AITabBarViewController::openFillIn(const PromptEntry& entry) {
    NavigationController* navigation = navigationController();
    // The first hint becomes the initial prompt, so an entry without hints cannot be filled in and
    // is ignored; front() requires a list that is not empty.
    if (!navigation || entry.hints.isEmpty())
        return;
    auto* fillIn = new ProgrammaticTemplateViewController;
    fillIn->initialLabelText = entry.title;
    fillIn->initialStarterText = entry.templateText;
    fillIn->initialPrompt = entry.hints.front();
    connect(fillIn, &ProgrammaticTemplateViewController::newChatRequested, this,
            [this, navigation = QPointer(navigation)](const QString& starterText) {
                // If no chat could be opened, the fill-in screen stays, and with it the text typed
                // there. The guarded pointer covers a navigation controller destroyed since the
                // connection was made.
                if (!startNewChat(starterText) || !navigation)
                    return;
                QList<ViewController*> screens = navigation->viewControllers();
                // A stack of tabs, fill-in, chat becomes tabs, chat. The chat remains on top, so
                // the stack is replaced without animation.
                screens.removeIf([](ViewController* screen) {
                    return qobject_cast<ProgrammaticTemplateViewController*>(screen) != nullptr;
                });
                navigation->setViewControllers(screens, false);
            });
    navigation->pushViewController(fillIn, true);
}

// Search -----------------------------------------------------------------------

SearchViewController* AITabBarViewController::openSearch() {
    NavigationController* navigation = navigationController();
    if (!navigation)
        return nullptr;
    // A second request while the search is on top reuses that screen and selects its text, so that
    // typing replaces the old query instead of stacking another search.
    if (auto* shown = qobject_cast<SearchViewController*>(navigation->topViewController())) {
        shown->searchField()->setFocus();
        shown->searchField()->selectAll();
        return shown;
    }
    // Created once and owned by the container, since each search screen receives it by reference
    // and later searches use it again.
    if (!m_chatSearch) {
        m_chatSearch = new ChatSearch(m_store, this);
        // Folded while the screen slides in and the first letters are typed.
        m_chatSearch->prepare();
    }
    auto* search = new SearchViewController(m_store, *m_chatSearch);
    connect(search, &SearchViewController::openChatAtMessage, this,
            &AITabBarViewController::openSearchResult);
    connect(search, &SearchViewController::closeRequested, this,
            [navigation = QPointer(navigation), search = QPointer(search)] {
                // Pops only while the search is the top screen: a late or repeated close request
                // would otherwise remove the chat opened over it, or the screen below.
                if (navigation && search && navigation->topViewController() == search)
                    navigation->popViewController(true);
            });
    navigation->pushViewController(search, true);
    return search;
}

// The chat goes on top of the search, so that going back leads to the results.
void AITabBarViewController::openSearchResult(std::int64_t chatId,
                                              std::optional<std::int64_t> messageId) {
    ProgrammaticChatViewController* chat = openChat(chatId);
    // No chat screen comes back when the chat has since left the store or there is no navigation
    // stack; a result without a message id just opens the chat.
    if (chat && messageId)
        chat->revealMessage(*messageId);
}
