#include "tools/screenshots/IntroShots.h"

#include "onboarding/V2OnboardViewControllers.h"
#include "platform/RemoteConfigService.h"
#include "platform/ui/LottieView.h"
#include "shared/RemoteConfigValues.h"
#include "shell/IntroViewController.h"

#include <QPixmap>
#include <QTemporaryDir>

#include <memory>

namespace {
// Frames where each animation has all its parts on stage.
constexpr int pageFrames[] = {92, 80, 60};
} // namespace

void IntroShots::takeAll(QSize windowSize, const QString& suffix) const {
    // The start screen waits for a fetch that has nowhere to go.
    const QTemporaryDir folder;
    RemoteConfigService service(QUrl(), folder.filePath(QStringLiteral("activated.json")));
    RemoteConfigValues values(service);
    {
        // Drawn before it is shown: the mark at rest, not at some moment of its pulse.
        IntroViewController intro(values);
        intro.resize(windowSize);
        intro.loadViewIfNeeded();
        settle();
        save(intro.grab(), QStringLiteral("start-screen") + suffix);
    }

    const std::function<OnboardingPageViewController*()> pages[] = {
        [] { return V2Onboard1ViewController::instantiate(); },
        [] { return V2Onboard2ViewController::instantiate(); },
        [] { return V2Onboard3ViewController::instantiate(); },
    };
    for (int index = 0; index < 3; ++index) {
        const QString name = QStringLiteral("intro-%1").arg(index + 1) + suffix;
        const std::unique_ptr<OnboardingPageViewController> page(pages[index]());
        if (!page) {
            fail(name, QStringLiteral("the page cannot be loaded"));
            continue;
        }
        page->resize(windowSize);
        page->show();
        settle();
        page->animationView()->setCurrentFrame(pageFrames[index]);
        save(page->grab(), name);
    }
}
