#pragma once

// BubbleView: the rounded, filled background of a message bubble. Its contents
// are child widgets laid out by the bubble's own layout.

#include <QColor>
#include <QWidget>

class BubbleView : public QWidget {
    Q_OBJECT

public:
    BubbleView(QColor color, int cornerRadius, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    int cornerRadius() const { return m_cornerRadius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    int m_cornerRadius;
};
