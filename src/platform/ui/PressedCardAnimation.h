#pragma once

// PressedCardAnimation: the pressed look of a card. While pressed, the card
// fades (to 70 % opacity unless told otherwise) and shrinks to 98 % around
// its centre, animated (over 0.1 s unless told otherwise), and goes back the
// same way when released. The owner says when the
// card is pressed (setPressed), e.g. from CollectionViewCell::highlightChanged()
// or from its own mouse handling.
//
// It draws through a graphics effect on the card that exists only while the
// card is not at rest. Attach it to a widget inside a list cell rather than to
// the cell itself: the list uses the cell's own effect for insertion fades.

#include <QObject>
#include <QPointer>

class QGraphicsEffect;
class QVariantAnimation;
class QWidget;

class PressedCardAnimation : public QObject {
    Q_OBJECT

public:
    static constexpr qreal pressedOpacity = 0.7;
    static constexpr qreal pressedScale = 0.98;
    static constexpr int durationMilliseconds = 100;

    // Belongs to the card.
    explicit PressedCardAnimation(QWidget* card);
    // A look of its own: the opacity when fully pressed and the time of a
    // whole press (the image hub's tiles fade less, more slowly).
    PressedCardAnimation(QWidget* card, qreal opacityWhenPressed, int milliseconds);

    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    // A disabled animation never shows the pressed look (a card slid open);
    // disabling it releases a pressed card.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Back at rest at once, without animation (a cell handed out again).
    void reset();

    // 0 at rest, 1 fully pressed, in between while animating.
    qreal progress() const { return m_progress; }
    qreal opacity() const;
    qreal scale() const;

private:
    void animateTo(qreal target);
    void apply(qreal progress);

    QWidget* m_card;
    qreal m_pressedOpacity;
    int m_durationMilliseconds;
    QVariantAnimation* m_animation;
    QPointer<QGraphicsEffect> m_effect;
    bool m_pressed = false;
    bool m_enabled = true;
    qreal m_progress = 0;
};
