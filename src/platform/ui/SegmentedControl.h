#pragma once

// A switch between two or more titled segments, drawn like the phone's
// segmented control: a rounded grey track with a white pill under the
// selected segment. The user selects with a click or the arrow keys, which
// emits valueChanged; selecting from code emits nothing.

#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

class SegmentedControl : public QWidget {
    Q_OBJECT
    // `segments` comes first so that a layout file sets the titles before the
    // selection.
    Q_PROPERTY(QStringList segments READ segments WRITE setSegments)
    Q_PROPERTY(int selectedSegmentIndex READ selectedSegmentIndex WRITE setSelectedSegmentIndex)

public:
    // The selected index when no segment is selected.
    static constexpr int noSegment = -1;

    explicit SegmentedControl(QWidget* parent = nullptr);
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    QStringList segments() const { return m_titles; }
    // Replaces all segments; a selection beyond the new count is cleared.
    void setSegments(const QStringList& titles);

    int numberOfSegments() const { return static_cast<int>(m_titles.size()); }
    // Empty for an index outside the segments.
    QString titleForSegment(int segment) const;
    // Ignored for an index outside the segments.
    void setTitleForSegment(const QString& title, int segment);

    int selectedSegmentIndex() const { return m_selected; }
    // Selects without emitting valueChanged; an index outside the segments
    // selects no segment.
    void setSelectedSegmentIndex(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user selected another segment (click or keyboard).
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRectF trackRect() const;
    // The area of a segment; `position` counts segments from the first one
    // and may be fractional while the pill slides.
    QRectF segmentRect(qreal position) const;
    int segmentAt(QPointF point) const;
    QFont titleFont(bool selected) const;
    bool isDark() const;
    void selectByUser(int index);
    void moveSelectionBy(int step);
    void paintTrack(QPainter& painter) const;
    void paintPressedSegment(QPainter& painter) const;
    void paintSeparators(QPainter& painter) const;
    void paintPill(QPainter& painter) const;
    void paintTitles(QPainter& painter) const;

    QStringList m_titles;
    int m_selected = noSegment;
    int m_pressed = noSegment;
    // The focus ring shows only while the control is used from the keyboard.
    bool m_keyboardFocus = false;
    // Left edge of the pill in segment units, animated when the user selects.
    qreal m_pillPosition = 0;
    QVariantAnimation m_pillAnimation;
};
