#pragma once

// SelectableTextView: read-only rich text that wraps at the widget's width, can
// be selected with the mouse (drag, double-click for a word) and copied (the
// keyboard's copy shortcut or the context menu), and whose links report
// linkActivated() when clicked. It paints a QTextDocument directly: no scroll
// area and no editing machinery, so that a list can hold many of them cheaply.
// Its height follows the document at the width it is given; there are no
// insets around the text.

#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

class QPainter;

class SelectableTextView : public QWidget {
    Q_OBJECT

public:
    explicit SelectableTextView(QWidget* parent = nullptr);

    // The shown text; fill it (plain or styled) and the view follows.
    QTextDocument& document() { return m_document; }
    const QTextDocument& document() const { return m_document; }

    // By default the text wraps at the view's width. Without wrapping, the
    // text keeps its own width whatever the view's (lines as long as they
    // are, a table as wide as its columns) and is laid out once per change.
    void setWrapsToWidth(bool wraps);

    // The width the text would take if it could use up to maximumWidth.
    int idealWidth(int maximumWidth) const;

    QString selectedText() const;
    void selectAll();
    void copy() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void linkActivated(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Lays the document out at width when it is not already (measuring at
    // other widths is what a list does while it sizes its rows).
    void layOutAt(qreal width) const;
    bool wraps() const;
    int cursorPositionAt(QPointF point) const;
    QString anchorAt(QPointF point) const;
    void paintQuoteBars(QPainter& painter, const QRect& area) const;
    void contentsChanged();

    // Mutable so that measuring (a const question) may lay the text out.
    mutable QTextDocument m_document;
    QTextCursor m_selection;
    bool m_wrapsToWidth = true;
    QString m_pressedAnchor;
    bool m_dragging = false;
};
