#pragma once

// ThinkingIndicator: what an answer bubble shows while a reasoning model works on
// the answer: a purple brain symbol, the word "Thinking" and three purple dots.
// While animating, every 0.35 s the symbol swaps between 1.15x and normal size
// and the next dot in turn lights up (1.3x, full opacity; the others at 0.3).

#include "chat/PulsingDots.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class ThinkingIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int stepIntervalMilliseconds = 350;
    static constexpr int symbolAnimationMilliseconds = 300;
    static constexpr qreal enlargedSymbolScale = 1.15;

    explicit ThinkingIndicator(QWidget* parent = nullptr);

    void startAnimating();
    // Cancels the timer and shows every part at full opacity and normal size.
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }
    // One tick of the animation: the symbol swaps its size and the next dot
    // lights up. The timer calls it.
    void step();

    const PulsingDots& dots() const { return m_dots; }
    qreal symbolScale() const { return m_symbolScale; }
    QString text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;
    QSizeF symbolBox() const;

    PulsingDots m_dots;
    QTimer m_timer;
    QString m_text;
    qreal m_symbolScale = 1.0;
    qreal m_symbolScaleFrom = 1.0;
    qreal m_symbolScaleTo = 1.0;
    bool m_symbolEnlarged = false;
    QVariantAnimation m_symbolAnimation;
};
