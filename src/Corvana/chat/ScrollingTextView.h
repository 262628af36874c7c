#pragma once

// ScrollingTextView: a text that keeps its lines as wide as they are and
// scrolls sideways when they are wider than the view (code, a wide table).
// Its height is the text's, plus the scroll bar's when one is needed; the
// wheel scrolls it only sideways, so that the list around it still scrolls.

#include <QScrollArea>

class SelectableTextView;
class QTextDocument;

class ScrollingTextView : public QScrollArea {
    Q_OBJECT

public:
    explicit ScrollingTextView(QWidget* parent = nullptr);

    QTextDocument& document();
    SelectableTextView* textView() const { return m_textView; }

    // The text's own width (its longest line or its table).
    int naturalWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void fitText();

    SelectableTextView* m_textView;
};
