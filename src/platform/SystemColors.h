#pragma once

// The system's named colours, shared by the screens and by the styled text of
// answers. Header-only, for the targets that use Qt Gui.

#include <QColor>

struct SystemColors {
    static QColor blue() { return {0x00, 0x7A, 0xFF}; }
    static QColor red() { return {0xFF, 0x3B, 0x30}; }
    static QColor purple() { return {0xAF, 0x52, 0xDE}; }
    static QColor yellow() { return {0xFF, 0xCC, 0x00}; }
    // The secondary label colour: subtitles, inactive symbols, indicator dots.
    static QColor grey() { return {0x8E, 0x8E, 0x93}; }
};
