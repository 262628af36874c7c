#pragma once

// The application's font at a pixel size and weight: the sizes the screens
// give are logical pixels, independent of the screen's point size setting.

#include <QFont>
#include <QGuiApplication>

inline QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
