#pragma once

// The system's named colours, shared by the screens and by the styled text of
// answers. Header-only, for the targets that use Qt Gui.

#include <QColor>
#include <QPalette>

struct SystemColors {
    static QColor blue() { return {0x00, 0x7A, 0xFF}; }
    static QColor red() { return {0xFF, 0x3B, 0x30}; }
    static QColor purple() { return {0xAF, 0x52, 0xDE}; }
    static QColor yellow() { return {0xFF, 0xCC, 0x00}; }
    static QColor green() { return {0x34, 0xC7, 0x59}; }
    static QColor pink() { return {0xFF, 0x2D, 0x55}; }
    // The secondary label colour: subtitles, inactive symbols, indicator dots.
    static QColor grey() { return {0x8E, 0x8E, 0x93}; }

    // The grouped look (settings, pickers): a grey page with white rows in
    // the light look, a black page with raised dark rows in the dark one
    // (when the palette's window colour is dark).
    static bool isDark(const QPalette& palette) {
        return palette.color(QPalette::Window).lightness() < 128;
    }
    static QColor groupedBackground(const QPalette& palette) {
        return isDark(palette) ? QColor(Qt::black) : QColor(0xF2, 0xF2, 0xF7);
    }
    static QColor secondaryGroupedBackground(const QPalette& palette) {
        return isDark(palette) ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white);
    }
};
