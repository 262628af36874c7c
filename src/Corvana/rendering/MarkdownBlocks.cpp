#include "rendering/MarkdownBlocks.h"

#include <QByteArray>

#include <md4c.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Fenced code only (an indented line stays text, as models indent freely),
// no HTML (shown as typed), GitHub tables, strikethrough and task lists.
constexpr unsigned parserFlags = MD_FLAG_NOINDENTEDCODEBLOCKS | MD_FLAG_NOHTML | MD_FLAG_TABLES |
                                 MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;

// Characters that may open an inline construct before its first text: the
// text md4c reports starts after them, the inline source before them.
bool opensInline(char c) {
    switch (c) {
    case '*':
    case '_':
    case '~':
    case '`':
    case '[':
    case '!':
    case '<':
    case '\\':
        return true;
    default:
        return false;
    }
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

Qt::Alignment alignment(MD_ALIGN align) {
    switch (align) {
    case MD_ALIGN_CENTER:
        return Qt::AlignHCenter;
    case MD_ALIGN_RIGHT:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

struct ListState {
    bool ordered = false;
    bool tight = true;
    unsigned nextNumber = 1;
};

// Receives md4c's events and turns them into blocks. The text md4c reports
// points into the parsed buffer, which is how each block finds its source.
class BlockCollector {
public:
    explicit BlockCollector(const QByteArray& utf8)
        : m_source(utf8) {
        m_lineStarts.push_back(0);
        for (qsizetype at = 0; at < utf8.size(); ++at) {
            if (utf8[at] == '\n')
                m_lineStarts.push_back(at + 1);
        }
    }

    MarkdownBlocks::Parse take() {
        MarkdownBlocks::Parse parse;
        parse.blocks = std::move(m_blocks);
        parse.topLevelCount = m_topLevelIndex + 1;
        if (m_lastTopLevelStart >= 0)
            parse.lastTopLevelStart = QString::fromUtf8(m_source.left(m_lastTopLevelStart)).size();
        return parse;
    }

    int enterBlock(MD_BLOCKTYPE type, void* detail) {
        finishImplicitParagraph();
        if (++m_depth == 2)
            startTopLevelBlock();
        switch (type) {
        case MD_BLOCK_QUOTE:
            ++m_quoteDepth;
            break;
        case MD_BLOCK_UL:
            m_lists.push_back({false, static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0, 1});
            break;
        case MD_BLOCK_OL: {
            const auto* list = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
            m_lists.push_back({true, list->is_tight != 0, list->start});
            break;
        }
        case MD_BLOCK_LI:
            enterListItem(*static_cast<MD_BLOCK_LI_DETAIL*>(detail));
            break;
        case MD_BLOCK_HR:
            m_blocks.append(contained(MarkdownBlock::Kind::Rule));
            break;
        case MD_BLOCK_H:
            startLeaf(MarkdownBlock::Kind::Heading);
            m_leaf->headingLevel = int(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
            break;
        case MD_BLOCK_P:
            startLeaf(MarkdownBlock::Kind::Paragraph);
            break;
        case MD_BLOCK_CODE: {
            startLeaf(MarkdownBlock::Kind::Code);
            const MD_ATTRIBUTE& language = static_cast<MD_BLOCK_CODE_DETAIL*>(detail)->lang;
            m_leaf->language = QString::fromUtf8(language.text, language.size);
            break;
        }
        case MD_BLOCK_TABLE:
            startLeaf(MarkdownBlock::Kind::Table);
            break;
        case MD_BLOCK_TR:
            m_leaf->table.rows.append(QStringList());
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            if (m_leaf->table.rows.size() == 1)
                m_leaf->table.alignments.append(
                    alignment(static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align));
            m_pieces.clear();
            break;
        default:
            break;
        }
        return 0;
    }

    int leaveBlock(MD_BLOCKTYPE type) {
        finishImplicitParagraph();
        switch (type) {
        case MD_BLOCK_QUOTE:
            --m_quoteDepth;
            break;
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
            m_lists.pop_back();
            break;
        case MD_BLOCK_LI:
            --m_listDepth;
            m_listMarker.clear();
            break;
        case MD_BLOCK_H:
        case MD_BLOCK_P:
            finishTextLeaf();
            break;
        case MD_BLOCK_CODE:
            finishCode();
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            m_leaf->table.rows.last().append(cellSource());
            break;
        case MD_BLOCK_TABLE:
            m_blocks.append(*std::exchange(m_leaf, std::nullopt));
            break;
        default:
            break;
        }
        --m_depth;
        return 0;
    }

    int text(MD_TEXTTYPE type, const char* text, MD_SIZE size) {
        if (m_leaf && m_leaf->kind == MarkdownBlock::Kind::Code) {
            if (type == MD_TEXT_CODE && notePiece(text, size))
                restoreTabs(m_pieces.back().start);
            m_leaf->text += QString::fromUtf8(text, size);
            return 0;
        }
        // The items of a tight list hold their text without a paragraph.
        if (!m_leaf) {
            startLeaf(MarkdownBlock::Kind::Paragraph);
            m_leafIsImplicit = true;
        }
        notePiece(text, size);
        return 0;
    }

private:
    struct Piece {
        qsizetype start;
        qsizetype end;
    };

    void startTopLevelBlock() {
        ++m_topLevelIndex;
        m_topLevelStartKnown = false;
        m_lastTopLevelStart = -1;
    }

    void enterListItem(const MD_BLOCK_LI_DETAIL& item) {
        ++m_listDepth;
        ListState& list = m_lists.back();
        if (item.is_task)
            m_listMarker = item.task_mark == ' ' ? QStringLiteral("☐") : QStringLiteral("☑");
        else if (list.ordered)
            m_listMarker = QString::number(list.nextNumber++) + u'.';
        else
            m_listMarker = QStringLiteral("•");
    }

    // A block with the quotes and list items around it; the first block of
    // a list item carries the item's marker.
    MarkdownBlock contained(MarkdownBlock::Kind kind) {
        MarkdownBlock block;
        block.kind = kind;
        block.quoteDepth = m_quoteDepth;
        block.listDepth = m_listDepth;
        block.listMarker = std::exchange(m_listMarker, QString());
        block.inTightList = !m_lists.empty() && m_lists.back().tight;
        block.topLevelIndex = m_topLevelIndex;
        return block;
    }

    void startLeaf(MarkdownBlock::Kind kind) {
        m_leaf = contained(kind);
        m_pieces.clear();
    }

    void finishImplicitParagraph() {
        if (m_leafIsImplicit) {
            m_leafIsImplicit = false;
            finishTextLeaf();
        }
    }

    // md4c gives a code line's indentation as spaces, a tab expanded to the
    // next multiple of four columns. When the line's own white space expands
    // to exactly those spaces (nothing of it was the fence's or a list's),
    // the code gets its own characters back, tabs included.
    void restoreTabs(qsizetype pieceStart) {
        const qsizetype lineStart = m_lineStarts[std::size_t(lineOf(pieceStart))];
        const QByteArray indentation = m_source.mid(lineStart, pieceStart - lineStart);
        if (!indentation.contains('\t'))
            return;
        qsizetype columns = 0;
        for (const char c : indentation) {
            if (c == '\t')
                columns = (columns / 4 + 1) * 4;
            else if (c == ' ')
                ++columns;
            else
                return;
        }
        QString& code = m_leaf->text;
        const qsizetype spaces = code.size() - (code.lastIndexOf(u'\n') + 1);
        if (spaces == columns && code.sliced(code.size() - spaces).count(u' ') == spaces)
            code = code.left(code.size() - spaces) + QString::fromUtf8(indentation);
    }

    // Text inside the parsed buffer (md4c also reports line breaks and
    // replacement characters from its own constants): whether it was.
    bool notePiece(const char* text, MD_SIZE size) {
        const char* begin = m_source.constData();
        if (text < begin || text + size > begin + m_source.size() || size == 0)
            return false;
        const Piece piece{text - begin, text - begin + qsizetype(size)};
        m_pieces.push_back(piece);
        if (!m_topLevelStartKnown) {
            m_topLevelStartKnown = true;
            qsizetype line = lineOf(piece.start);
            // A fence's first line holds no text: the block starts above it.
            if (m_leaf && m_leaf->kind == MarkdownBlock::Kind::Code && line > 0)
                --line;
            m_lastTopLevelStart = m_lineStarts[std::size_t(line)];
        }
        return true;
    }

    qsizetype lineOf(qsizetype offset) const {
        return std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) -
               m_lineStarts.begin() - 1;
    }

    qsizetype lineEnd(qsizetype line) const {
        qsizetype end = std::size_t(line + 1) < m_lineStarts.size()
                            ? m_lineStarts[std::size_t(line + 1)] - 1
                            : m_source.size();
        while (end > m_lineStarts[std::size_t(line)] && isBlank(m_source[end - 1]))
            --end;
        return end;
    }

    // Where the inline source of a piece's line begins: before the markers
    // that open it, after the quote and list markers that come before them.
    qsizetype inlineStart(qsizetype pieceStart) const {
        const qsizetype lineStart = m_lineStarts[std::size_t(lineOf(pieceStart))];
        qsizetype start = pieceStart;
        while (start > lineStart && opensInline(m_source[start - 1]))
            --start;
        return start;
    }

    // The block's source: from where its first text on each line opens to
    // the end of that line.
    QString textSource() const {
        QByteArray source;
        qsizetype lastLine = -1;
        for (const Piece& piece : m_pieces) {
            const qsizetype line = lineOf(piece.start);
            if (line == lastLine)
                continue;
            if (lastLine >= 0)
                source += '\n';
            const qsizetype start = inlineStart(piece.start);
            source += m_source.mid(start, lineEnd(line) - start);
            lastLine = line;
        }
        return QString::fromUtf8(source);
    }

    // A table cell's source: to the next pipe that is not escaped.
    QString cellSource() const {
        if (m_pieces.empty())
            return {};
        const qsizetype start = inlineStart(m_pieces.front().start);
        const qsizetype end = lineEnd(lineOf(start));
        qsizetype at = m_pieces.back().end;
        while (at < end && !(m_source[at] == '|' && m_source[at - 1] != '\\'))
            ++at;
        return QString::fromUtf8(m_source.mid(start, at - start)).trimmed();
    }

    // The line after the block's last text, when it underlines the block
    // with hyphens: such a line is a rule below a paragraph here, not a
    // heading, as it was before the answer had structure.
    std::optional<QString> hyphenUnderline() const {
        const qsizetype next = lineOf(m_pieces.back().start) + 1;
        if (std::size_t(next) >= m_lineStarts.size())
            return std::nullopt;
        const QString line =
            QString::fromUtf8(m_source.mid(m_lineStarts[std::size_t(next)],
                                           lineEnd(next) - m_lineStarts[std::size_t(next)]))
                .trimmed();
        if (line.isEmpty() || line.count(u'-') != line.size())
            return std::nullopt;
        return line;
    }

    void finishTextLeaf() {
        MarkdownBlock block = *std::exchange(m_leaf, std::nullopt);
        if (m_pieces.empty())
            return;
        block.text = textSource();
        if (block.kind == MarkdownBlock::Kind::Heading) {
            if (const std::optional<QString> underline = hyphenUnderline()) {
                block.kind = MarkdownBlock::Kind::Paragraph;
                block.headingLevel = 0;
                if (underline->size() < 3) {
                    block.text += u'\n' + *underline;
                } else {
                    m_blocks.append(block);
                    block.kind = MarkdownBlock::Kind::Rule;
                    block.text.clear();
                    block.listMarker.clear();
                }
            } else {
                block.text = withoutClosingSequence(block.text);
            }
        }
        m_blocks.append(block);
    }

    // "## Title ##" is titled "Title".
    static QString withoutClosingSequence(QString text) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u'#')
            --end;
        if (end < text.size() && (end == 0 || text[end - 1] == u' ' || text[end - 1] == u'\t'))
            text.truncate(end);
        return text.trimmed();
    }

    // The code without the line break that ends its last line. An answer
    // still arriving may end in the first characters of the closing fence:
    // they are not code.
    void finishCode() {
        MarkdownBlock block = *std::exchange(m_leaf, std::nullopt);
        if (block.text.endsWith(u'\n'))
            block.text.chop(1);
        const qsizetype lastLine = block.text.lastIndexOf(u'\n') + 1;
        const QString last = block.text.sliced(lastLine).trimmed();
        const bool fenceSoFar =
            !last.isEmpty() && !m_pieces.empty() && m_pieces.back().end == m_source.size() &&
            (last.count(u'`') == last.size() || last.count(u'~') == last.size());
        if (fenceSoFar)
            block.text.truncate(std::max<qsizetype>(0, lastLine - 1));
        m_blocks.append(block);
    }

    const QByteArray& m_source;
    std::vector<qsizetype> m_lineStarts;
    QList<MarkdownBlock> m_blocks;
    std::optional<MarkdownBlock> m_leaf;
    std::vector<Piece> m_pieces;
    std::vector<ListState> m_lists;
    QString m_listMarker;
    int m_quoteDepth = 0;
    int m_listDepth = 0;
    int m_depth = 0;
    int m_topLevelIndex = -1;
    bool m_leafIsImplicit = false;
    bool m_topLevelStartKnown = false;
    qsizetype m_lastTopLevelStart = -1;
};

} // namespace

MarkdownBlocks::Parse MarkdownBlocks::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    BlockCollector collector(utf8);
    MD_PARSER parser{};
    parser.flags = parserFlags;
    parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* user) {
        return static_cast<BlockCollector*>(user)->enterBlock(type, detail);
    };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* user) {
        return static_cast<BlockCollector*>(user)->leaveBlock(type);
    };
    parser.enter_span = [](MD_SPANTYPE, void*, void*) {
        return 0;
    };
    parser.leave_span = [](MD_SPANTYPE, void*, void*) {
        return 0;
    };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* piece, MD_SIZE size, void* user) {
        return static_cast<BlockCollector*>(user)->text(type, piece, size);
    };
    md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &collector);
    return collector.take();
}
