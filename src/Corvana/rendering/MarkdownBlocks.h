#pragma once

// MarkdownBlocks: the block structure of an answer, found by md4c: the
// paragraphs, headings, rules, code blocks and tables in reading order, each
// with the block quotes and list items around it. Paragraphs, headings and
// table cells keep their inline source as written (markers, formulas and
// all), so that the answer's own inline steps style them; code keeps its
// text exactly.

#include <QList>
#include <QString>
#include <QStringList>

#include <Qt>

struct MarkdownBlock {
    enum class Kind { Paragraph, Heading, Rule, Code, Table };

    struct Table {
        QList<Qt::Alignment> alignments; // one per column
        QList<QStringList> rows;         // the header row first
    };

    Kind kind = Kind::Paragraph;
    int headingLevel = 0; // 1 to 6
    // Paragraph and heading: the inline source, lines joined by "\n".
    // Code: the code, lines joined by "\n".
    QString text{};
    QString language{}; // code: the first word of the fence's info string
    Table table{};
    int quoteDepth = 0; // block quotes around the block
    int listDepth = 0;  // list items around the block
    // The marker of the list item the block opens ("•", "3.", "☐", "☑"),
    // empty when it does not open one.
    QString listMarker{};
    bool inTightList = false; // its innermost list has no blank lines between items
    int topLevelIndex = 0;    // which block of the answer's outermost level it belongs to
};

class MarkdownBlocks {
public:
    MarkdownBlocks() = delete;

    struct Parse {
        QList<MarkdownBlock> blocks;
        int topLevelCount = 0; // blocks of the outermost level
        // Where the outermost level's last block begins in the text (UTF-16
        // index), or -1 when that is not known: what comes before it can no
        // longer change when text is added at the end.
        qsizetype lastTopLevelStart = -1;
    };

    static Parse parse(const QString& text);
};
