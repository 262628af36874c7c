/*
 * Lets the user choose one picture and hands its bytes to a callback. pickImage opens the dialog
 * and returns at once; when the dialog finishes, its handler has readImage load and decode the
 * file, so a cancel and an unreadable file both arrive as nullopt. The name filter only narrows
 * what is listed, the content check comes afterwards.
 */
#include "platform/ui/PhotoPicker.h"

#include "platform/Localizable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

void PhotoPicker::pickImage(QWidget* parent,
                            std::function<void(std::optional<QByteArray> imageData)> completion) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(Localizable::tr("Choose a Picture"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter());
    const QStringList pictureFolders =
        QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    dialog->setDirectory(pictureFolders.isEmpty() ? QDir::homePath() : pictureFolders.first());
    // finished comes exactly once, for a choice as well as for a cancel.
    QObject::connect(dialog, &QFileDialog::finished, dialog,
                     [dialog, completion = std::move(completion)](int result) {
                         // A highlighted file can still be listed after a cancel, so the result
                         // code is tested too.
                         const QStringList chosen = dialog->selectedFiles();
                         if (result != QDialog::Accepted || chosen.isEmpty()) {
                             completion(std::nullopt);
                             return;
                         }
                         completion(readImage(chosen.first()));
                     });
    dialog->open();
}

QString PhotoPicker::nameFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    // With the formats jpg and png this gives "Pictures (*.jpg *.png)".
    return Localizable::tr("Pictures") + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

std::optional<QByteArray> PhotoPicker::readImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The content decides, not the file name: a renamed text file is no picture.
    QImageReader reader(&buffer);
    // canRead does not decode the whole picture, so it is read once as well. The decoded image is
    // dropped and the file's own bytes are returned unchanged.
    if (!reader.canRead() || reader.read().isNull())
        return std::nullopt;
    return bytes;
}
