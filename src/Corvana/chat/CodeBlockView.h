#pragma once

// CodeBlockView: a code block of an answer: a subtly tinted rounded block
// with the language's name and a copy button above the code, which is
// monospace, coloured by language and scrolls sideways instead of wrapping.

#include "rendering/MarkdownBlocks.h"
#include "rendering/MarkdownDocument.h"

#include <QWidget>

class ActionButton;
class QLabel;
class ScrollingTextView;

class CodeBlockView : public QWidget {
    Q_OBJECT

public:
    explicit CodeBlockView(QWidget* parent = nullptr);

    void setCode(const MarkdownBlock& block, const MarkdownDocument::Look& look);
    // Exactly the code, as the copy button copies it.
    const QString& code() const { return m_code; }
    ActionButton* copyButton() const { return m_copyButton; }
    ScrollingTextView* codeView() const { return m_codeView; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void copyTapped();
    int headerHeight() const;

    QLabel* m_languageLabel;
    ActionButton* m_copyButton;
    ScrollingTextView* m_codeView;
    QString m_code;
    QColor m_tint;
};
