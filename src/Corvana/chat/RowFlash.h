#pragma once

// RowFlash: shows the user where a list has brought them: a few rows of a
// CollectionView are scrolled into view, centred when they fit, and a soft
// accent background over them fades out (about 1.5 s). The flash follows its
// rows by identifier while the list scrolls or rows are measured; while it
// lasts, a list that is resized (a screen still being laid out) brings the
// rows back to the middle. It deletes itself when it has faded or the list goes.

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class CollectionView;

class RowFlash : public QWidget {
    Q_OBJECT

public:
    static constexpr int durationMilliseconds = 1500;

    // Scrolls rows firstRow…lastRow into view and flashes them; returns the
    // flash (owned by the list's viewport), or null for rows out of range.
    static RowFlash* reveal(CollectionView& list, int firstRow, int lastRow);

    // 1 when the flash starts, 0 once it has faded.
    qreal strength() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RowFlash(CollectionView& list, QList<QString> identifiers);
    // Scrolls the rows into view, centred when they fit.
    void centre();
    // Covers the rows where they are now.
    void follow();

    QPointer<CollectionView> m_list;
    QList<QString> m_identifiers;
    QVariantAnimation m_fade;
};
