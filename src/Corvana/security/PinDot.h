#pragma once

// PinDot: one dot of the PIN screen's dot row, a 24-point circle in the digit
// colour. Its opacity shows whether its digit is typed (100 %) or not (20 %);
// its scale grows briefly when that changes. Both are properties, so that
// they can be animated.

#include <QColor>
#include <QWidget>

class PinDot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal fill READ fill WRITE setFill)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    static constexpr int diameter = 24;
    static constexpr qreal emptyFill = 0.2;
    static constexpr qreal largestScale = 1.2;

    explicit PinDot(const QColor& color, QWidget* parent = nullptr);

    qreal fill() const { return m_fill; }
    void setFill(qreal fill);
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_fill = emptyFill;
    qreal m_scale = 1;
};
