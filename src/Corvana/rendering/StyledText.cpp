/*
 * Holds a string and the attribute runs that cover it, rebuilds both together, and writes them out
 * through a text cursor. A rewrite walks the old text once, copying what lies between
 * replacements, while RunBuilder joins equal neighbours as the new runs arrive. Writing goes run
 * by run, with character formats cached for the length of one insertAt call. Lookups by index
 * depend on the runs being sorted and free of gaps, so string and runs must change together.
 */
#include "rendering/StyledText.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Collects the runs of a text written from start to end, merging a run into
// the one before it when their attributes are equal.
class RunBuilder {
public:
    void append(qsizetype length, const TextAttributes& attributes) {
        // Lets rewrite pass clipped lengths without testing them: zero or negative means nothing
        // is left of a run.
        if (length <= 0)
            return;
        if (!m_runs.isEmpty() && m_runs.last().attributes == attributes)
            m_runs.last().length += length;
        else
            m_runs.append({m_end, length, attributes});
        // The end of the text so far is the start of the next run. Lengths 3 and 2 with equal
        // attributes, then 4 with others, give runs at 0 of length 5 and at 5 of length 4.
        m_end += length;
    }

    // Ends the builder's use: m_end still counts the runs that were moved out.
    QList<StyledText::Run> take() { return std::move(m_runs); }

private:
    QList<StyledText::Run> m_runs;
    qsizetype m_end = 0;
};

// Character formats for runs. Building a format from a font is costly, and
// an answer has few looks (fonts, colours, underline) but may have thousands
// of links, so formats are kept by look and the link is added per run.
class CharFormats {
public:
    QTextCharFormat formatFor(const TextAttributes& attributes) {
        const Look look{attributes.font, attributes.foreground, attributes.underlineStyle,
                        attributes.background};
        // A linear search is enough because looks are few; the link is not part of the key, or
        // each URL would add an entry.
        auto known = std::find_if(m_formats.begin(), m_formats.end(),
                                  [&look](const auto& entry) { return entry.first == look; });
        // The iterator is taken from insert, as growing the list can invalidate the earlier one.
        if (known == m_formats.end())
            known = m_formats.insert(m_formats.end(), {look, lookFormat(look)});
        if (attributes.link.isEmpty())
            return known->second;
        // Works on a copy. Setting the anchor on the cached format would turn later plain runs of
        // the same look into links.
        QTextCharFormat format = known->second;
        format.setAnchor(true);
        format.setAnchorHref(attributes.link.toString(QUrl::FullyEncoded));
        return format;
    }

private:
    struct Look {
        QFont font;
        QColor foreground;
        int underlineStyle = 0;
        QColor background;

        friend bool operator==(const Look&, const Look&) = default;
    };

    static QTextCharFormat lookFormat(const Look& look) {
        QTextCharFormat format;
        format.setFont(look.font);
        // An invalid colour leaves the property unset, so the text follows the palette it is drawn
        // with.
        if (look.foreground.isValid())
            format.setForeground(look.foreground);
        if (look.underlineStyle != 0)
            format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        if (look.background.isValid())
            format.setBackground(look.background);
        return format;
    }

    QList<std::pair<Look, QTextCharFormat>> m_formats;
};

} // namespace

// An optional that holds an empty or false value still counts as set: bold = false removes bold,
// and an empty URL removes a link. The attributes come in by value, so the run they were read from
// stays as it was.
TextAttributes AttributeChange::appliedTo(TextAttributes attributes) const {
    if (font)
        attributes.font = *font;
    if (foreground)
        attributes.foreground = *foreground;
    if (link)
        attributes.link = *link;
    if (underlineStyle)
        attributes.underlineStyle = *underlineStyle;
    if (background)
        attributes.background = *background;
    if (bold)
        attributes.font.setBold(*bold);
    if (italic)
        attributes.font.setItalic(*italic);
    if (strikeOut)
        attributes.font.setStrikeOut(*strikeOut);
    if (pixelSize)
        attributes.font.setPixelSize(*pixelSize);
    if (fontFamilies)
        attributes.font.setFamilies(*fontFamilies);
    return attributes;
}

StyledText::StyledText(const QString& text, const TextAttributes& attributes)
    : m_string(text) {
    if (!text.isEmpty())
        m_runs.append({0, text.size(), attributes});
}

qsizetype StyledText::runIndexAt(qsizetype index) const {
    // Finds the first run starting after index; the one before it holds the index. With runs
    // starting at 0, 4 and 9, index 5 finds the third and returns 1.
    const auto after =
        std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
                         [](qsizetype at, const Run& run) { return at < run.start; });
    return (after - m_runs.cbegin()) - 1;
}

TextAttributes StyledText::attributesAt(qsizetype index) const {
    if (index < 0 || index >= m_string.size())
        return {};
    return m_runs.at(runIndexAt(index)).attributes;
}

TextAttributes StyledText::insertionAttributes(qsizetype start, qsizetype length) const {
    // In an empty string attributesAt has no character to read, so inserted text gets default
    // attributes: the default font and no colour.
    if (length > 0 || start == 0)
        return attributesAt(start);
    return attributesAt(start - 1);
}

QList<StyledText::Run> StyledText::changedRuns(qsizetype start, qsizetype length,
                                               const AttributeChange& change) const {
    QList<Run> changed;
    const qsizetype end = start + length;
    // Clips the first and last run to the range. With runs over 0 to 4 and 4 to 10, start 2 and
    // length 5 give pieces of 2 and 3 characters. Their starts refer to the old string, so rewrite
    // uses just their lengths.
    for (qsizetype index = runIndexAt(start); index < m_runs.size(); ++index) {
        const Run& run = m_runs.at(index);
        if (run.start >= end)
            break;
        const qsizetype from = std::max(run.start, start);
        changed.append(
            {from, std::min(run.start + run.length, end) - from, change.appliedTo(run.attributes)});
    }
    return changed;
}

void StyledText::rewrite(const QList<Replacement>& replacements) {
    qsizetype newSize = m_string.size();
    for (const Replacement& replacement : replacements)
        newSize += replacement.text.size() - replacement.length;
    QString string;
    string.reserve(newSize);
    RunBuilder runs;
    qsizetype copied = 0;   // the old text before this position is done
    qsizetype runIndex = 0; // the first old run not yet copied in full
    // Copies old text and runs from copied up to end. A run reaching past end is cut there and
    // runIndex stays on it, so the next call continues with its remainder.
    const auto copyUpTo = [&](qsizetype end) {
        string += QStringView(m_string).sliced(copied, end - copied);
        for (; runIndex < m_runs.size() && m_runs.at(runIndex).start < end; ++runIndex) {
            const Run& run = m_runs.at(runIndex);
            const qsizetype runEnd = run.start + run.length;
            // A run lying wholly inside a replaced range comes out negative here, and RunBuilder
            // drops it.
            runs.append(std::min(runEnd, end) - std::max(run.start, copied), run.attributes);
            if (runEnd > end)
                break;
        }
        copied = end;
    };
    // For "say **hi**" with the range at 4 of length 6 becoming "hi", keptFrom 6 and changedLength
    // 2: "say " is copied, the two kept characters are added with the change, and copied moves to
    // 10, past the closing markers.
    for (const Replacement& replacement : replacements) {
        Q_ASSERT(replacement.start >= copied && replacement.length >= 0 &&
                 replacement.start + replacement.length <= m_string.size());
        Q_ASSERT(replacement.changedLength >= 0 &&
                 replacement.changedLength <= replacement.text.size());
        Q_ASSERT(replacement.keptFrom < 0 || (replacement.keptFrom >= replacement.start &&
                                              replacement.keptFrom + replacement.changedLength <=
                                                  replacement.start + replacement.length));
        copyUpTo(replacement.start);
        const TextAttributes inherited = insertionAttributes(replacement.start, replacement.length);
        if (replacement.keptFrom >= 0) {
            for (const Run& kept :
                 changedRuns(replacement.keptFrom, replacement.changedLength, replacement.change))
                runs.append(kept.length, kept.attributes);
        } else {
            runs.append(replacement.changedLength, replacement.change.appliedTo(inherited));
        }
        // Text beyond changedLength does not get the change.
        runs.append(replacement.text.size() - replacement.changedLength, inherited);
        string += replacement.text;
        copied = replacement.start + replacement.length;
    }
    copyUpTo(m_string.size());
    // Replaced last, because all positions and attribute lookups above refer to the old string and
    // runs.
    m_string = std::move(string);
    m_runs = runs.take();
}

void StyledText::applyTo(QTextDocument& document) const {
    // The setting is restored at the end, but the document's earlier undo steps are gone.
    const bool undoRedo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false); // nothing to undo: saves memory and time
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock(); // one layout for the whole text
    insertAt(cursor, LineBreaks::NewParagraphs);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undoRedo);
}

void StyledText::insertAt(QTextCursor& cursor, LineBreaks lineBreaks) const {
    // Inserted line breaks become paragraph breaks (a CR LF pair becomes
    // one); new paragraphs keep the default format, without margins.
    CharFormats formats;
    for (const Run& run : m_runs) {
        QString text = m_string.sliced(run.start, run.length);
        // U+2028 breaks the line without starting a new block. A plain "\n" given to insertText
        // would start one, which is what NewParagraphs relies on.
        if (lineBreaks == LineBreaks::WithinParagraph)
            text.replace(u'\n', QChar::LineSeparator);
        cursor.insertText(text, formats.formatFor(run.attributes));
    }
}
