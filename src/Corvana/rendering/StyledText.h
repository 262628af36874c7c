#pragma once

// StyledText: a string with attribute runs (font, colour, link, underline)
// over ranges measured in UTF-16 code units, the display form of an answer.
// Built by a rewrite that replaces many ranges in one forward pass, read back
// as runs, and shown by filling a QTextDocument.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QTextCursor;
class QTextDocument;

struct TextAttributes {
    QFont font{};
    QColor foreground{};
    QUrl link{};            // empty: not a link
    int underlineStyle = 0; // 0: none, 1: single underline
    QColor background{};    // invalid: none

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

// The attributes that a change sets; the others are kept. The font's own
// properties below change the font after font (when set) replaced it.
struct AttributeChange {
    std::optional<QFont> font{};
    std::optional<QColor> foreground{};
    std::optional<QUrl> link{};
    std::optional<int> underlineStyle{};
    std::optional<QColor> background{};
    std::optional<bool> bold{};
    std::optional<bool> italic{};
    std::optional<bool> strikeOut{};
    std::optional<int> pixelSize{};
    std::optional<QStringList> fontFamilies{};

    TextAttributes appliedTo(TextAttributes attributes) const;
};

class StyledText {
public:
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        TextAttributes attributes{};

        friend bool operator==(const Run&, const Run&) = default;
    };

    // The range [start, start + length) of the current string becomes text;
    // then change is set over the first changedLength characters of text.
    // When keptFrom is not negative, those characters are the current
    // string's from keptFrom on (a part of the replaced range, as the inside of
    // bold markers): they keep their own attributes with the change set over
    // them, so that a link inside bold text or a heading stays a link.
    struct Replacement {
        qsizetype start = 0;
        qsizetype length = 0;
        QString text{};
        AttributeChange change{};
        qsizetype changedLength = 0;
        qsizetype keptFrom = -1;
    };

    StyledText() = default;
    StyledText(const QString& text, const TextAttributes& attributes);

    const QString& string() const { return m_string; }
    // Runs in order, covering the whole string; adjacent runs always differ.
    const QList<Run>& runs() const { return m_runs; }
    TextAttributes attributesAt(qsizetype index) const;

    // Applies replacements sorted by start and not overlapping, in one forward
    // pass. Inserted text (kept characters aside) takes the attributes of the
    // first character it replaces (when it replaces nothing: of the character
    // before it, or at the very start of the one after it), as when the
    // replacements are made one by one from the last to the first; only an
    // insertion at the very start sees the first character as it was before
    // the rewrite.
    void rewrite(const QList<Replacement>& replacements);

    // Replaces the document's content: one paragraph per line, each run with
    // its font, colour, underline and, for links, an anchor with the URL.
    void applyTo(QTextDocument& document) const;

    enum class LineBreaks { NewParagraphs, WithinParagraph };
    // Inserts the runs at the cursor, each with its look.
    void insertAt(QTextCursor& cursor, LineBreaks lineBreaks) const;

private:
    qsizetype runIndexAt(qsizetype index) const;
    TextAttributes insertionAttributes(qsizetype start, qsizetype length) const;
    // The runs over [start, start + length), each with the change set over it.
    QList<Run> changedRuns(qsizetype start, qsizetype length, const AttributeChange& change) const;

    QString m_string;
    QList<Run> m_runs;
};
