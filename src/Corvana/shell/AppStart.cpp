/*
 * Drives the launch as a chain of callbacks: the start screen's signal reaches proceed(), which
 * goes to finish() directly or by way of the PIN screen's completion. The steps share m_finished,
 * which lets finish() take effect once and holds back the first-run check on tab appearances
 * before it. After that the check has two triggers, the end of the dismissal and each later
 * appearance of the tabs, and both pass the same test of what is on top.
 */
#include "shell/AppStart.h"

#include "analytics/TrackingAuthorizationHandler.h"
#include "onboarding/V2OnboardViewControllers.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TrackingAuthorization.h"
#include "security/PasscodeLock.h"
#include "security/PasscodeViewController.h"
#include "settings/UserDocumentViewController.h"
#include "shell/AITabBarViewController.h"
#include "shell/FirstRunCheck.h"
#include "shell/IntroViewController.h"
#include "shell/MainWindow.h"

AppStart::AppStart(MainWindow& window, DefaultsStore& defaults, RemoteConfigValues& remoteConfig,
                   QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_defaults(defaults)
    , m_remoteConfig(remoteConfig) {
    connect(m_window.tabBarViewController(), &AITabBarViewController::appeared, this, [this] {
        if (m_finished)
            runFirstRunCheck();
    });
}

void AppStart::begin() {
    m_startScreen = new IntroViewController(m_remoteConfig);
    connect(m_startScreen, &IntroViewController::proceedRequested, this, &AppStart::proceed);
    m_window.navigationController()->present(m_startScreen, false);
}

void AppStart::proceed() {
    if (PasscodeLock::passcodeLockState(m_defaults).enabled)
        askForPasscode();
    else
        finish();
}

void AppStart::askForPasscode() {
    // A QPointer reads null once its screen has been deleted; there is then nothing to present the
    // PIN screen over.
    if (!m_startScreen)
        return;
    PasscodeViewController* passcode = PasscodeViewController::instantiate(m_defaults);
    // Without its layout the PIN cannot be asked: the window stays covered.
    if (!passcode)
        return;
    passcode->mode = PasscodeViewController::Mode::VERIFY;
    passcode->oldPincodeHash = PasscodeLock::passcodeLockState(m_defaults).hash.value_or(QString());
    passcode->showCancelButton = false;
    passcode->completion = [this](const QString&, const QString&, PasscodeViewController::Mode) {
        finish();
    };
    // Presented over the start screen, not in its place, so the tabs stay covered while the PIN is
    // entered.
    m_startScreen->present(passcode, true);
}

// The start screen and the PIN screen over it leave together; the tabs
// beneath have been there all along.
void AppStart::finish() {
    if (m_finished)
        return;
    // Set before the dismissal starts, so a second call during the animation returns above instead
    // of dismissing again. finished() follows only when the dismissal reports its end.
    m_finished = true;
    m_window.navigationController()->dismiss(true, [this] {
        emit finished();
        runFirstRunCheck();
    });
}

void AppStart::runFirstRunCheck() {
    AITabBarViewController* tabs = m_window.tabBarViewController();
    // This test has to come before FirstRunCheck::run, which writes the introduction down as
    // shown: with another screen on top, its only showing would be used up unseen.
    if (m_window.topScreen() != TopScreen::MainScreen ||
        m_window.navigationController()->topViewController() != tabs)
        return;
    const FirstRunCheck::Decision check = FirstRunCheck::run(m_defaults);
    // The introduction first: the tracking question is then asked over it.
    if (check.showIntroduction)
        presentIntroduction();
    if (check.requestTracking)
        requestTracking();
}

void AppStart::presentIntroduction() {
    AITabBarViewController* tabs = m_window.tabBarViewController();
    auto* first = V2Onboard1ViewController::instantiate();
    if (!first)
        return;
    using DocumentType = UserDocumentViewController::DocumentType;
    const auto showDocument = [first = QPointer(first)](DocumentType type) {
        if (first)
            first->present(UserDocumentViewController::instantiate(type), true);
    };
    connect(first, &V2Onboard1ViewController::termsRequested, this,
            [showDocument] { showDocument(DocumentType::TermsOfUseDocument); });
    connect(first, &V2Onboard1ViewController::privacyRequested, this,
            [showDocument] { showDocument(DocumentType::PolicyDocument); });
    // The title is updated in the dismissal's completion, after the introduction has left. The
    // tabs are the connection's context, so it ends with them.
    connect(first, &V2Onboard1ViewController::introductionFinished, tabs,
            [tabs] { tabs->dismiss(false, [tabs] { tabs->updateModelButtonTitle(); }); });
    tabs->present(first, true);
}

void AppStart::requestTracking() {
    TrackingAuthorization::requestTrackingAuthorization(
        &m_window, m_defaults, &TrackingAuthorizationHandler::handleTrackingAuthorization);
}
