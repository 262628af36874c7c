#pragma once

// Saving a picture to the user's picture library: a PNG file in the
// "Corvana" folder of the user's Pictures folder, under a name not taken
// yet, written atomically off the main thread. The completion runs on the
// main thread and tells whether the picture was saved.

#include <QImage>
#include <QString>

#include <functional>

class PictureLibrary {
public:
    static void save(const QImage& image, std::function<void(bool saved)> completion);

    // The folder pictures are saved into (created when missing).
    static QString folder();
    // Points the library at another folder; an empty path restores the default.
    static void setFolderForTesting(const QString& path);
};
