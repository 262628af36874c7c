#pragma once

// MainWindow: the app's one window. It holds the main navigation stack, whose
// root is the tab container, and remembers where the user left it: its size
// and position are stored when it closes and restored when it opens again.
// The first time it opens at a phone-like size, centred on the primary screen.

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class AITabBarViewController;
class ChatStore;
class DefaultsStore;
class NavigationController;
class ViewController;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    static inline const QString geometryKey = QStringLiteral("mainWindowGeometry");
    static constexpr QSize firstTimeSize{480, 860};
    static constexpr QSize minimumWindowSize{360, 520};
    static inline const QString appName = QStringLiteral("Corvana");

    // Stores its geometry in the standard defaults store.
    explicit MainWindow(ChatStore& store, QWidget* parent = nullptr);
    MainWindow(ChatStore& store, DefaultsStore& defaults, QWidget* parent = nullptr);
    ~MainWindow() override;

    NavigationController* navigationController() const { return m_navigationController; }
    AITabBarViewController* tabBarViewController() const { return m_tabBarViewController; }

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

private:
    void restoreStoredGeometry();
    void followTop(ViewController* top);
    void addCloseShortcut();
    void addTextSizeShortcuts();
    void addAppShortcuts();

    DefaultsStore& m_defaults;
    AITabBarViewController* m_tabBarViewController;
    NavigationController* m_navigationController;
    QMetaObject::Connection m_topTitleConnection;
};
