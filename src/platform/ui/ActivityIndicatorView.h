#pragma once

// A spinning activity indicator: twelve spokes whose brightness runs round
// the circle while it animates. Hidden when stopped.

#include <QColor>
#include <QTimer>
#include <QWidget>

class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QColor color, int diameter, QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QTimer m_timer;
    int m_leadingSpoke = 0;
};
