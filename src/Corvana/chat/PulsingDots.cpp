/*
 * Each step blends the row from what it shows now to a new target. lightNextDot() sets both ends
 * and starts the animation, whose value changes drive applyProgress(), and paint() draws the
 * blended row at whatever point it has reached.
 */
#include "chat/PulsingDots.h"

#include <QPainter>

#include <cmath>

PulsingDots::PulsingDots(const Style& style, QObject* parent)
    : QObject(parent)
    , m_style(style) {
    m_animation.setDuration(stepDurationMilliseconds);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toReal()); });
}

void PulsingDots::lightNextDot() {
    // start() does nothing on a running animation, so a step that comes early has to stop the old
    // one first.
    m_animation.stop();
    // The initial -1 gives (-1 + 1) % 3 = 0, and 2 wraps round to 0.
    m_activeDot = (m_activeDot + 1) % dotCount;
    // Taking the displayed values, even halfway through a step, keeps the dots from jumping.
    m_from = m_current;
    for (int dot = 0; dot < dotCount; ++dot) {
        const bool active = dot == m_activeDot;
        m_to.at(dot) = {active ? 1.0 : m_style.inactiveOpacity, active ? m_style.activeScale : 1.0};
    }
    m_animation.start();
}

void PulsingDots::reset() {
    m_animation.stop();
    m_activeDot = -1;
    // m_from and m_to may stay stale, since lightNextDot() refills both before the next start.
    m_current = Row{};
    emit changed();
}

QSizeF PulsingDots::size() const {
    const qreal largest = m_style.diameter * m_style.activeScale;
    const qreal width = dotCount * m_style.diameter + (dotCount - 1) * m_style.spacing;
    // The outer dots grow beyond the row's ends by half their extra size.
    return {width + (largest - m_style.diameter), largest};
}

void PulsingDots::paint(QPainter& painter, QPointF origin) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_style.color);
    // With diameter 8 and activeScale 1.5 the margin is 2, so the first centre lies at 6 and a
    // full-size dot of radius 6 just touches the origin.
    const qreal margin = (m_style.diameter * m_style.activeScale - m_style.diameter) / 2;
    const qreal centreY = origin.y() + size().height() / 2;
    for (int dot = 0; dot < dotCount; ++dot) {
        const qreal centreX =
            origin.x() + margin + m_style.diameter / 2 + dot * (m_style.diameter + m_style.spacing);
        const qreal radius = m_style.diameter * scale(dot) / 2;
        painter.setOpacity(opacity(dot));
        painter.drawEllipse(QPointF(centreX, centreY), radius, radius);
    }
    painter.restore();
}

void PulsingDots::applyProgress(qreal progress) {
    for (int dot = 0; dot < dotCount; ++dot) {
        const DotState& from = m_from.at(dot);
        const DotState& to = m_to.at(dot);
        m_current.at(dot) = {std::lerp(from.opacity, to.opacity, progress),
                             std::lerp(from.scale, to.scale, progress)};
    }
    emit changed();
}
