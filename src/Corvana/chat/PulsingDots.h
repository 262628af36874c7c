#pragma once

// PulsingDots: a row of three dots that light up in turn, the common part of the
// typing and the thinking indicator. Each step gives one dot full opacity and a
// larger size and dims the others, animated over 0.2 s; the owning widget paints
// the row and repaints on changed().

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QVariantAnimation>

#include <array>

class QPainter;

class PulsingDots : public QObject {
    Q_OBJECT

public:
    static constexpr int dotCount = 3;
    static constexpr int stepDurationMilliseconds = 200;

    struct Style {
        qreal diameter;
        qreal spacing;
        qreal activeScale;
        qreal inactiveOpacity;
        QColor color;
    };

    PulsingDots(const Style& style, QObject* parent);

    // Lights the next dot in turn (0, 1, 2, 0, ...), animated.
    void lightNextDot();
    // Ends any animation: no dot is active, all at full opacity and normal size.
    void reset();

    // The lit dot, or -1 before the first step and after a reset.
    int activeDot() const { return m_activeDot; }
    qreal opacity(int dot) const { return m_current.at(dot).opacity; }
    qreal scale(int dot) const { return m_current.at(dot).scale; }

    // The space the row needs, with room for a dot at its largest size.
    QSizeF size() const;
    // Paints the row with its top-left corner at origin.
    void paint(QPainter& painter, QPointF origin) const;

signals:
    void changed();

private:
    struct DotState {
        qreal opacity = 1.0;
        qreal scale = 1.0;
    };
    using Row = std::array<DotState, dotCount>;

    void applyProgress(qreal progress);

    Style m_style;
    int m_activeDot = -1;
    Row m_current;
    Row m_from;
    Row m_to;
    QVariantAnimation m_animation;
};
