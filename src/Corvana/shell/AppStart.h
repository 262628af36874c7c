#pragma once

// AppStart: the way from launch to the usable main screen. The start screen
// covers the window until the remote configuration is in; then, when the lock
// is on, the PIN screen asks for the PIN (no cancel); then both leave and the
// main screen with its tabs is uncovered. Each time the tab container appears
// with nothing over it, the first-run check runs: the introduction on the
// first start, and the tracking question until it has been answered.

#include <QObject>
#include <QPointer>

class DefaultsStore;
class IntroViewController;
class MainWindow;
class RemoteConfigValues;

class AppStart : public QObject {
    Q_OBJECT

public:
    AppStart(MainWindow& window, DefaultsStore& defaults, RemoteConfigValues& remoteConfig,
             QObject* parent = nullptr);

    // Covers the window with the start screen. Call once, with the window shown.
    void begin();

    // The main screen is uncovered: the start screen (and the PIN screen) left.
    bool isFinished() const { return m_finished; }

signals:
    void finished();

private:
    void proceed();
    void askForPasscode();
    void finish();
    void runFirstRunCheck();
    void presentIntroduction();
    void requestTracking();

    MainWindow& m_window;
    DefaultsStore& m_defaults;
    RemoteConfigValues& m_remoteConfig;
    QPointer<IntroViewController> m_startScreen;
    bool m_finished = false;
};
