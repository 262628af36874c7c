#pragma once

// Logging of every Corvana program. Code logs through a category of its area
// with Qt's macros, the text being the whole line:
//
//     qCInfo(lcPlatform).noquote() << QStringLiteral("Preferences not saved: ") + error;
//
// Each layer declares its own categories, all named "corvana.<area>": the
// platform's are here; shared/SharedLogging.h, AppLogging.h (the app) and
// Corvana_Intent/IntentLogging.h hold the others. QT_LOGGING_RULES switches
// them off and on ("corvana.stream.info=false").
//
// install() sets the process's one message handler: a message of a corvana
// category is written as one line (see LogLine) on the chosen stream, nothing
// more, whatever its level; every other message (Qt's own warnings) goes on
// to Qt's handler on standard error, marked with its category and level:
// "qt.qpa.fonts warning: ...", "default warning: ...". Safe from any thread.

#include <QLoggingCategory>

#include <cstdio>

// Stores, settings, build settings, the string table, analytics reporting.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
// The remote-configuration service and the values read from it.
Q_DECLARE_LOGGING_CATEGORY(lcRemoteConfig)
// User-interface pieces: layout resources, symbols, sharing, the picture library.
Q_DECLARE_LOGGING_CATEGORY(lcPlatformUi)

namespace Logging {
// Called once by each program's main, before anything logs.
void install(std::FILE* stream = stdout);
// Points the lines at another stream (a test's capture file); returns the previous one.
std::FILE* setStream(std::FILE* stream);
} // namespace Logging
