/*
 * Replaces a file through a temporary sibling, and clears away siblings that an interrupted write
 * left behind. The bytes are written and synced before the rename, and the folder is synced after
 * it; that order is what makes the replacement durable. Both public functions build the temporary
 * name from the same prefix and suffix length, so the cleanup recognizes exactly the pattern that
 * write creates.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Reads errno, so it has to run before another system call can change it.
QString systemError(const char* step) {
    return QString::fromLatin1(step) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked: with 10 left and 4 written, the next round starts
        // 4 further on with 6 left.
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A result of zero counts as failure too, since retrying without progress could loop
        // forever.
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// ".NAME.XXXXXX" beside NAME: hidden, and unique through mkostemp's six characters.
QString temporaryPrefix(const QFileInfo& target) {
    return QStringLiteral(".") + target.fileName() + QLatin1Char('.');
}
constexpr qsizetype uniqueSuffixLength = 6;

bool isUniqueSuffix(QStringView suffix) {
    return suffix.size() == uniqueSuffixLength &&
           std::all_of(suffix.begin(), suffix.end(),
                       [](QChar c) { return c.isDigit() || (c.unicode() < 128 && c.isLetter()); });
}

bool syncDirectory(const QString& directory) {
    const int fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
} // namespace

Result<void> AtomicFile::write(const QString& path, QByteArrayView bytes) {
    const QFileInfo target(path);
    const QString directory = target.absolutePath();
    if (!QDir().mkpath(directory))
        return Failure{QStringLiteral("cannot create folder ") + directory};

    // mkostemp replaces the X characters in place, so this buffer must be writable and afterwards
    // holds the real name for rename and unlink.
    QByteArray temporaryPath =
        QFile::encodeName(directory + QLatin1Char('/') + temporaryPrefix(target) +
                          QString(uniqueSuffixLength, QLatin1Char('X')));
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure{systemError("create temporary file")};

    const bool written = writeAll(fd, bytes);
    // The message is made before close, which may overwrite errno.
    const QString writeError = written ? QString() : systemError("write");
    const bool synced = written && ::fsync(fd) == 0;
    const QString syncError = synced ? QString() : systemError("fsync");
    ::close(fd);
    if (!written || !synced) {
        ::unlink(temporaryPath.constData());
        return Failure{written ? syncError : writeError};
    }
    // Both names are in the same folder, hence on one file system, which rename requires.
    if (::rename(temporaryPath.constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString renameError = systemError("rename");
        ::unlink(temporaryPath.constData());
        return Failure{renameError};
    }
    if (!syncDirectory(directory))
        return Failure{systemError("fsync folder")};
    return {};
}

int AtomicFile::removeStaleTemporaryFiles(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = temporaryPrefix(target);
    // The temporary names start with a dot, so they are listed only with QDir::Hidden.
    const QFileInfoList files =
        QDir(target.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    int removed = 0;
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        // The exact suffix length protects the files of longer names: for target "a",
        // ".a.b.Xy12Zw" belongs to "a.b" and leaves "b.Xy12Zw", eight characters, so it stays.
        if (name.startsWith(prefix) && isUniqueSuffix(QStringView(name).mid(prefix.size())) &&
            QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
