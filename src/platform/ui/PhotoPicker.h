#pragma once

// The photo picker: a file dialog limited to the picture formats this
// machine can read, one selection. Asynchronous: the completion receives the
// chosen file's bytes, or nullopt when the user cancels or the file is not a
// readable picture.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

class PhotoPicker {
public:
    static void pickImage(QWidget* parent,
                          std::function<void(std::optional<QByteArray> imageData)> completion);

    // The dialog's name filter: every format the image reader supports.
    static QString nameFilter();
    // The bytes of the file at `path` when it holds a readable picture.
    static std::optional<QByteArray> readImage(const QString& path);
};
