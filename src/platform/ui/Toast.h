#pragma once

// A short confirmation ("Copied", "Saved") floating near the top of a
// window: a green rounded label that stays for a second, fades out and
// removes itself. It never takes clicks or focus.

#include <QLabel>

class Toast : public QLabel {
    Q_OBJECT
public:
    static constexpr int visibleMilliseconds = 1000;
    static constexpr int fadeMilliseconds = 300;

    // Shows `text` over `window` (any widget: its window is used).
    static Toast* show(QWidget* window, const QString& text);

private:
    Toast(QWidget* window, const QString& text);
    void placeInWindow();
    void fadeOut();
};
