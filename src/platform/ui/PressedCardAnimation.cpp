/*
 * Turns a pressed flag and an enabled flag into one progress value between 0 and 1, from which
 * opacity and scale are computed. A change of either flag starts the animation, each animated
 * value goes through apply, and apply creates, repaints or removes the graphics effect. The effect
 * keeps no values of its own: it reads the current opacity and scale from the animation object
 * whenever it draws.
 */
#include "platform/ui/PressedCardAnimation.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Draws the card at an opacity and a scale around its centre.
class PressedCardEffect : public QGraphicsEffect {
public:
    PressedCardEffect(const PressedCardAnimation& animation, QObject* parent)
        : QGraphicsEffect(parent)
        , m_animation(animation) {}

protected:
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        const qreal scale = m_animation.scale();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Multiplied, not replaced, so that an opacity already set on the painter still counts.
        painter->setOpacity(painter->opacity() * m_animation.opacity());
        // Moving the centre to the origin and back keeps it fixed while the card shrinks.
        painter->translate(centre);
        painter->scale(scale, scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    const PressedCardAnimation& m_animation;
};

} // namespace

PressedCardAnimation::PressedCardAnimation(QWidget* card)
    : PressedCardAnimation(card, pressedOpacity, durationMilliseconds) {}

PressedCardAnimation::PressedCardAnimation(QWidget* card, qreal opacityWhenPressed,
                                           int milliseconds)
    : QObject(card)
    , m_card(card)
    , m_pressedOpacity(opacityWhenPressed)
    , m_durationMilliseconds(milliseconds)
    , m_animation(new QVariantAnimation(this)) {
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toReal()); });
}

void PressedCardAnimation::setPressed(bool pressed) {
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    // A press while disabled is remembered but not shown; enabling the animation before the
    // release brings the look in.
    animateTo(m_pressed && m_enabled ? 1.0 : 0.0);
}

void PressedCardAnimation::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    animateTo(m_pressed && m_enabled ? 1.0 : 0.0);
}

void PressedCardAnimation::reset() {
    m_animation->stop();
    m_pressed = false;
    apply(0.0);
}

// At progress 0.5 a pressed opacity of 0.7 gives 0.85.
qreal PressedCardAnimation::opacity() const {
    return 1.0 - (1.0 - m_pressedOpacity) * m_progress;
}

qreal PressedCardAnimation::scale() const {
    return 1.0 - (1.0 - pressedScale) * m_progress;
}

// A press released half-way goes back from where it is, in proportion.
void PressedCardAnimation::animateTo(qreal target) {
    // Stopped before the distance is tested, so that an old run cannot carry on when the card is
    // already at the target.
    m_animation->stop();
    const qreal distance = std::abs(target - m_progress);
    if (distance == 0.0)
        return;
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(target);
    // Released at progress 0.4, a 100 ms press takes 40 ms to go back; the minimum of 1 keeps a
    // tiny distance from rounding to no duration.
    m_animation->setDuration(std::max(1, qRound(m_durationMilliseconds * distance)));
    m_animation->start();
}

// The effect exists only away from rest: at rest the card paints directly.
void PressedCardAnimation::apply(qreal progress) {
    m_progress = progress;
    if (m_progress == 0.0) {
        // An effect that someone else has set on the card is left alone.
        if (m_effect && m_card->graphicsEffect() == m_effect)
            m_card->setGraphicsEffect(nullptr); // deletes it
        return;
    }
    if (!m_effect) {
        m_effect = new PressedCardEffect(*this, m_card);
        m_card->setGraphicsEffect(m_effect);
    }
    m_effect->update();
}
