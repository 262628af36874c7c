#pragma once

// AnswerView: an answer set as a page: its prose (paragraphs, headings,
// lists, quotes, rules) as selectable text, each code block and table in a
// view of its own that scrolls sideways. While the answer arrives it is
// styled at every update; only the part from the last block of the
// outermost level on is parsed and styled again, so an update costs the
// same at the end of a long answer as at its start.

#include "rendering/MarkdownBlocks.h"
#include "rendering/MarkdownDocument.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QUrl>
#include <QWidget>

class SelectableTextView;

class AnswerView : public QWidget {
    Q_OBJECT

public:
    explicit AnswerView(QWidget* parent = nullptr);

    // Shows the answer. While it is still arriving, a table row that has
    // not ended yet waits for its line's end.
    void setAnswer(const QString& text, bool isStreaming);
    void clear();

    // The views it is made of, top to bottom: SelectableTextView for prose,
    // CodeBlockView, ScrollingTextView for tables.
    QList<QWidget*> parts() const;
    // The text of every part, one part a paragraph.
    QString plainText() const;

    // The width the answer would take if it could use up to maximumWidth.
    int idealWidth(int maximumWidth) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

signals:
    void linkActivated(const QUrl& url);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Part {
        QPointer<QWidget> widget;
        SelectableTextView* prose = nullptr; // when the part is prose
        int firstTopLevelIndex = 0;
        int indent = 0;
        // Prose: where each of its blocks starts, by outermost block.
        QList<std::pair<int, int>> starts{};
    };

    void render(const QString& text);
    void removeFrom(int topLevelIndex);
    void append(const MarkdownBlock& block, const MarkdownDocument::Look& look);
    SelectableTextView* newProseView();
    void endProseEdit();
    void placeParts();

    QList<Part> m_parts;
    QTextCursor m_proseEdit; // while a render adds to a prose part
    QString m_shown;
    int m_topLevelCount = 0;
    qsizetype m_lastTopLevelStart = -1;
    bool m_isStreaming = false;
};
