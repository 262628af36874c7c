/*
 * Decides where the answer to a permission request comes from: the environment, the stored
 * setting, or a dialog, in that order. Each path ends in reportLater, so callers see the same
 * timing whichever applies. Requests made while a dialog is open attach to it through the shared
 * pointer, and its one answered signal serves them all.
 */
#include "platform/ui/TrackingAuthorization.h"

#include "platform/DefaultsStore.h"
#include "platform/TrackingAuthorizationStatus.h"
#include "platform/ui/TrackingConsentViewController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace {

// The dialog on screen, if any: a second request joins it.
QPointer<TrackingConsentViewController>& shownDialog() {
    // A QPointer turns null by itself when the dialog is destroyed, so no dangling pointer is left
    // behind.
    static QPointer<TrackingConsentViewController> dialog;
    return dialog;
}

void reportLater(std::function<void(int)> completion, int status) {
    // A zero timer fires once control is back in the event loop, so the caller can finish its own
    // work first.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [completion = std::move(completion), status] { completion(status); });
}

std::optional<int> storedAnswer(const DefaultsStore& defaults) {
    const PlistValue* value = defaults.object(TrackingAuthorization::statusKey);
    const std::optional<std::int64_t> status = value ? value->toInteger() : std::nullopt;
    // Other stored values, and ones that are not integers, count as no answer, so the dialog is
    // shown again.
    if (status == TrackingAuthorizationStatus::denied ||
        status == TrackingAuthorizationStatus::authorized)
        return static_cast<int>(*status);
    return std::nullopt;
}

} // namespace

void TrackingAuthorization::requestTrackingAuthorization(
    QWidget* window, DefaultsStore& defaults, std::function<void(int status)> completion) {
    // Tested before the stored answer, so it overrides even an earlier consent, which stays
    // stored.
    if (qEnvironmentVariable("CORVANA_NO_TRACKING_PROMPT") == QLatin1String("1")) {
        reportLater(std::move(completion), TrackingAuthorizationStatus::restricted);
        return;
    }
    if (const std::optional<int> answer = storedAnswer(defaults)) {
        reportLater(std::move(completion), *answer);
        return;
    }
    TrackingConsentViewController* dialog = shownDialog();
    if (!dialog) {
        ViewController* screen = ViewController::topmostPresented(window);
        if (!screen) {
            reportLater(std::move(completion), TrackingAuthorizationStatus::notDetermined);
            return;
        }
        dialog = new TrackingConsentViewController;
        shownDialog() = dialog;
        // Connected before any completion, and slots run in the order of connection: the answer is
        // stored and the dialog forgotten before completions are scheduled.
        QObject::connect(dialog, &TrackingConsentViewController::answered, dialog,
                         [&defaults](int status) {
                             // The dialog may still be closing after its answer. A request joining
                             // it then would wait for a signal that has already been sent.
                             shownDialog() = nullptr;
                             if (status != TrackingAuthorizationStatus::notDetermined)
                                 defaults.setObject(statusKey, PlistValue(status));
                         });
        screen->present(dialog, true);
    }
    // Runs for a new dialog and for one already shown; each request adds its own connection. The
    // completion is copied out because the lambda's captures are const.
    QObject::connect(
        dialog, &TrackingConsentViewController::answered, dialog,
        [completion = std::move(completion)](int status) { reportLater(completion, status); });
}
