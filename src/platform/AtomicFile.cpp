#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString systemError(const char* step) {
    return QString::fromLatin1(step) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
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

    QByteArray temporaryPath = QFile::encodeName(directory + QStringLiteral("/.") +
                                                 target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure{systemError("create temporary file")};

    const bool written = writeAll(fd, bytes);
    const QString writeError = written ? QString() : systemError("write");
    const bool synced = written && ::fsync(fd) == 0;
    const QString syncError = synced ? QString() : systemError("fsync");
    ::close(fd);
    if (!written || !synced) {
        ::unlink(temporaryPath.constData());
        return Failure{written ? syncError : writeError};
    }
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
