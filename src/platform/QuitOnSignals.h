#pragma once

// SIGTERM and SIGINT end the app the way its own Quit does: the signal only
// writes a byte to a pipe, and the event loop, seeing it, quits, so that
// everything hooked to QCoreApplication::aboutToQuit (the last save) runs.

class QObject;

namespace QuitOnSignals {
// Installs the handlers; the notifier belongs to parent. Call once, after the
// application object exists.
void install(QObject* parent);
} // namespace QuitOnSignals
