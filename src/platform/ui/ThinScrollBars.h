#pragma once

// The app's one look for scroll bars: thin, without arrow buttons, a rounded
// grey handle on a transparent track; the handle darkens and widens a little
// under the mouse. The bar keeps its width while hovered, so that nothing
// beside it is laid out again.

#include <QString>

class QWidget;

namespace ThinScrollBars {

// Across the track, in pixels.
inline constexpr int thickness = 8;

QString styleSheet();
// For every scroll bar of the application.
void install();
// For the scroll bars inside one widget only, with extra rules appended (a
// widget's own style sheet would otherwise hide the application's rules
// that it restates).
void apply(QWidget* widget, const QString& extraRules = {});

} // namespace ThinScrollBars
