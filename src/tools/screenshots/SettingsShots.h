#pragma once

// The pictures of the settings screen (light and dark) and of a legal
// document, drawn with the screenshot tool's own settling and saving.

#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

struct ShotTools {
    // Lets layout and animations finish.
    std::function<void()> settle;
    // Writes the widget's picture under the name.
    std::function<void(QWidget&, const QString&)> save;
    // Reports a picture that cannot be made.
    std::function<void(const QString& name, const QString& reason)> fail;
};

// settings-light, settings-dark and legal-document, `width` logical pixels wide.
void takeSettingsShots(const ShotTools& tools, const QPalette& light, const QPalette& dark,
                       int width);
