/*
 * Draws a row of titled segments with a pill behind the selected one, and lets the mouse and the
 * arrow keys move the selection. Both kinds of input end in selectByUser, which slides the pill
 * and emits valueChanged; setSelectedSegmentIndex places the pill at once and emits nothing. The
 * selection changes immediately, while the pill position is a separate fractional index that the
 * animation moves and painting follows. Painting and hit testing share segmentRect, so
 * right-to-left mirroring is the same for both.
 */
#include "platform/ui/SegmentedControl.h"
#include "platform/SystemColors.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr int controlHeight = 32;
constexpr int titleFontPixels = 13;
constexpr qreal trackRadius = 9;
constexpr qreal pillInset = 2;
constexpr qreal pillRadius = 7;
constexpr int titlePadding = 14;
constexpr int pillSlideMilliseconds = 200;
} // namespace

SegmentedControl::SegmentedControl(QWidget* parent)
    : SegmentedControl(QStringList(), parent) {}

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , m_titles(titles) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pillAnimation.setDuration(pillSlideMilliseconds);
    m_pillAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_pillAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) {
                m_pillPosition = value.toReal();
                update();
            });
}

void SegmentedControl::setSegments(const QStringList& titles) {
    m_titles = titles;
    // A selected index that still fits is kept even if its title has changed. With index 3
    // selected, a new list of two titles clears the selection.
    if (m_selected >= numberOfSegments())
        setSelectedSegmentIndex(noSegment);
    updateGeometry();
    update();
}

QString SegmentedControl::titleForSegment(int segment) const {
    // An index out of range gives an empty string.
    return m_titles.value(segment);
}

void SegmentedControl::setTitleForSegment(const QString& title, int segment) {
    if (segment < 0 || segment >= numberOfSegments())
        return;
    m_titles[segment] = title;
    updateGeometry();
    update();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index out of range clears the selection.
    m_selected = (index >= 0 && index < numberOfSegments()) ? index : noSegment;
    // A slide still running would overwrite the position set next.
    m_pillAnimation.stop();
    // Without a selection the pill is not drawn; the position just rests at 0.
    m_pillPosition = std::max(m_selected, 0);
    update();
}

QSize SegmentedControl::sizeHint() const {
    // Measured in the heavier font of the selected title, so that the hint does not depend on
    // which segment is selected. Three segments with a widest title of 40 give 3 * (40 + 28) + 4 =
    // 208.
    const QFontMetrics metrics(titleFont(true));
    int widest = 0;
    for (const QString& title : m_titles)
        widest = std::max(widest, metrics.horizontalAdvance(title));
    const int segments = std::max(numberOfSegments(), 1);
    return {segments * (widest + 2 * titlePadding) + 2 * static_cast<int>(pillInset),
            controlHeight};
}

QSize SegmentedControl::minimumSizeHint() const {
    const int segments = std::max(numberOfSegments(), 1);
    // Leaves out the title widths: in a narrow layout the titles are elided instead.
    return {segments * 2 * titlePadding, controlHeight};
}

QRectF SegmentedControl::trackRect() const {
    return QRectF(rect());
}

// Takes a fractional position, so that the pill can be placed between two segments. In a control
// 304 wide with three segments each is 100 wide: position 1 starts at x = 102 and position 0.5 at
// x = 52. From right to left, position 0 starts at x = 202.
QRectF SegmentedControl::segmentRect(qreal position) const {
    const QRectF inner = trackRect().adjusted(pillInset, pillInset, -pillInset, -pillInset);
    const int segments = std::max(numberOfSegments(), 1);
    const qreal width = inner.width() / segments;
    const qreal visual = isRightToLeft() ? segments - 1 - position : position;
    return {inner.left() + visual * width, inner.top(), width, inner.height()};
}

int SegmentedControl::segmentAt(QPointF point) const {
    if (numberOfSegments() == 0 || !rect().contains(point.toPoint()))
        return noSegment;
    for (int segment = 0; segment < numberOfSegments(); ++segment) {
        const QRectF area = segmentRect(segment);
        // The right edge is excluded, so a point on a boundary belongs to one segment.
        if (point.x() >= area.left() && point.x() < area.right())
            return segment;
    }
    // The inset at either end belongs to the nearest segment.
    const bool nearLeft = point.x() < trackRect().center().x();
    // The left end is the first segment from left to right and the last one from right to left.
    return nearLeft != isRightToLeft() ? 0 : numberOfSegments() - 1;
}

QFont SegmentedControl::titleFont(bool selected) const {
    QFont font = this->font();
    font.setPixelSize(titleFontPixels);
    font.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    return font;
}

bool SegmentedControl::isDark() const {
    return palette().color(QPalette::Window).lightness() < 128;
}

void SegmentedControl::selectByUser(int index) {
    // Choosing the selected segment again emits nothing.
    if (index == noSegment || index == m_selected)
        return;
    const bool slide = m_selected != noSegment;
    // Read from the pill, not from the old index: a choice made during a slide continues from
    // where the pill is.
    const qreal from = m_pillPosition;
    m_selected = index;
    m_pillAnimation.stop();
    if (slide) {
        m_pillAnimation.setStartValue(from);
        // Cast because the start value is a qreal, and QVariantAnimation interpolates between
        // values of the same type.
        m_pillAnimation.setEndValue(qreal(index));
        m_pillAnimation.start();
    } else {
        m_pillPosition = index;
    }
    update();
    // Emitted last, so that a handler reads the new selection and may change it again.
    emit valueChanged(index);
}

void SegmentedControl::moveSelectionBy(int step) {
    if (numberOfSegments() == 0)
        return;
    // With nothing selected, a step forward starts before the first segment and a step back starts
    // after the last. With three segments, +1 gives 0 and -1 gives 2.
    const int from = m_selected != noSegment ? m_selected : (step > 0 ? -1 : numberOfSegments());
    // The ends do not wrap: a step past one is clamped to the selected index, which selectByUser
    // ignores.
    selectByUser(std::clamp(from + step, 0, numberOfSegments() - 1));
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A click on a control that already has the focus brings no focusInEvent, so the focus ring is
    // taken away here.
    m_keyboardFocus = false;
    m_pressed = segmentAt(event->position());
    update();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Like a button: the segment is chosen when the press ends on it.
    const int pressed = m_pressed;
    m_pressed = noSegment;
    update();
    if (pressed != noSegment && segmentAt(event->position()) == pressed)
        selectByUser(pressed);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    // The arrows follow what is seen: segments are mirrored from right to left, so the left arrow
    // then goes to the next index.
    const int forward = isRightToLeft() ? Qt::Key_Left : Qt::Key_Right;
    const int backward = isRightToLeft() ? Qt::Key_Right : Qt::Key_Left;
    if (event->key() != forward && event->key() != backward) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_keyboardFocus = true;
    moveSelectionBy(event->key() == forward ? 1 : -1);
    // Needed even when the selection stays at an end, because the focus ring may have to appear.
    update();
}

void SegmentedControl::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // The ring is for keyboard users; focus gained by a click does not show it.
    m_keyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                      reason == Qt::ShortcutFocusReason;
    QWidget::focusInEvent(event);
}

void SegmentedControl::focusOutEvent(QFocusEvent* event) {
    m_keyboardFocus = false;
    // Drops a press in progress, so that a later release chooses nothing.
    m_pressed = noSegment;
    QWidget::focusOutEvent(event);
}

void SegmentedControl::changeEvent(QEvent* event) {
    // The size hint is measured with the widget's font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void SegmentedControl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted from back to front: the pill covers the track and the pressed tint, and the titles
    // lie on top of it all.
    paintTrack(painter);
    paintPressedSegment(painter);
    paintSeparators(painter);
    paintPill(painter);
    paintTitles(painter);
}

void SegmentedControl::paintTrack(QPainter& painter) const {
    const QRectF track = trackRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(118, 118, 128, isDark() ? 61 : 31));
    painter.drawRoundedRect(track, trackRadius, trackRadius);
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(SystemColors::blue(), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen's width, so that the 2 pixel ring lies inside the widget.
        painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), trackRadius - 1, trackRadius - 1);
    }
}

void SegmentedControl::paintPressedSegment(QPainter& painter) const {
    // The selected segment gets no tint, as the pill marks it already.
    if (m_pressed == noSegment || m_pressed == m_selected)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(118, 118, 128, isDark() ? 50 : 28));
    painter.drawRoundedRect(segmentRect(m_pressed), pillRadius, pillRadius);
}

// Thin lines between the segments, except where they would touch the pill.
void SegmentedControl::paintSeparators(QPainter& painter) const {
    const QColor line(142, 142, 147, isDark() ? 90 : 77);
    for (int boundary = 1; boundary < numberOfSegments(); ++boundary) {
        // Boundary n lies between segments n - 1 and n. A pill resting at 1 hides boundaries 1 and
        // 2; halfway to the next segment, at 1.5, it hides 1, 2 and 3.
        const bool touchesPill = m_selected != noSegment && boundary > m_pillPosition - 1 &&
                                 boundary < m_pillPosition + 2;
        if (touchesPill)
            continue;
        const QRectF after = segmentRect(boundary);
        // The edge shared with the previous segment is on the right when the order is mirrored.
        const qreal x = isRightToLeft() ? after.right() : after.left();
        const qreal margin = after.height() * 0.25;
        painter.setPen(QPen(line, 1));
        painter.drawLine(QPointF(x, after.top() + margin), QPointF(x, after.bottom() - margin));
    }
}

void SegmentedControl::paintPill(QPainter& painter) const {
    if (m_selected == noSegment)
        return;
    // Uses the animated position, not the selected index, which is already the target during a
    // slide.
    const QRectF pill = segmentRect(m_pillPosition);
    // A soft shadow: two faint, slightly larger layers below the pill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 10));
    painter.drawRoundedRect(pill.adjusted(-1, 0, 1, 2.5), pillRadius + 1, pillRadius + 1);
    painter.setBrush(QColor(0, 0, 0, 16));
    painter.drawRoundedRect(pill.adjusted(-0.5, 0.5, 0.5, 1.5), pillRadius + 0.5, pillRadius + 0.5);
    painter.setPen(QPen(QColor(0, 0, 0, 10), 0.5));
    painter.setBrush(isDark() ? QColor(0x63, 0x63, 0x66) : QColor(Qt::white));
    painter.drawRoundedRect(pill, pillRadius, pillRadius);
}

void SegmentedControl::paintTitles(QPainter& painter) const {
    QColor text = palette().color(QPalette::WindowText);
    if (!isEnabled())
        text.setAlphaF(0.35f);
    painter.setPen(text);
    for (int segment = 0; segment < numberOfSegments(); ++segment) {
        // The heavier weight switches at once with the selection and does not wait for the pill to
        // arrive.
        const bool selected = segment == m_selected;
        painter.setFont(titleFont(selected));
        // Just half the padding is kept on each side, which gives a title more room before it is
        // elided: a segment 100 wide leaves 86 for text.
        const QRectF area =
            segmentRect(segment).adjusted(titlePadding / 2.0, 0, -titlePadding / 2.0, 0);
        const QString title = painter.fontMetrics().elidedText(
            m_titles.at(segment), Qt::ElideRight, static_cast<int>(std::floor(area.width())));
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, title);
    }
}
