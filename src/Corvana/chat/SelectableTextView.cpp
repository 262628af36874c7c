#include "chat/SelectableTextView.h"

#include "platform/Localizable.h"
#include "rendering/MarkdownDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <QTextOption>

#include <cmath>
#include <utility>

SelectableTextView::SelectableTextView(QWidget* parent)
    : QWidget(parent)
    , m_selection(&m_document) {
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
    m_document.setDefaultFont(font());
    // A long word (a web address) breaks where it must instead of running out
    // of the view.
    QTextOption option = m_document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document.setDefaultTextOption(option);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true); // for the link cursor
    setCursor(Qt::IBeamCursor);
    connect(&m_document, &QTextDocument::contentsChanged, this,
            &SelectableTextView::contentsChanged);
}

void SelectableTextView::setWrapsToWidth(bool wraps) {
    m_wrapsToWidth = wraps;
    m_document.setTextWidth(-1);
    updateGeometry();
}

void SelectableTextView::layOutAt(qreal width) const {
    if (m_wrapsToWidth && m_document.textWidth() != width)
        m_document.setTextWidth(width);
}

// Whether a line of the laid-out text ends where the width ran out rather
// than at a line break of its own.
bool SelectableTextView::wraps() const {
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (int index = 0; index + 1 < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const qsizetype end = line.textStart() + line.textLength();
            if (end == 0 || text.at(end - 1) != QChar::LineSeparator)
                return true;
        }
    }
    return false;
}

int SelectableTextView::idealWidth(int maximumWidth) const {
    layOutAt(maximumWidth);
    const qreal longestLine = m_document.idealWidth(); // finishes the layout
    // Text that wraps needs the whole width (and keeps the layout just made).
    if (wraps())
        return maximumWidth;
    // One pixel more than the longest line, so that laying the text out again
    // at this width breaks no line.
    return std::min(maximumWidth, int(std::ceil(longestLine)) + 1);
}

int SelectableTextView::heightForWidth(int width) const {
    layOutAt(width);
    return int(std::ceil(m_document.size().height()));
}

QSize SelectableTextView::sizeHint() const {
    return {int(std::ceil(m_document.idealWidth())), int(std::ceil(m_document.size().height()))};
}

QSize SelectableTextView::minimumSizeHint() const {
    return {0, 0};
}

QString SelectableTextView::selectedText() const {
    // A fragment's plain text has real line breaks where the cursor's own
    // text would have paragraph separators.
    return m_selection.selection().toPlainText();
}

void SelectableTextView::selectAll() {
    m_selection.select(QTextCursor::Document);
    update();
}

void SelectableTextView::copy() const {
    if (m_selection.hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void SelectableTextView::contentsChanged() {
    // The document keeps its cursors up to date, and this signal also comes
    // from inside QTextDocument::clear(), while the document is still
    // tracking the cursor: replacing it here would leave the document a
    // dangling one. Only the selection goes.
    m_selection.clearSelection();
    m_pressedAnchor.clear();
    m_dragging = false;
    updateGeometry();
    update();
}

int SelectableTextView::cursorPositionAt(QPointF point) const {
    return std::max(0, m_document.documentLayout()->hitTest(point, Qt::FuzzyHit));
}

QString SelectableTextView::anchorAt(QPointF point) const {
    return m_document.documentLayout()->anchorAt(point);
}

void SelectableTextView::paintEvent(QPaintEvent* event) {
    layOutAt(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Text without a colour of its own is drawn like a label's text.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    context.clip = QRectF(event->rect());
    if (m_selection.hasSelection()) {
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = m_selection;
        selection.format.setBackground(palette().brush(group, QPalette::Highlight));
        selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
        context.selections.append(selection);
    }
    QPainter painter(this);
    painter.setClipRect(event->rect());
    m_document.documentLayout()->draw(&painter, context);
    paintQuoteBars(painter, event->rect());
}

// A quoted block has a bar at its left for each level of quote, joined with
// the bars of the quoted block before it.
void SelectableTextView::paintQuoteBars(QPainter& painter, const QRect& area) const {
    constexpr qreal barWidth = 3;
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.25f);
    int depthBefore = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const int depth = block.blockFormat().intProperty(MarkdownDocument::quoteDepthProperty);
        const QRectF bounds = m_document.documentLayout()->blockBoundingRect(block);
        if (depth > 0 && bounds.bottom() >= area.top() && bounds.top() <= area.bottom()) {
            const QTextBlockFormat format = block.blockFormat();
            for (int level = 1; level <= depth; ++level) {
                const qreal x =
                    format.leftMargin() - (depth - level + 1) * MarkdownDocument::quoteIndent;
                const qreal top = bounds.top() + (level <= depthBefore ? 0 : format.topMargin());
                painter.fillRect(QRectF(x, top, barWidth, bounds.bottom() - top), color);
            }
        }
        depthBefore = depth;
    }
}

void SelectableTextView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutAt(width());
}

void SelectableTextView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void SelectableTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    m_pressedAnchor = anchorAt(point);
    const QTextCursor::MoveMode mode =
        event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    m_selection.setPosition(cursorPositionAt(point), mode);
    m_dragging = true;
    update();
}

void SelectableTextView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    setCursor(anchorAt(point).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_selection.setPosition(cursorPositionAt(point), QTextCursor::KeepAnchor);
    if (m_selection.hasSelection())
        m_pressedAnchor.clear(); // a drag that starts on a link selects instead
    update();
}

void SelectableTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = false;
    if (m_selection.hasSelection()) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
        return;
    }
    const QString anchor = std::exchange(m_pressedAnchor, QString());
    if (!anchor.isEmpty() && anchorAt(event->position()) == anchor)
        emit linkActivated(QUrl(anchor));
}

void SelectableTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressedAnchor.clear();
    m_selection.setPosition(cursorPositionAt(event->position()));
    m_selection.select(QTextCursor::WordUnderCursor);
    m_dragging = false;
    update();
}

void SelectableTextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::SelectAll) {
        selectAll();
    } else {
        event->ignore(); // the list scrolls with the other keys
    }
}

void SelectableTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(Localizable::tr("Copy"), this, &SelectableTextView::copy);
    copyAction->setEnabled(m_selection.hasSelection());
    menu.addAction(Localizable::tr("Select All"), this, &SelectableTextView::selectAll);
    menu.exec(event->globalPos());
}

void SelectableTextView::focusOutEvent(QFocusEvent* event) {
    // The selection stays while the context menu is open or the window is
    // inactive; clicking elsewhere ends it.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
        m_selection.hasSelection()) {
        m_selection.clearSelection();
        update();
    }
    QWidget::focusOutEvent(event);
}
