#pragma once

// TypingIndicator: the three grey dots an answer bubble shows while it waits for
// the first text of an answer. While animating, every 0.3 s the next dot in turn
// grows to 1.2x at full opacity while the others dim to 0.4.

#include "chat/PulsingDots.h"

#include <QTimer>
#include <QWidget>

class TypingIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int stepIntervalMilliseconds = 300;

    explicit TypingIndicator(QWidget* parent = nullptr);

    void startAnimating();
    // Cancels the timer and shows every dot at full opacity and normal size.
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }
    // One tick of the animation: the next dot lights up. The timer calls it.
    void step();

    const PulsingDots& dots() const { return m_dots; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PulsingDots m_dots;
    QTimer m_timer;
};
