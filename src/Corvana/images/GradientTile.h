#pragma once

// GradientTile: one large button of the image hub: a rounded card with a
// two-colour diagonal gradient and a soft shadow, a white symbol above a
// white title of up to two lines. The title shrinks, down to 70 % of its
// size, until it fits in two lines. Pressed (mouse, or Space/Enter with the
// keyboard focus) it fades to 80 % and shrinks to 98 % over 0.2 s, and goes
// back when released. Symbol and type grow with the tile.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

class PressedCardAnimation;

class GradientTile : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal pressedOpacity = 0.8;
    static constexpr int pressMilliseconds = 200;
    static constexpr qreal minimumTitleScale = 0.7;
    static constexpr int maximumTitleLines = 2;

    GradientTile(const QString& title, QString symbolName, QColor startColour, QColor endColour,
                 QWidget* parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    QColor startColour() const { return m_startColour; }
    QColor endColour() const { return m_endColour; }
    PressedCardAnimation* pressedAnimation() const { return m_pressedAnimation; }

    // The title's type for a tile of this width: the largest size from the
    // tile's own down to 70 % of it at which the title fits in two lines of
    // `textWidth`; 70 % when none does.
    static QFont titleFont(const QString& title, const QFont& full, int textWidth);
    // The type the title is drawn in at the current size.
    QFont currentTitleFont() const;
    // The rectangle of the card inside the widget: the rest is the shadow's.
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont fullTitleFont() const;
    int symbolSize() const;
    int titleWidth() const;

    QString m_symbolName;
    QColor m_startColour;
    QColor m_endColour;
    PressedCardAnimation* m_pressedAnimation;
};
