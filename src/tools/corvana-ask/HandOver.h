#pragma once

// Handing an exchange over to the app: the activity is written in its file
// form to a new file of its own in a user-only folder (the runtime location's
// "corvana-ask", 0700; the file 0600), and the app is started, detached, with
// `[--data-dir DIR] --continue-activity FILE`. The app reads the file and
// leaves it; corvana-ask removes its own files from the folder once they are
// ten minutes old, at its next start.

#include "platform/Result.h"
#include "platform/intents/UserActivity.h"
#include "tools/corvana-ask/AskPrograms.h"

#include <QDateTime>
#include <QString>

#include <chrono>

namespace HandOver {
inline constexpr std::chrono::minutes fileLifetime{10};

// The folder of the hand-over files.
QString folder();
// Writes activity to a new file in folder (created 0700 when missing) and
// returns the file's path.
Result<QString> writeActivity(const QString& folder, const UserActivity& activity);
// Removes the hand-over files in folder last modified before now minus their
// lifetime: regular files named as writeActivity names them, nothing else.
// Returns how many were removed.
int removeStaleFiles(const QString& folder, const QDateTime& now);
// Writes activity to a file in folder() and starts the app with it.
Result<void> continueInApp(const AskPrograms& programs, const UserActivity& activity);
} // namespace HandOver
