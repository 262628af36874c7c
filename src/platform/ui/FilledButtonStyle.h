#pragma once

// The style of a filled button in the tint colour: white text, rounded
// corners, lighter under the mouse, darker while pressed, with a ring when it
// has the keyboard focus.

#include <QString>

inline QString filledButtonStyle(int cornerRadius) {
    return QStringLiteral(R"(
QPushButton { background: #007AFF; color: white; border: none; border-radius: %1px;
              padding: 0 16px; }
QPushButton:hover { background: #1A88FF; }
QPushButton:pressed { background: #0062CC; }
QPushButton:focus { border: 2px solid #99CAFF; }
)")
        .arg(cornerRadius);
}
