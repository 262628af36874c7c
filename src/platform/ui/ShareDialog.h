#pragma once

// The desktop's share sheet: a small popup under the widget it is anchored
// on, offering to copy the items, save them as files, or send the text by
// e-mail. The decisions (what goes to the clipboard, the mail link, which
// files are written) are plain functions so they can be checked directly.

#include "platform/Result.h"

#include <QImage>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <variant>

class QMimeData;

using ShareItem = std::variant<QString, QImage>;

class ShareDialog : public QMenu {
    Q_OBJECT
public:
    // How "Save As…" asks for a destination.
    enum class SaveTarget { TextFile, PictureFile, Folder };

    // Opens the popup under `anchor` (at the cursor when null); it deletes
    // itself when closed. Returns it for callers that want to follow it.
    static ShareDialog* present(QWidget* anchor, QList<ShareItem> items);

    // The text items joined by line breaks; empty when there is none.
    static QString joinedText(const QList<ShareItem>& items);
    // The clipboard content for "Copy": the joined text and the first picture.
    static std::unique_ptr<QMimeData> clipboardContent(const QList<ShareItem>& items);
    // A mailto: link with the joined text as its body; empty when there is no text.
    static QUrl mailUrl(const QList<ShareItem>& items);
    // One text (or only texts): a .txt file; one picture: a .png file;
    // several pictures, or pictures with text: a folder.
    static SaveTarget saveTarget(const QList<ShareItem>& items);
    // Writes the joined text as a .txt file and every picture as a .png file
    // into `folder` under names that are not taken yet. Returns the paths
    // written; a failure stops the saving (the files written before it stay).
    static Result<QStringList> saveIntoFolder(const QList<ShareItem>& items, const QString& folder);
    // Writes the items to one file chosen by the user: the picture as PNG
    // when saveTarget() is PictureFile, else the joined text as UTF-8.
    static Result<void> saveToFile(const QList<ShareItem>& items, const QString& path);

private:
    ShareDialog(QWidget* anchor, QList<ShareItem> items);
    void copy();
    void saveAs();
    void sendByMail();

    QPointer<QWidget> m_anchor;
    QList<ShareItem> m_items;
};
