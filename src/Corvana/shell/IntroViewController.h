#pragma once

// IntroViewController: the window's first screen. It shows the app's mark
// ("IntroAI") in the middle of the window, pulsing while the screen is shown,
// and waits for the process's one remote-configuration fetch: once that is
// done (at once when it already is), it asks the shell, 0.3 s later and only
// once, to go on (proceedRequested: the PIN screen when the lock is on, then
// the main screen over this one).

#include "platform/ui/ViewController.h"
#include "shared/RemoteConfigValues.h"

#include <QPointer>

class QLabel;
class QSequentialAnimationGroup;

class IntroViewController : public ViewController {
    Q_OBJECT

public:
    // The delay between the end of the fetch and proceedRequested.
    static constexpr int proceedDelayMilliseconds = 300;
    // The pulse: the mark grows to 4/3 of its size and back, each way in 1.4 s.
    static constexpr int pulseMilliseconds = 1400;
    static constexpr qreal pulseScale = 4.0 / 3.0;
    // The mark is 0.6 of the screen's width, never wider than this.
    static constexpr int maximumImageWidth = 280;

    // Waits for remoteConfig's fetch (the process's shared one by default).
    explicit IntroViewController(RemoteConfigValues& remoteConfig = RemoteConfigValues::shared(),
                                 QWidget* parent = nullptr);

    QLabel* introImageView() const { return m_introImageView; }
    bool hasStartedAnimation() const { return m_hasStartedAnimation; }
    // Whether the pulse is running now.
    bool isPulsing() const;

    // The mark's place at rest in a screen of the given size: a square of 0.6
    // of its width (at most maximumImageWidth), centred.
    static QRect imageGeometry(QSize screenSize);

signals:
    void proceedRequested();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void proceed();
    void startPulse();
    void layoutImage();
    void showImage();

    RemoteConfigValues& m_remoteConfig;
    QLabel* m_introImageView = nullptr;
    QPointer<QSequentialAnimationGroup> m_pulse;
    bool m_hasStartedAnimation = false;
    bool m_proceedScheduled = false;
};
