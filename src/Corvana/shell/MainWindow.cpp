#include "shell/MainWindow.h"

#include "platform/DefaultsStore.h"
#include "platform/ui/NavigationController.h"
#include "shell/AITabBarViewController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

MainWindow::MainWindow(ChatStore& store, QWidget* parent)
    : MainWindow(store, DefaultsStore::standard(), parent) {}

MainWindow::MainWindow(ChatStore& store, DefaultsStore& defaults, QWidget* parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_tabBarViewController(new AITabBarViewController(store))
    , m_navigationController(new NavigationController(m_tabBarViewController, this)) {
    setWindowTitle(appName);
    connect(m_navigationController, &NavigationController::topViewControllerChanged, this,
            &MainWindow::followTop);
    addCloseShortcut();
    addSearchShortcut();
    setMinimumSize(minimumWindowSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigationController);
    restoreStoredGeometry();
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

// The window is named after what its top screen shows (a chat: its title).
void MainWindow::followTop(ViewController* top) {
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

// Stored geometry that cannot be read (or none) gives the first-time frame.
void MainWindow::restoreStoredGeometry() {
    const std::optional<QByteArray> stored = m_defaults.data(geometryKey);
    if (stored && restoreGeometry(*stored))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), firstTimeSize);
    setGeometry(firstTimeGeometry(area));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    m_defaults.setObject(geometryKey, saveGeometry());
    QWidget::closeEvent(event);
}
