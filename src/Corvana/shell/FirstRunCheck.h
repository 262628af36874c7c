#pragma once

// FirstRunCheck: what the main screen does each time it has appeared. The
// tracking permission is always asked for (the prompt itself asks only once);
// the introduction is shown on the first run only. "userNeedToDisplayOnboarding"
// is absent (or true) until then and written false as the introduction is
// shown; "userStartupPreferences", when it holds false, skips the introduction
// altogether. The app never writes that key.

#include <QString>

class DefaultsStore;

class FirstRunCheck {
public:
    static inline const QString userNeedToDisplayOnboardingKey =
        QStringLiteral("userNeedToDisplayOnboarding");
    static inline const QString userStartupPreferencesKey =
        QStringLiteral("userStartupPreferences");

    // What the caller is to do, in this order.
    struct Decision {
        bool requestTracking = false;
        bool showIntroduction = false;

        bool operator==(const Decision&) const = default;
    };

    // Decides, and marks the introduction as shown when it is to be shown now.
    static Decision run(DefaultsStore& defaults);
};
