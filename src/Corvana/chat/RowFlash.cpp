#include "chat/RowFlash.h"

#include "platform/SystemColors.h"
#include "platform/ui/CollectionView.h"

#include <QPainter>
#include <QScrollBar>

namespace {

constexpr qreal cornerRadius = 12;
constexpr float strongestAlpha = 0.28F;

// The rows' span in viewport coordinates.
QRect span(const CollectionView& list, int firstRow, int lastRow) {
    return list.rowRect(firstRow).united(list.rowRect(lastRow));
}

} // namespace

RowFlash* RowFlash::reveal(CollectionView& list, int firstRow, int lastRow) {
    if (firstRow < 0 || lastRow < firstRow || lastRow >= list.rowCount())
        return nullptr;
    // Landing on the first row measures the rows around it; then the span
    // moves down to the middle when it is lower than the viewport.
    list.scrollToItem(firstRow, false);
    const int spare = list.viewport()->height() - span(list, firstRow, lastRow).height();
    if (spare > 0) {
        QScrollBar* bar = list.verticalScrollBar();
        bar->setValue(bar->value() - spare / 2);
    }
    QList<QString> identifiers;
    for (int row = firstRow; row <= lastRow; ++row)
        identifiers.append(list.items().at(row));
    auto* flash = new RowFlash(list, std::move(identifiers));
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
    m_fade.setEasingCurve(QEasingCurve::InQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, &RowFlash::follow);
    connect(&m_fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    follow();
    m_fade.start();
}

qreal RowFlash::strength() const {
    return m_fade.state() == QAbstractAnimation::Running ? m_fade.currentValue().toReal() : 1.0;
}

void RowFlash::follow() {
    QRect covered;
    for (const QString& identifier : std::as_const(m_identifiers)) {
        const int row = m_list ? m_list->indexOf(identifier) : -1;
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
