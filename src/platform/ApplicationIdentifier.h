#pragma once

// The app's identifier, in reverse domain notation. It names the preferences
// file, the desktop entries and the windows' desktop file, and tells the
// services the app calls which app is calling.

#include <QString>

inline const QString applicationIdentifier = QStringLiteral("com.corvana.app");
