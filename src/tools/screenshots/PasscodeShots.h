#pragma once

// The pictures of the PIN screen: choosing a new PIN (passcode-create) and
// the start's check right after a wrong PIN (passcode-mismatch). Each is
// handed to save under its name; a screen that cannot be made is handed over
// as a null picture.

#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

namespace PasscodeShots {
using Save = std::function<void(const QPixmap& picture, const QString& name)>;

// settle runs pending events and lets running animations end.
void draw(QSize size, const Save& save, const std::function<void()>& settle);
} // namespace PasscodeShots
