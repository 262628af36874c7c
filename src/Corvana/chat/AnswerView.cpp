/*
 * Turns Markdown text into a vertical stack of child views and keeps that stack in step with a
 * growing text. setAnswer filters the text and hands it to render, which drops the parts from the
 * last outermost block on, parses the rest of the text and appends its blocks. m_shown,
 * m_topLevelCount and m_lastTopLevelStart describe the last render and must change together with
 * m_parts, since the next render decides from them what it may keep. Sizes are computed from the
 * parts on demand, and placeParts sets their geometry after a render or a resize.
 */
#include "chat/AnswerView.h"

#include "chat/CodeBlockView.h"
#include "chat/ScrollingTextView.h"
#include "chat/SelectableTextView.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int partSpacing = 8;
constexpr int listIndent = 22;

// A block at list depth 2 outside a quote is moved right by 2 * 22 = 44 pixels; a quote adds its
// own indent for each level.
int indentOf(const MarkdownBlock& block) {
    return block.listDepth * listIndent + block.quoteDepth * MarkdownDocument::quoteIndent;
}

// While an answer arrives, its last line, when it starts a table row and
// has not ended, is left for the next update: half a row is no row.
QString withoutUnfinishedTableRow(const QString& text) {
    // Without a newline lastIndexOf gives -1, so the line starts at 0. For "Hi\n| a" it starts at
    // 3 and "Hi\n" is shown.
    const qsizetype lineStart = text.lastIndexOf(u'\n') + 1;
    if (QStringView(text).sliced(lineStart).trimmed().startsWith(u'|'))
        return text.left(lineStart);
    return text;
}

} // namespace

AnswerView::AnswerView(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void AnswerView::setAnswer(const QString& text, bool isStreaming) {
    const QString shown = isStreaming ? withoutUnfinishedTableRow(text) : text;
    // A finished answer is parsed whole once: rare constructs (a list that a
    // blank line and a later item turn loose) read differently in pieces.
    const bool finishes = m_isStreaming && !isStreaming;
    // Stored only after finishes has compared it with the previous state. The clear() that follows
    // makes render start from position 0.
    m_isStreaming = isStreaming;
    if (finishes)
        clear();
    else if (shown == m_shown && !m_parts.isEmpty())
        return;
    render(shown);
}

// With m_lastTopLevelStart at -1 the next render finds nothing to go on from and parses its whole
// text.
void AnswerView::clear() {
    removeFrom(0);
    m_shown.clear();
    m_topLevelCount = 0;
    m_lastTopLevelStart = -1;
    updateGeometry();
}

void AnswerView::render(const QString& text) {
    // What came before the last outermost block stays as it is when the
    // new text goes on from it.
    const bool goesOn =
        m_lastTopLevelStart > 0 && text.startsWith(QStringView(m_shown).left(m_lastTopLevelStart));
    // With 3 outermost blocks shown and the last starting at 120, blocks 0 and 1 stay if the first
    // 120 characters are unchanged, and parsing restarts at 120. The last block is always redone
    // because new text may still extend or change it.
    const qsizetype cut = goesOn ? m_lastTopLevelStart : 0;
    const int kept = goesOn ? m_topLevelCount - 1 : 0;
    removeFrom(kept);
    const MarkdownBlocks::Parse parse = MarkdownBlocks::parse(text.sliced(cut));
    const MarkdownDocument::Look look = MarkdownDocument::Look::from(palette(), font());
    for (MarkdownBlock block : parse.blocks) {
        // The parser counts from 0 within the slice; adding kept turns that into the index within
        // the whole answer, which removeFrom relies on.
        block.topLevelIndex += kept;
        append(block, look);
    }
    // Must come before placeParts: the document takes in its changes when the edit block ends, and
    // only then are the heights right.
    endProseEdit();
    m_shown = text;
    m_topLevelCount = kept + parse.topLevelCount;
    // The parser's offset is relative to the slice, so cut is added; -1 stays -1 and makes the
    // next render start over.
    m_lastTopLevelStart = parse.lastTopLevelStart >= 0 ? cut + parse.lastTopLevelStart : -1;
    placeParts();
    updateGeometry();
}

// Works from the end backwards. Say outermost block 2 is a list with a code block inside,
// following two paragraphs: removeFrom(2) deletes any prose after the code, then the code view,
// then cuts the first prose part back to where block 2 starts. The loop can stop there, as the
// parts before it hold only earlier blocks.
void AnswerView::removeFrom(int topLevelIndex) {
    while (!m_parts.isEmpty()) {
        Part& last = m_parts.last();
        if (last.firstTopLevelIndex >= topLevelIndex) {
            delete last.widget.data();
            m_parts.removeLast();
            continue;
        }
        if (last.prose) {
            const auto from = std::find_if(last.starts.begin(), last.starts.end(),
                                           [topLevelIndex](const std::pair<int, int>& start) {
                                               return start.first >= topLevelIndex;
                                           });
            if (from != last.starts.end()) {
                // The recorded starts at and after the cut are erased with the text, or append
                // would take the block as already recorded.
                MarkdownDocument::truncate(last.prose->document(), from->second);
                last.starts.erase(from, last.starts.end());
            }
        }
        break;
    }
}

SelectableTextView* AnswerView::newProseView() {
    auto* view = new SelectableTextView(this);
    connect(view, &SelectableTextView::linkActivated, this, &AnswerView::linkActivated);
    return view;
}

void AnswerView::append(const MarkdownBlock& block, const MarkdownDocument::Look& look) {
    // Code and tables interrupt the prose, so the open edit ends here; prose that follows goes
    // into a new part.
    if (block.kind == MarkdownBlock::Kind::Code || block.kind == MarkdownBlock::Kind::Table)
        endProseEdit();
    switch (block.kind) {
    case MarkdownBlock::Kind::Code: {
        auto* view = new CodeBlockView(this);
        view->setCode(block, look);
        m_parts.append({view, nullptr, block.topLevelIndex, indentOf(block)});
        break;
    }
    case MarkdownBlock::Kind::Table: {
        auto* view = new ScrollingTextView(this);
        connect(view->textView(), &SelectableTextView::linkActivated, this,
                &AnswerView::linkActivated);
        MarkdownDocument::writeTable(view->document(), block, look);
        m_parts.append({view, nullptr, block.topLevelIndex, indentOf(block)});
        break;
    }
    default: {
        // Consecutive prose blocks share one view, so a selection can run across them. This also
        // continues a prose part kept from an earlier render.
        if (m_parts.isEmpty() || !m_parts.last().prose) {
            SelectableTextView* view = newProseView();
            m_parts.append({view, view, block.topLevelIndex, 0});
        }
        Part& part = m_parts.last();
        QTextDocument& document = part.prose->document();
        if (m_proseEdit.isNull() || m_proseEdit.document() != &document) {
            // The blocks a render adds to a document are laid out once.
            endProseEdit();
            m_proseEdit = QTextCursor(&document);
            m_proseEdit.movePosition(QTextCursor::End);
            m_proseEdit.beginEditBlock();
        }
        // characterCount includes the final paragraph separator, so it is the position of the next
        // block: "abc" counts 4, and a block added after it starts at 4. An empty document also
        // counts 1, hence the special case.
        const int start = document.isEmpty() ? 0 : document.characterCount();
        // Only the first position is kept for each outermost block: the items of one list share an
        // index, and truncating there removes the whole list.
        if (part.starts.isEmpty() || part.starts.last().first != block.topLevelIndex)
            part.starts.append({block.topLevelIndex, start});
        MarkdownDocument::appendProse(m_proseEdit, block, look);
        break;
    }
    }
    // A child created after its parent is on screen stays hidden until it is shown.
    m_parts.last().widget->show();
}

void AnswerView::endProseEdit() {
    if (!m_proseEdit.isNull())
        m_proseEdit.endEditBlock();
    // A null cursor means no edit is open, so calling this twice in a row is harmless.
    m_proseEdit = QTextCursor();
}

QList<QWidget*> AnswerView::parts() const {
    QList<QWidget*> widgets;
    for (const Part& part : m_parts)
        widgets.append(part.widget);
    return widgets;
}

QString AnswerView::plainText() const {
    QStringList texts;
    for (const Part& part : m_parts) {
        if (part.prose)
            texts.append(part.prose->document().toPlainText());
        else if (auto* code = qobject_cast<CodeBlockView*>(part.widget))
            texts.append(code->code());
        else if (auto* table = qobject_cast<ScrollingTextView*>(part.widget))
            texts.append(table->document().toPlainText());
    }
    return texts.join(u'\n');
}

int AnswerView::idealWidth(int maximumWidth) const {
    int widest = 0;
    for (const Part& part : m_parts) {
        // The indent is taken off before the part is asked and added back after: with a maximum of
        // 300 and an indent of 22, the part may use 278.
        const int available = std::max(1, maximumWidth - part.indent);
        const int width = part.prose ? part.prose->idealWidth(available)
                                     : std::min(available, part.widget->sizeHint().width());
        widest = std::max(widest, width + part.indent);
    }
    return widest;
}

int AnswerView::heightForWidth(int width) const {
    int height = 0;
    for (const Part& part : m_parts)
        height += part.widget->heightForWidth(std::max(1, width - part.indent)) + partSpacing;
    // Each part brought a gap, but the last has none below it: heights 20 and 30 give 28 + 38 - 8
    // = 58. Without parts the sum would be -8, so it is held at 0.
    return std::max(0, height - partSpacing);
}

QSize AnswerView::sizeHint() const {
    const int width = idealWidth(QWIDGETSIZE_MAX);
    return {width, heightForWidth(width)};
}

// Uses the same widths and gaps as heightForWidth; the two must change together or the last part
// no longer ends at the bottom of the view.
void AnswerView::placeParts() {
    int y = 0;
    for (const Part& part : m_parts) {
        const int width = std::max(1, this->width() - part.indent);
        const int height = part.widget->heightForWidth(width);
        part.widget->setGeometry(part.indent, y, width, height);
        y += height + partSpacing;
    }
}

void AnswerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeParts();
}

void AnswerView::changeEvent(QEvent* event) {
    // The colours and fonts are part of the styling: a new look styles the
    // answer again.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) &&
        !m_parts.isEmpty()) {
        // A copy is needed because clear() empties m_shown before render reads the text.
        const QString shown = m_shown;
        clear();
        render(shown);
    }
    QWidget::changeEvent(event);
}
