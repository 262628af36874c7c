/*
 * Draws one chip and reports clicks on it. A click does not select the chip: it only emits
 * tapped(), and the selected look changes through configure(). The text is a child label, while
 * the pill, the pressed shade and the focus ring are painted from three flags, each followed by
 * update() when set.
 */
#include "images/StyleCell.h"

#include "platform/SystemColors.h"
#include "platform/ui/SystemFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor unselectedBackground(0xE5, 0xE5, 0xEA);
const QColor focusRingColour(0x99, 0xCA, 0xFF);
} // namespace

StyleCell::StyleCell(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this)) {
    setCursor(Qt::PointingHandCursor);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(systemFont(15, QFont::Medium));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_titleLabel);
}

void StyleCell::configure(const QString& name, bool selected) {
    m_selected = selected;
    m_titleLabel->setText(name);
    QPalette palette = m_titleLabel->palette();
    // The normal colour comes from the chip's own palette, because the label's may still hold the
    // white of an earlier selection.
    palette.setColor(QPalette::WindowText,
                     selected ? QColor(Qt::white) : this->palette().color(QPalette::WindowText));
    m_titleLabel->setPalette(palette);
    // Measured in the label's font: a name 60 pixels wide makes a chip 84 wide.
    const int textWidth = m_titleLabel->fontMetrics().horizontalAdvance(name);
    setFixedSize(textWidth + horizontalPadding, chipHeight);
    update();
}

void StyleCell::setFocusRing(bool shown) {
    m_focusRing = shown;
    update();
}

void StyleCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's pen is 2 wide and centred on the path, so the inset of 1 keeps it inside the
    // widget. At height 36 the pill is 34 high with radius 17.
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = pill.height() / 2;
    QPainterPath path;
    path.addRoundedRect(pill, radius, radius);
    QColor background = m_selected ? SystemColors::blue() : unselectedBackground;
    if (m_pressed)
        background = background.darker(115);
    painter.fillPath(path, background);
    if (m_focusRing) {
        painter.setPen(QPen(focusRingColour, 2));
        painter.drawPath(path);
    }
}

void StyleCell::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears the flag, which cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    update();
    event->accept();
}

void StyleCell::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the chip counts as no click.
    const bool tap = m_pressed && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    event->accept();
    // Emitted after the state is reset, as a receiver may configure this chip again.
    if (tap)
        emit tapped();
}
