/*
 * Puts an unwrapped SelectableTextView in a scroll area and sizes it to its document instead of to
 * the viewport. naturalWidth() is the measure the size hint, the height and fitText() share. New
 * contents and resizes both lead to fitText().
 */
#include "chat/ScrollingTextView.h"

#include "chat/SelectableTextView.h"
#include "platform/ui/ThinScrollBars.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

ScrollingTextView::ScrollingTextView(QWidget* parent)
    : QScrollArea(parent)
    , m_textView(new SelectableTextView) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ThinScrollBars::apply(horizontalScrollBar());
    setWidgetResizable(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    // Without wrapping the document ignores the widths it is measured at, so its ideal width is
    // that of its longest line.
    m_textView->setWrapsToWidth(false);
    setWidget(m_textView);
    // Must follow setWidget(), which turns background filling on.
    m_textView->setAutoFillBackground(false);
    connect(&m_textView->document(), &QTextDocument::contentsChanged, this, [this] {
        fitText();
        updateGeometry();
    });
}

QTextDocument& ScrollingTextView::document() {
    return m_textView->document();
}

int ScrollingTextView::naturalWidth() const {
    return int(std::ceil(m_textView->document().idealWidth()));
}

int ScrollingTextView::heightForWidth(int width) const {
    // The width asked about only decides whether the bar counts: a text 500 wide and 80 high with
    // a bar of 10 needs 90 at width 400, but 80 at 500.
    const int text = m_textView->heightForWidth(naturalWidth());
    return naturalWidth() > width ? text + horizontalScrollBar()->sizeHint().height() : text;
}

QSize ScrollingTextView::sizeHint() const {
    return {naturalWidth(), heightForWidth(naturalWidth())};
}

void ScrollingTextView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitText();
}

void ScrollingTextView::fitText() {
    m_textView->resize(naturalWidth(), m_textView->heightForWidth(naturalWidth()));
}

void ScrollingTextView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        QScrollArea::wheelEvent(event);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        // Shift turns the wheel sideways, as in every desktop view.
        QScrollBar* bar = horizontalScrollBar();
        // A usual wheel notch is 120 units, thus three single steps; multiplying first keeps small
        // deltas from rounding to zero.
        bar->setValue(bar->value() - delta.y() * bar->singleStep() / 40);
        event->accept();
    } else {
        // Left unaccepted, so that the event goes on to the parent.
        event->ignore();
    }
}
