/*
 * Offers a list of texts and pictures to the clipboard, to files or to a mail program from a popup
 * menu. The constructor turns each offer into a menu action, and the action passes m_items to
 * static functions that work from their arguments alone. Those functions read the items through
 * two filters, joinedText() for texts and pictures() for images, so empty texts and null pictures
 * count nowhere. For saving, saveTarget() first picks the kind of destination, and the same answer
 * later routes the chosen path to saveIntoFolder() or saveToFile().
 */
#include "platform/ui/ShareDialog.h"

#include "platform/AtomicFile.h"
#include "platform/Localizable.h"
#include "platform/Logging.h"
#include "platform/ui/Symbols.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrlQuery>

namespace {

// Null images are dropped here, so the count that saveTarget() judges by matches the files that
// saveIntoFolder() writes.
QList<QImage> pictures(const QList<ShareItem>& items) {
    QList<QImage> found;
    for (const ShareItem& item : items) {
        if (const auto* image = std::get_if<QImage>(&item); image && !image->isNull())
            found.append(*image);
    }
    return found;
}

std::optional<QByteArray> pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

// The PNG is built in memory first, so a picture that cannot be encoded fails before the
// destination is touched.
Result<void> writePicture(const QImage& image, const QString& path) {
    const std::optional<QByteArray> bytes = pngBytes(image);
    if (!bytes)
        return Failure{QStringLiteral("The picture could not be encoded")};
    return AtomicFile::write(path, *bytes);
}

// "<base>.<suffix>" in folder, or "<base> 2.<suffix>", "<base> 3.<suffix>" ...
// when that is taken (also by a name handed out earlier in the same save).
QString freePath(const QDir& folder, const QString& base, const QString& suffix,
                 const QStringList& taken) {
    // With "Shared Picture.png" and "Shared Picture 2.png" present, n = 1 and n = 2 are passed
    // over and n = 3 gives "Shared Picture 3.png".
    for (int n = 1;; ++n) {
        const QString stem = n == 1 ? base : base + u' ' + QString::number(n);
        const QString name = stem + u'.' + suffix;
        const QString path = folder.filePath(name);
        if (!taken.contains(path) && !QFileInfo::exists(path))
            return path;
    }
}

} // namespace

ShareDialog* ShareDialog::present(QWidget* anchor, QList<ShareItem> items) {
    auto* dialog = new ShareDialog(anchor, std::move(items));
    const QPoint position =
        anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    // popup() returns without waiting for a choice. The menu deletes itself on closing, so a
    // caller that keeps the returned pointer has to guard it.
    dialog->popup(position);
    return dialog;
}

ShareDialog::ShareDialog(QWidget* anchor, QList<ShareItem> items)
    : QMenu(anchor)
    , m_anchor(anchor)
    , m_items(std::move(items)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("shareDialog"));
    addAction(Symbols::icon(QStringLiteral("doc.on.doc")), Localizable::tr("Copy"), this,
              &ShareDialog::copy);
    addAction(Symbols::icon(QStringLiteral("square.and.arrow.down")), Localizable::tr("Save As…"),
              this, &ShareDialog::saveAs);
    // Pictures alone give an empty mailUrl(), so the mail action exists only when there is text.
    if (!joinedText(m_items).isEmpty()) {
        addAction(Symbols::icon(QStringLiteral("envelope")), Localizable::tr("Send by E-mail"),
                  this, &ShareDialog::sendByMail);
    }
}

// Texts keep the order of the items: "a", an empty text, a picture and "b" give "a", a line break
// and "b".
QString ShareDialog::joinedText(const QList<ShareItem>& items) {
    QStringList texts;
    for (const ShareItem& item : items) {
        if (const auto* text = std::get_if<QString>(&item); text && !text->isEmpty())
            texts.append(*text);
    }
    return texts.join(u'\n');
}

std::unique_ptr<QMimeData> ShareDialog::clipboardContent(const QList<ShareItem>& items) {
    auto content = std::make_unique<QMimeData>();
    const QString text = joinedText(items);
    if (!text.isEmpty())
        content->setText(text);
    // Text and picture sit side by side in the same clipboard content, and the program that pastes
    // takes the format it can use.
    if (const QList<QImage> found = pictures(items); !found.isEmpty())
        content->setImageData(found.first());
    return content;
}

QUrl ShareDialog::mailUrl(const QList<ShareItem>& items) {
    const QString text = joinedText(items);
    if (text.isEmpty())
        return {};
    // Every reserved character is escaped so that "&", "=", "+" or "#" in the
    // text stay part of the body.
    QUrl url(QStringLiteral("mailto:"));
    // The text is already escaped, so strict mode takes it as it is: "a&b" becomes "body=a%26b".
    // Percent encoding yields ASCII only, which is why Latin-1 loses nothing.
    url.setQuery(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(text)),
                 QUrl::StrictMode);
    return url;
}

ShareDialog::SaveTarget ShareDialog::saveTarget(const QList<ShareItem>& items) {
    const qsizetype pictureCount = pictures(items).size();
    const bool hasText = !joinedText(items).isEmpty();
    // A single file cannot hold both text and a picture, so one of each already needs a folder.
    // Items with no usable content fall through to TextFile.
    if (pictureCount > 1 || (pictureCount == 1 && hasText))
        return SaveTarget::Folder;
    return pictureCount == 1 ? SaveTarget::PictureFile : SaveTarget::TextFile;
}

Result<QStringList> ShareDialog::saveIntoFolder(const QList<ShareItem>& items,
                                                const QString& folder) {
    const QDir dir(folder);
    QStringList written;
    if (const QString text = joinedText(items); !text.isEmpty()) {
        const QString path =
            freePath(dir, Localizable::tr("Shared Text"), QStringLiteral("txt"), written);
        if (const Result<void> saved = AtomicFile::write(path, text.toUtf8()); !saved)
            return Failure{saved.error()};
        written.append(path);
    }
    // Each path joins `written` before the next name is sought, so two pictures saved into an
    // empty folder get the plain name and the one ending in 2.
    for (const QImage& image : pictures(items)) {
        const QString path =
            freePath(dir, Localizable::tr("Shared Picture"), QStringLiteral("png"), written);
        if (const Result<void> saved = writePicture(image, path); !saved)
            return Failure{saved.error()};
        written.append(path);
    }
    return written;
}

Result<void> ShareDialog::saveToFile(const QList<ShareItem>& items, const QString& path) {
    // PictureFile means exactly one usable picture, so first() always has an element here.
    if (saveTarget(items) == SaveTarget::PictureFile)
        return writePicture(pictures(items).first(), path);
    return AtomicFile::write(path, joinedText(items).toUtf8());
}

void ShareDialog::copy() {
    // The clipboard takes ownership of the data, hence release(); the content outlives this menu.
    QGuiApplication::clipboard()->setMimeData(clipboardContent(m_items).release());
}

// The file dialog outlives this popup (which closes with the click), so it
// works on copies and belongs to the anchor's window.
void ShareDialog::saveAs() {
    // m_anchor turns null when the anchor is destroyed; the file dialog then has no parent and
    // relies on WA_DeleteOnClose alone.
    QWidget* owner = m_anchor ? m_anchor->window() : nullptr;
    auto* dialog = new QFileDialog(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Set ahead of the other properties, as Qt expects for this option.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(Localizable::tr("Save As…"));
    dialog->setDirectory(QDir::homePath());
    const SaveTarget target = saveTarget(m_items);
    if (target == SaveTarget::Folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        const bool picture = target == SaveTarget::PictureFile;
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(picture ? QStringLiteral("png") : QStringLiteral("txt"));
        dialog->setNameFilter(picture ? Localizable::tr("PNG picture (*.png)")
                                      : Localizable::tr("Text (*.txt)"));
        dialog->selectFile(picture ? Localizable::tr("Shared Picture.png")
                                   : Localizable::tr("Shared Text.txt"));
    }
    const QList<ShareItem> items = m_items;
    // The connection hangs on the file dialog and captures no `this`, because the menu may be gone
    // when the user picks a path. Cancelling emits no fileSelected, so nothing is written.
    connect(dialog, &QFileDialog::fileSelected, dialog, [items, target](const QString& path) {
        // Both calls are reduced to their error text, and an empty text counts as success.
        const QString error = target == SaveTarget::Folder ? saveIntoFolder(items, path).error()
                                                           : saveToFile(items, path).error();
        if (!error.isEmpty())
            qCInfo(lcPlatformUi).noquote() << QStringLiteral("Share: saving failed: ") + error;
    });
    dialog->open();
}

void ShareDialog::sendByMail() {
    // The action exists only if the items held text, and m_items does not change afterwards, so
    // the link has a body.
    QDesktopServices::openUrl(mailUrl(m_items));
}
