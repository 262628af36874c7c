/*
 * Lays a translucent, rounded widget over a run of list rows. reveal() turns row numbers into item
 * identifiers, and centre() and follow() look the rows up again from them each time they run. The
 * fade drives the rest: each value change calls follow(), which moves and repaints the flash, and
 * its end deletes it. The list is held by a guarded pointer, so each lookup allows for its being
 * gone.
 */
#include "chat/RowFlash.h"

#include "platform/SystemColors.h"
#include "platform/ui/CollectionView.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr qreal cornerRadius = 12;
constexpr float strongestAlpha = 0.28F;

} // namespace

RowFlash* RowFlash::reveal(CollectionView& list, int firstRow, int lastRow) {
    // Past this check at least one row is in range, so the identifiers are never empty; centre()
    // takes their first and last unasked.
    if (firstRow < 0 || lastRow < firstRow || lastRow >= list.rowCount())
        return nullptr;
    QList<QString> identifiers;
    for (int row = firstRow; row <= lastRow; ++row)
        identifiers.append(list.items().at(row));
    auto* flash = new RowFlash(list, std::move(identifiers));
    flash->centre();
    flash->show();
    return flash;
}

RowFlash::RowFlash(CollectionView& list, QList<QString> identifiers)
    : QWidget(list.viewport())
    , m_list(&list)
    , m_identifiers(std::move(identifiers)) {
    setObjectName(QStringLiteral("rowFlash"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade.setStartValue(1.0);
    m_fade.setEndValue(0.0);
    m_fade.setDuration(durationMilliseconds);
    // Slow at first: halfway, at 750 ms, the strength is still 0.75 and the alpha 0.28 * 0.75 =
    // 0.21.
    m_fade.setEasingCurve(QEasingCurve::InQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, &RowFlash::follow);
    // Deferred, because the signal comes from m_fade, a member that would be destroyed while still
    // emitting.
    connect(&m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    list.viewport()->installEventFilter(this);
    follow();
    m_fade.start();
}

// Landing on the first row measures the rows around it; then the span moves
// down to the middle when it is lower than the viewport.
void RowFlash::centre() {
    const int first = m_list ? m_list->indexOf(m_identifiers.first()) : -1;
    const int last = m_list ? m_list->indexOf(m_identifiers.last()) : -1;
    if (first < 0 || last < first)
        return;
    m_list->scrollToItem(first, false);
    const QRect span = m_list->rowRect(first).united(m_list->rowRect(last));
    // With a viewport of 600 and a span of 200, the bar goes back 200; it stops at its minimum
    // near the top of the list.
    const int spare = m_list->viewport()->height() - span.height();
    if (spare > 0) {
        QScrollBar* bar = m_list->verticalScrollBar();
        bar->setValue(bar->value() - spare / 2);
    }
    follow();
}

// The list lays itself out for its new size first.
bool RowFlash::eventFilter(QObject* watched, QEvent* event) {
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &RowFlash::centre, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

qreal RowFlash::strength() const {
    return m_fade.state() == QAbstractAnimation::Running ? m_fade.currentValue().toReal() : 1.0;
}

void RowFlash::follow() {
    QRect covered;
    for (const QString& identifier : std::as_const(m_identifiers)) {
        const int row = m_list ? m_list->indexOf(identifier) : -1;
        // Rows no longer found are skipped; with none left the rectangle stays null and the flash
        // covers nothing.
        if (row >= 0)
            covered = covered.united(m_list->rowRect(row));
    }
    setGeometry(covered);
    raise();
    update();
}

void RowFlash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = SystemColors::blue();
    accent.setAlphaF(strongestAlpha * static_cast<float>(strength()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}
