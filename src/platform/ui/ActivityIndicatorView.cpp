/*
 * Draws a ring of spokes and turns it with a timer: a tick moves the leading spoke on by one and
 * requests a repaint, which derives the fade from that index. Starting and stopping switch the
 * timer and the visibility together.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <QPainter>

namespace {
constexpr int spokeCount = 12;
constexpr int stepMilliseconds = 80;
} // namespace

ActivityIndicatorView::ActivityIndicatorView(QColor color, int diameter, QWidget* parent)
    : QWidget(parent)
    , m_color(color) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(stepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_leadingSpoke = (m_leadingSpoke + 1) % spokeCount;
        update();
    });
    hide();
}

void ActivityIndicatorView::startAnimating() {
    m_timer.start();
    show();
}

void ActivityIndicatorView::stopAnimating() {
    m_timer.stop();
    hide();
}

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = width() / 2.0;
    painter.translate(radius, radius);
    QPen pen;
    pen.setWidthF(radius / 4.5);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < spokeCount; ++i) {
        // The leading spoke is brightest; the ones behind it fade out.
        const int behind = (m_leadingSpoke - i + spokeCount) % spokeCount;
        QColor color = m_color;
        // Alpha falls from 1.0 to 0.25 as behind goes from 0 to 11; with leading spoke 2, spoke 5
        // is 9 behind and gets about 0.39.
        color.setAlphaF(1.0 - 0.75 * behind / (spokeCount - 1));
        pen.setColor(color);
        painter.setPen(pen);
        // Saving and restoring keeps one spoke's rotation from adding to the next.
        painter.save();
        painter.rotate(360.0 * i / spokeCount);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.85));
        painter.restore();
    }
}
