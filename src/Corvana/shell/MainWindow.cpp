#include "shell/MainWindow.h"

#include "chat/ProgrammaticChatViewController.h"
#include "library/ProgrammaticChatListViewController.h"
#include "platform/DefaultsStore.h"
#include "platform/Localizable.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/AITabBarViewController.h"
#include "shell/ContinueConversation.h"
#include "shell/IntroViewController.h"
#include "shell/KeyboardShortcutsViewController.h"
#include "storage/TextScale.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

MainWindow::MainWindow(ChatStore& store, QWidget* parent)
    : MainWindow(store, DefaultsStore::standard(), parent) {}

MainWindow::MainWindow(ChatStore& store, DefaultsStore& defaults, QWidget* parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_tabBarViewController(new AITabBarViewController(store))
    , m_navigationController(new NavigationController(m_tabBarViewController, this))
    , m_chatSidebar(new ProgrammaticChatListViewController(store))
    , m_sidebarView(buildSidebar())
    , m_continueConversation(new ContinueConversation(
          store, [this] { return topScreen(); }, {}, this)) {
    setWindowTitle(appName);
    connect(m_continueConversation, &ContinueConversation::currentModelChanged,
            m_tabBarViewController, &AITabBarViewController::updateModelButtonTitle);
    connect(m_continueConversation, &ContinueConversation::openChatRequested,
            m_tabBarViewController,
            [this](std::int64_t chatId) { m_tabBarViewController->openChat(chatId); });
    connect(m_navigationController, &NavigationController::topViewControllerChanged, this,
            &MainWindow::followTop);
    connect(m_tabBarViewController, &AITabBarViewController::chatListBesideRequested, this,
            [this] { m_chatSidebar->tableView()->setFocus(); });
    addCloseShortcut();
    addSearchShortcut();
    addTextSizeShortcuts();
    addAppShortcuts();
    setMinimumSize(minimumWindowSize);
    restoreStoredGeometry();
    updatePanes();
}

// The chat list under a header like the navigation bar's, with a hairline
// that sets it off from the stack.
QWidget* MainWindow::buildSidebar() {
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("chatSidebar"));
    sidebar->setFixedWidth(sidebarWidth);
    auto* header = new QLabel(Localizable::tr("Chats"), sidebar);
    header->setObjectName(QStringLiteral("chatSidebarTitle"));
    QFont titleFont = header->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    header->setFont(titleFont);
    header->setAlignment(Qt::AlignCenter);
    header->setFixedHeight(NavigationBar::barHeight);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(m_chatSidebar, 1);
    auto* hairline = new QWidget(sidebar);
    hairline->setFixedWidth(1);
    hairline->setStyleSheet(QStringLiteral("background: rgba(128, 128, 128, 0.25);"));
    auto* row = new QHBoxLayout(sidebar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(column, 1);
    row->addWidget(hairline);
    connect(m_chatSidebar, &ProgrammaticChatListViewController::openChatRequested, this,
            &MainWindow::openChatBeside);
    connect(m_chatSidebar, &ProgrammaticChatListViewController::newChatRequested, this,
            &MainWindow::startChatBeside);
    // Ctrl+F searches from the chat list beside the stack as from its tab.
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), sidebar);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (!m_navigationController->topViewController()->presentedViewController())
            m_tabBarViewController->openSearch();
    });
    sidebar->hide();
    return sidebar;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updatePanes();
}

// The panes are placed by hand, once the layout is decided: the stack never
// passes through a width it would only have for a moment.
void MainWindow::updatePanes() {
    const bool twoPane = width() >= twoPaneMinimumWidth;
    const int stackLeft = twoPane ? sidebarWidth : 0;
    m_sidebarView->setGeometry(0, 0, sidebarWidth, height());
    m_navigationController->setGeometry(stackLeft, 0, width() - stackLeft, height());
    if (twoPane == m_twoPane)
        return;
    m_twoPane = twoPane;
    m_chatSidebar->beginAppearanceTransition(twoPane, false);
    m_sidebarView->setVisible(twoPane);
    m_chatSidebar->endAppearanceTransition();
    m_tabBarViewController->setChatListBeside(twoPane);
    followTop(m_navigationController->topViewController());
}

void MainWindow::openChatBeside(std::int64_t chatId) {
    const auto* shown =
        qobject_cast<ProgrammaticChatViewController*>(m_navigationController->topViewController());
    if (shown && shown->chatId == chatId)
        return;
    m_navigationController->popToRootViewController(false);
    m_tabBarViewController->openChat(chatId);
}

void MainWindow::startChatBeside() {
    m_navigationController->popToRootViewController(false);
    m_tabBarViewController->startNewChat();
}

// A window destroyed while shown hides first, so that its screens hear that
// they disappear (and act on it) while the window is still whole.
MainWindow::~MainWindow() {
    hide();
}

// Ctrl+W closes the screen above the tabs (the chat), unless something is
// presented over it.
void MainWindow::addCloseShortcut() {
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, [this] {
        ViewController* top = m_navigationController->topViewController();
        if (top && top != m_tabBarViewController && !top->presentedViewController())
            m_navigationController->popViewController(true);
    });
}

// Ctrl+Shift+F searches every chat from any screen, unless something is
// presented over it.
void MainWindow::addSearchShortcut() {
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this);
    connect(search, &QShortcut::activated, this, [this] {
        ViewController* top = m_navigationController->topViewController();
        if (top && !top->presentedViewController())
            m_tabBarViewController->openSearch();
    });
}

// Ctrl+= (or Ctrl++) and Ctrl+- change the chats' text size a step, Ctrl+0
// brings it back to normal; whatever screen is shown.
void MainWindow::addTextSizeShortcuts() {
    TextScale& scale = TextScale::shared();
    const std::pair<QKeySequence, void (TextScale::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), &TextScale::larger},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), &TextScale::larger},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), &TextScale::smaller},
        {QKeySequence(Qt::CTRL | Qt::Key_0), &TextScale::reset},
    };
    for (const auto& [sequence, change] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, &scale, change);
    }
}

// F1 and Ctrl+/ show the shortcuts sheet (once); Ctrl+Q closes the window as
// its close button does, which stores its frame and quits.
void MainWindow::addAppShortcuts() {
    for (const QKeySequence& sequence :
         {QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_Slash)}) {
        auto* help = new QShortcut(sequence, this);
        connect(help, &QShortcut::activated, this, &MainWindow::showKeyboardShortcuts);
    }
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

TopScreen MainWindow::topScreen() {
    if (!isVisible())
        return TopScreen::Nothing;
    ViewController* top = ViewController::topmostPresented(this);
    if (top == m_navigationController)
        return TopScreen::MainScreen;
    return qobject_cast<IntroViewController*>(top) ? TopScreen::StartScreen
                                                   : TopScreen::OtherScreen;
}

void MainWindow::bringToFront() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::showKeyboardShortcuts() {
    ViewController* top = ViewController::topmostPresented(this);
    if (top && !qobject_cast<KeyboardShortcutsViewController*>(top))
        top->present(new KeyboardShortcutsViewController, true);
}

// The window is named after what its top screen shows (a chat: its title);
// the chat list beside the stack marks the chat shown.
void MainWindow::followTop(ViewController* top) {
    const auto* chat = qobject_cast<ProgrammaticChatViewController*>(top);
    m_chatSidebar->selectChat(chat ? std::optional(chat->chatId) : std::nullopt);
    disconnect(m_topTitleConnection);
    const auto retitle = [this, top] {
        const QString shown = top ? top->windowTitle() : QString();
        setWindowTitle(shown.isEmpty() ? appName : shown + QStringLiteral(" — ") + appName);
    };
    if (top)
        m_topTitleConnection = connect(top, &QWidget::windowTitleChanged, this, retitle);
    retitle();
}

QRect MainWindow::firstTimeGeometry(const QRect& availableArea) {
    QRect frame(QPoint(), firstTimeSize.boundedTo(availableArea.size()));
    frame.moveCenter(availableArea.center());
    return frame;
}

QRect MainWindow::clampedGeometry(const QRect& frame, const QRect& availableArea) {
    QRect clamped(frame.topLeft(), frame.size().boundedTo(availableArea.size()));
    clamped.moveLeft(std::clamp(clamped.left(), availableArea.left(),
                                availableArea.right() - clamped.width() + 1));
    clamped.moveTop(std::clamp(clamped.top(), availableArea.top(),
                               availableArea.bottom() - clamped.height() + 1));
    return clamped;
}

// Stored geometry that cannot be read (or none) gives the first-time frame;
// a stored frame from a larger or since removed screen is fitted into the
// screen the window opens on.
void MainWindow::restoreStoredGeometry() {
    const std::optional<QByteArray> stored = m_defaults.data(geometryKey);
    if (stored && restoreGeometry(*stored)) {
        const QScreen* screen = QGuiApplication::screenAt(geometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            setGeometry(clampedGeometry(geometry(), screen->availableGeometry()));
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), firstTimeSize);
    setGeometry(firstTimeGeometry(area));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    m_defaults.setObject(geometryKey, saveGeometry());
    QWidget::closeEvent(event);
}
