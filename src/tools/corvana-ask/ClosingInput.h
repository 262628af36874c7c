#pragma once

// Ends a helper program the way its protocol says: its input closes, and a
// program that does not end within a second after that is killed.

#include <QProcess>

inline void endByClosingInput(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel();
    if (!process.waitForFinished(1000)) {
        process.kill();
        process.waitForFinished();
    }
}
