#pragma once

// Writing a file so that a crash or power loss leaves either the old or the
// new content, never a mix: the bytes go to a temporary file in the same
// folder, are flushed to disk, renamed over the target, and the folder itself
// is flushed so that the rename survives too.

#include <QByteArrayView>
#include <QString>

namespace AtomicFile {
// Creates the folder when missing. On failure returns false, sets *error to a
// one-line reason and leaves any existing file untouched.
bool write(const QString& path, QByteArrayView bytes, QString* error = nullptr);
} // namespace AtomicFile
