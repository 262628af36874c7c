#include "platform/ui/PictureLibrary.h"

#include "platform/AtomicFile.h"
#include "platform/Logging.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

QString& folderOverride() {
    static QString path;
    return path;
}

// "Corvana 2024-05-01 at 14.03.07.png", then " 2", " 3" ... when taken.
QString freePictureName(const QDir& folder) {
    const QString base =
        QStringLiteral("Corvana ") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd 'at' hh.mm.ss"));
    for (int n = 1;; ++n) {
        const QString stem = n == 1 ? base : base + u' ' + QString::number(n);
        const QString name = stem + QStringLiteral(".png");
        if (!QFileInfo::exists(folder.filePath(name)))
            return folder.filePath(name);
    }
}

Result<void> writePicture(const QImage& image, const QString& folder) {
    if (image.isNull())
        return Failure{QStringLiteral("empty picture")};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return Failure{QStringLiteral("the picture could not be encoded")};
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return Failure{QStringLiteral("cannot create ") + folder};
    return AtomicFile::write(freePictureName(dir), bytes);
}

// One picture at a time: choosing a free name and writing it must not
// interleave with another save, or two pictures could get the same name.
QThreadPool* savingQueue() {
    static QPointer<QThreadPool> queue;
    if (!queue) {
        queue = new QThreadPool(QCoreApplication::instance());
        queue->setMaxThreadCount(1);
    }
    return queue;
}

} // namespace

QString PictureLibrary::folder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
        .filePath(QStringLiteral("Corvana"));
}

void PictureLibrary::setFolderForTesting(const QString& path) {
    folderOverride() = path;
}

// Encoding and writing a large picture takes a while, so it runs off the
// main thread; only the completion comes back to it.
void PictureLibrary::save(const QImage& image, std::function<void(bool saved)> completion) {
    savingQueue()->start([image, target = folder(), completion = std::move(completion)] {
        const Result<void> written = writePicture(image, target);
        const bool saved = written.ok();
        if (!saved)
            qCInfo(lcPlatformUi).noquote()
                << QStringLiteral("Saving the picture failed: ") + written.error();
        if (completion) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [completion, saved] { completion(saved); },
                Qt::QueuedConnection);
        }
    });
}
