// Sharing and pictures: the share popup's decisions and actions, the photo
// picker and saving to the picture library.

#include "WaitUntil.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/PictureLibrary.h"
#include "platform/ui/ShareDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The fixed format matters for the comparisons below: QImage counts images of different formats as
// unequal, so reloaded files are converted to ARGB32 first.
QImage picture(QColor color, QSize size = QSize(8, 6)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Encodes in memory, so that the test holds the exact bytes it writes to disk. The format is named
// because a buffer has no file suffix to derive it from.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns the path so that a file can be created inside an expression. The data is flushed when
// the QFile is destroyed on return. EXPECT is used because a fatal ASSERT cannot stand in a
// function that returns a value.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The test's own event loop does not run deferred deletions by itself.
bool deleted(const QPointer<QWidget>& widget) {
    // The QPointer becomes null when the widget is really destroyed, so a dialog that was just
    // hidden does not count. The posted deletions are delivered anew on each check.
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    });
}

// A file that cannot be opened reads as empty, which then fails the comparison with the expected
// content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ShareDialogTest, DecidesClipboardMailAndSaveTargetFromTheItems) {
    const QImage red = picture(Qt::red);
    const QImage blue = picture(Qt::blue, QSize(3, 3));
    struct Case {
        const char* name;
        QList<ShareItem> items;
        QString text; // clipboard text and mail body; empty: none
        QImage clipboardPicture;
        ShareDialog::SaveTarget target;
    };
    // An empty text is dropped before joining, so "One", "" and "Two" give "One\nTwo" without a
    // blank line. Of several pictures the clipboard takes the first in item order: blue for {blue,
    // red}. Texts share one file and a lone picture gets its own, while the lists with two
    // pictures need a folder.
    const QList<Case> cases = {
        {"one text",
         {QStringLiteral("Hello")},
         QStringLiteral("Hello"),
         {},
         ShareDialog::SaveTarget::TextFile},
        {"texts joined",
         {QStringLiteral("One"), QString(), QStringLiteral("Two")},
         QStringLiteral("One\nTwo"),
         {},
         ShareDialog::SaveTarget::TextFile},
        {"one picture", {red}, {}, red, ShareDialog::SaveTarget::PictureFile},
        {"pictures: the first", {blue, red}, {}, blue, ShareDialog::SaveTarget::Folder},
        {"pictures and text",
         {red, blue, QStringLiteral("Caption")},
         QStringLiteral("Caption"),
         red,
         ShareDialog::SaveTarget::Folder},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::unique_ptr<QMimeData> content = ShareDialog::clipboardContent(test.items);
        // Asked separately from the text itself, because text() is also empty when the clipboard
        // data has no text entry at all.
        EXPECT_EQ(content->hasText(), !test.text.isEmpty());
        EXPECT_EQ(content->text(), test.text);
        EXPECT_EQ(content->hasImage(), !test.clipboardPicture.isNull());
        if (content->hasImage()) {
            EXPECT_EQ(qvariant_cast<QImage>(content->imageData()), test.clipboardPicture);
        }
        const QUrl mail = ShareDialog::mailUrl(test.items);
        // The mail link follows the same text as the clipboard: without any text there is no link,
        // even when pictures are present.
        EXPECT_EQ(mail.isEmpty(), test.text.isEmpty());
        EXPECT_EQ(ShareDialog::saveTarget(test.items), test.target);
    }
}

TEST(ShareDialogTest, MailLinkCarriesTheWholeTextAsBody) {
    // Packs the characters that have a meaning of their own in a link, along with a line break and
    // letters outside ASCII.
    const QString text = QStringLiteral("a&b=c + d #1 ?x\nzweite Zeile: grüße");
    const QUrl mail = ShareDialog::mailUrl({text});
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(mail.path().isEmpty());
    const QUrlQuery query(mail);
    // A single item shows that "&" did not split the text; an unescaped "#" would have cut the
    // query off and moved the rest into the fragment.
    EXPECT_EQ(query.queryItems().size(), 1);
    // QUrlQuery leaves "+" as it is and does not read it as a blank, so this round trip would pass
    // even with a bare "+". The check of the encoded form below covers that.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), text);
    // "+" would read as a blank in many mail programs: it must travel escaped.
    EXPECT_FALSE(mail.toEncoded().contains('+'));
}

TEST(ShareDialogTest, SavesIntoAFolderWithoutOverwritingAndReportsFailures) {
    QTemporaryDir folder;
    // This file is in place before anything is saved, and its content must be unchanged
    // afterwards.
    const QString existing =
        writeFile(QDir(folder.path()).filePath(QStringLiteral("Shared Picture.png")), "keep me");
    const QImage red = picture(Qt::red);
    const QImage blue = picture(Qt::blue, QSize(3, 3));

    // The caption stands between the pictures on purpose: the returned paths list the text file
    // first and then the pictures in their item order, so the result does not mirror the input.
    const Result<QStringList> saved =
        ShareDialog::saveIntoFolder({red, QStringLiteral("Caption"), blue}, folder.path());
    // The paths are taken out of the result next, so a failed save has to end the test here and
    // show its reason.
    ASSERT_TRUE(saved) << saved.error().toStdString();
    const QStringList& written = *saved;
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(readFile(existing), QByteArray("keep me"));
    EXPECT_EQ(readFile(written[0]), QByteArray("Caption"));
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(".txt")));
    // PNG keeps the pixels exactly, but the reader may choose another pixel format for an opaque
    // picture. Converting makes the comparison one of content.
    EXPECT_EQ(QImage(written[1]).convertToFormat(QImage::Format_ARGB32), red);
    EXPECT_EQ(QImage(written[2]).convertToFormat(QImage::Format_ARGB32), blue);
    EXPECT_NE(written[1], written[2]);

    const QString picturePath = QDir(folder.path()).filePath(QStringLiteral("one.png"));
    // In contrast to saving into a folder, the single item goes to exactly the path given.
    EXPECT_TRUE(ShareDialog::saveToFile({blue}, picturePath).ok());
    EXPECT_EQ(QImage(picturePath).size(), blue.size());

    // A folder that cannot exist: a path below a regular file.
    const QString blocked = QDir(existing).filePath(QStringLiteral("sub"));
    const Result<QStringList> failed = ShareDialog::saveIntoFolder({QStringLiteral("x")}, blocked);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.error().isEmpty());
}

TEST(ShareDialogTest, PopupOpensUnderItsAnchorAndCopies) {
    QWidget window;
    auto* anchor = new QPushButton(QStringLiteral("Share"), &window);
    anchor->setGeometry(40, 30, 80, 30);
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Held by QPointer because the popup deletes itself after closing; a plain pointer would
    // dangle then.
    QPointer<QWidget> pictureOnly = ShareDialog::present(anchor, {picture(Qt::green)});
    ASSERT_TRUE(waitUntil([&] { return pictureOnly->isVisible(); }));
    EXPECT_EQ(pictureOnly->actions().size(), 2); // no e-mail without text
    pictureOnly->close();
    // Waiting for the first popup to go keeps it from overlapping with the second one on the same
    // anchor.
    EXPECT_TRUE(deleted(pictureOnly));

    QPointer<QWidget> dialog = ShareDialog::present(anchor, {QStringLiteral("Answer")});
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    // The popup's top left corner meets the anchor's bottom left one. The button is at (40, 30)
    // and 30 high, so that is (40, 60) within the window.
    EXPECT_EQ(dialog->geometry().topLeft(), anchor->mapToGlobal(QPoint(0, anchor->height())));
    QStringList titles;
    for (QAction* action : dialog->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Copy"), QStringLiteral("Save As…"),
                                   QStringLiteral("Send by E-mail")}));
    // The first action was just checked to be Copy. Triggering it runs the same handler as a
    // click, and the text must be on the clipboard by the time the call returns.
    dialog->actions().first()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Answer"));
}

// Runs the picker and answers its dialog with `answer`.
std::optional<std::optional<QByteArray>> pick(QWidget* parent,
                                              const std::function<void(QFileDialog*)>& answer) {
    // The outer optional tells whether the completion has run, the inner one whether it brought a
    // picture. Without the two levels a cancelled dialog would look the same as a completion that
    // never came.
    std::optional<std::optional<QByteArray>> result;
    PhotoPicker::pickImage(parent, [&](std::optional<QByteArray> data) {
        EXPECT_FALSE(result.has_value()) << "the completion runs once";
        result = std::move(data);
    });
    // The picker makes its dialog a child of the given parent, which is how the test gets hold of
    // it. Without a dialog there is nothing to answer, and the caller checks the result.
    QPointer<QWidget> dialog = parent->findChild<QFileDialog*>();
    if (!dialog)
        return result;
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    EXPECT_TRUE(fileDialog->isVisible()); // open() returned: nothing waits in a nested loop
    EXPECT_EQ(fileDialog->fileMode(), QFileDialog::ExistingFile);
    answer(fileDialog);
    // The dialog must be gone before the next call: the cases share one parent, and findChild
    // could otherwise return the old dialog.
    EXPECT_TRUE(deleted(dialog));
    return result;
}

TEST(PhotoPickerTest, ReturnsTheChosenPicturesBytesOrNothing) {
    QTemporaryDir folder;
    const QByteArray png = pngBytes(picture(Qt::magenta));
    const QString picturePath = writeFile(folder.filePath(QStringLiteral("cat.png")), png);
    // The suffix passes the name filter but the content is no picture, so this case shows that the
    // bytes are examined and not just the name.
    const QString fakePath =
        writeFile(folder.filePath(QStringLiteral("fake.png")), "not a picture");
    EXPECT_TRUE(PhotoPicker::nameFilter().contains(QStringLiteral("*.png")));
    EXPECT_TRUE(PhotoPicker::nameFilter().contains(QStringLiteral("*.jpg")));

    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        const char* name;
        QString path; // empty: the user cancels
        std::optional<QByteArray> expected;
    };
    for (const Case& test :
         {Case{"picture", picturePath, png}, Case{"not a picture", fakePath, std::nullopt},
          Case{"cancelled", {}, std::nullopt}}) {
        SCOPED_TRACE(test.name);
        const auto result = pick(&window, [&](QFileDialog* dialog) {
            if (test.path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(folder.path());
            dialog->selectFile(test.path);
            // QFileDialog declares its accept() protected, while it is public in QDialog. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
        });
        ASSERT_TRUE(result.has_value());
        // Compares the inner optional: the picture must come back byte for byte as it lies on
        // disk, while an undecodable file and a cancelled dialog both give nothing.
        EXPECT_EQ(*result, test.expected);
    }
    EXPECT_EQ(PhotoPicker::readImage(folder.filePath(QStringLiteral("missing.png"))), std::nullopt);
}

TEST(PictureLibraryTest, SavesDecodablePngsUnderFreshNamesAndReportsFailures) {
    QTemporaryDir home;
    // Neither level of this path exists in the fresh temporary directory, so the first save has to
    // create both.
    const QString folder = QDir(home.path()).filePath(QStringLiteral("Pictures/Corvana"));
    // The folder is set through a static function and not on an object, so it outlasts this test;
    // the last line resets it to an empty path.
    PictureLibrary::setFolderForTesting(folder);
    EXPECT_EQ(PictureLibrary::folder(), folder);

    const QImage image = picture(Qt::cyan, QSize(5, 4));
    QList<bool> results;
    // Both saves are started before either result is awaited, so the second must find a free name
    // while the first may still be under way.
    for (int i = 0; i < 2; ++i)
        PictureLibrary::save(image, [&](bool saved) { results.append(saved); });
    // The completions write to a local variable, so the test waits for both before it goes on.
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (QList<bool>{true, true}));
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    ASSERT_EQ(files.size(), 2); // the second save did not replace the first
    for (const QFileInfo& file : files) {
        EXPECT_EQ(file.suffix(), QStringLiteral("png"));
        EXPECT_EQ(QImage(file.filePath()).convertToFormat(QImage::Format_ARGB32), image);
    }

    struct Case {
        const char* name;
        QString folder;
        QImage image;
    };
    const QString aFile = writeFile(QDir(home.path()).filePath(QStringLiteral("file")), "x");
    // The first case has a good picture but a folder that cannot be created, since its parent is a
    // regular file. The second has a good folder but a null image.
    for (const Case& test :
         {Case{"folder below a file", QDir(aFile).filePath(QStringLiteral("Corvana")), image},
          Case{"empty picture", folder, QImage()}}) {
        SCOPED_TRACE(test.name);
        PictureLibrary::setFolderForTesting(test.folder);
        // Empty until the completion runs, which tells "not answered yet" from an answer of false.
        std::optional<bool> saved;
        PictureLibrary::save(test.image, [&](bool result) { saved = result; });
        ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
        EXPECT_FALSE(*saved);
    }
    // Still the two files from the successful saves: the refused empty picture left nothing
    // behind.
    EXPECT_EQ(QDir(folder).entryInfoList(QDir::Files).size(), 2);
    PictureLibrary::setFolderForTesting({});
}

} // namespace
