#pragma once

// Writing a file so that a crash or power loss leaves either the old or the
// new content, never a mix: the bytes go to a temporary file in the same
// folder, are flushed to disk, renamed over the target, and the folder itself
// is flushed so that the rename survives too.

#include "platform/Result.h"

#include <QByteArrayView>
#include <QString>

namespace AtomicFile {
// Creates the folder when missing. A failure carries a one-line reason and
// leaves any existing file untouched.
Result<void> write(const QString& path, QByteArrayView bytes);

// Removes the temporary files of path that writes left behind when their
// process died before the rename (".NAME.XXXXXX" in the same folder; nothing
// else is touched) and returns how many were removed. Only for a caller that
// knows no write of path is under way, in this process or another.
int removeStaleTemporaryFiles(const QString& path);
} // namespace AtomicFile
