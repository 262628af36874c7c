#pragma once

// MainWindow: the app's one window. It holds the main navigation stack, whose
// root is the tab container, and remembers where the user left it: its size
// and position are stored when it closes and restored when it opens again.
// The first time it opens at a phone-like size, centred on the primary screen.
// From twoPaneMinimumWidth on, the chat list stays on the left and the stack
// (the tabs, the chat opened from the list) on the right; a narrower window
// keeps the one stack.

#include "shell/TopScreen.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

class AITabBarViewController;
class ChatStore;
class ContinueConversation;
class DefaultsStore;
class NavigationController;
class ProgrammaticChatListViewController;
class ViewController;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    static inline const QString geometryKey = QStringLiteral("mainWindowGeometry");
    static constexpr QSize firstTimeSize{480, 860};
    static constexpr QSize minimumWindowSize{360, 520};
    static inline const QString appName = QStringLiteral("Corvana");
    static constexpr int twoPaneMinimumWidth = 900;
    static constexpr int sidebarWidth = 320;

    // Stores its geometry in the standard defaults store.
    explicit MainWindow(ChatStore& store, QWidget* parent = nullptr);
    MainWindow(ChatStore& store, DefaultsStore& defaults, QWidget* parent = nullptr);
    ~MainWindow() override;

    NavigationController* navigationController() const { return m_navigationController; }
    AITabBarViewController* tabBarViewController() const { return m_tabBarViewController; }
    ProgrammaticChatListViewController* chatSidebar() const { return m_chatSidebar; }
    bool isTwoPane() const { return m_twoPane; }
    // Turns conversations continued from the assistant into chats, opened
    // on this window's navigation stack.
    ContinueConversation* continueConversation() const { return m_continueConversation; }

    // The main screen while nothing is presented over the stack.
    TopScreen topScreen();
    // Shows the window in front of the others, no longer minimised, and
    // gives it the keyboard.
    void bringToFront();

    // The first-time frame inside a screen's available area: the first-time
    // size, never larger than the area, centred in it.
    static QRect firstTimeGeometry(const QRect& availableArea);
    // A restored frame made to fit a screen's available area: never wider or
    // taller than the area, and moved inside it. Both are in the same
    // device-independent pixels, whatever the screen's pixel ratio.
    static QRect clampedGeometry(const QRect& frame, const QRect& availableArea);

    // Presents the keyboard-shortcuts sheet over whatever is shown, unless it
    // is shown already.
    void showKeyboardShortcuts();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restoreStoredGeometry();
    void followTop(ViewController* top);
    void addCloseShortcut();
    void addSearchShortcut();
    QWidget* buildSidebar();
    void updatePanes();
    // The sidebar's requests: the chat replaces whatever the stack shows.
    void openChatBeside(std::int64_t chatId);
    void startChatBeside();
    void addTextSizeShortcuts();
    void addAppShortcuts();

    DefaultsStore& m_defaults;
    AITabBarViewController* m_tabBarViewController;
    NavigationController* m_navigationController;
    ProgrammaticChatListViewController* m_chatSidebar;
    QWidget* m_sidebarView;
    ContinueConversation* m_continueConversation;
    bool m_twoPane = false;
    QMetaObject::Connection m_topTitleConnection;
};
