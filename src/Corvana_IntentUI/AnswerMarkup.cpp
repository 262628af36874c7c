#include "Corvana_IntentUI/AnswerMarkup.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

constexpr qreal blockSpacing = 8;

bool isWebAddress(const QString& href) {
    const QString scheme = QUrl(href).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Turns every link that is not a web address back into plain text.
void keepWebLinksOnly(QTextDocument& document) {
    std::vector<QTextFragment> others;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat format = it.fragment().charFormat();
                format.isAnchor() && !isWebAddress(format.anchorHref()))
                others.push_back(it.fragment());
    // Changing formats merges fragments: the positions were taken first.
    for (const QTextFragment& fragment : others) {
        QTextCharFormat format = fragment.charFormat();
        format.setAnchor(false);
        format.clearProperty(QTextFormat::AnchorHref);
        format.clearForeground();
        format.setFontUnderline(false);
        QTextCursor cursor(&document);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

// A line of a code block: each is a block of its own.
bool isCode(const QTextBlock& block) {
    return block.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
}

// Paragraphs, headings and code blocks apart by a little space, as on a
// page; the items of a list, the cells of a table and the lines of a code
// block stay together.
void spaceBlocks(QTextDocument& document) {
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        const QTextBlock next = block.next();
        if (!next.isValid() || cursor.currentTable() ||
            (block.textList() && next.textList() == block.textList()) ||
            (isCode(block) && isCode(next)))
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setBottomMargin(std::max(format.bottomMargin(), blockSpacing));
        cursor.setBlockFormat(format);
    }
}

} // namespace

QString AnswerMarkup::html(const QString& text, const QFont& font) {
    QTextDocument document;
    document.setDefaultFont(font);
    document.setMarkdown(text,
                         QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                         QTextDocument::MarkdownNoHTML));
    keepWebLinksOnly(document);
    spaceBlocks(document);
    return document.toHtml();
}
