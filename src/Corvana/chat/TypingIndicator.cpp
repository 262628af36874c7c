/*
 * Draws a group of pulsing dots in the middle of a small fixed-size widget. While the timer runs,
 * each tick lights the next dot through step(), and the dots' changed signal brings the repaint.
 */
#include "chat/TypingIndicator.h"
#include "platform/SystemColors.h"

#include <QPainter>

#include <cmath>

namespace {
const PulsingDots::Style typingDotsStyle{.diameter = 8,
                                         .spacing = 4,
                                         .activeScale = 1.2,
                                         .inactiveOpacity = 0.4,
                                         .color = SystemColors::grey()};
constexpr int padding = 4;
} // namespace

TypingIndicator::TypingIndicator(QWidget* parent)
    : QWidget(parent)
    , m_dots(typingDotsStyle, this) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(stepIntervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &TypingIndicator::step);
    connect(&m_dots, &PulsingDots::changed, this, qOverload<>(&QWidget::update));
}

void TypingIndicator::startAnimating() {
    // Calling this while already animating starts the sequence over, with a full interval before
    // the first dot lights.
    m_dots.reset();
    m_timer.start();
}

void TypingIndicator::stopAnimating() {
    m_timer.stop();
    m_dots.reset();
}

void TypingIndicator::step() {
    m_dots.lightNextDot();
}

QSize TypingIndicator::sizeHint() const {
    const QSizeF dots = m_dots.size();
    // Dots measuring 32 by 8 ask for 40 by 16, the padding being on both sides.
    return {int(std::ceil(dots.width())) + 2 * padding,
            int(std::ceil(dots.height())) + 2 * padding};
}

void TypingIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSizeF dots = m_dots.size();
    // At the hinted size this offset is the padding; in a larger widget the dots stay centred.
    m_dots.paint(painter, {(width() - dots.width()) / 2, (height() - dots.height()) / 2});
}
