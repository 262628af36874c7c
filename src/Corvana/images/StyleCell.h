#pragma once

// StyleCell: the chip of one art style, a rounded pill with the style's name.
// A selected chip is accent blue with white text, an unselected one light
// grey with the normal text colour. It is as wide as its text plus 24 pixels
// and 36 pixels high. A click on it runs `tapped`.

#include <QWidget>

class QLabel;

class StyleCell : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 24; // both sides together
    static constexpr int chipHeight = 36;

    explicit StyleCell(QWidget* parent = nullptr);

    void configure(const QString& name, bool selected);
    bool isSelected() const { return m_selected; }
    QLabel* titleLabel() const { return m_titleLabel; }

    // A ring around the chip while its row has the keyboard focus.
    void setFocusRing(bool shown);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_titleLabel;
    bool m_selected = false;
    bool m_focusRing = false;
    bool m_pressed = false;
};
