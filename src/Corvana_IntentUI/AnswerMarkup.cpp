#include "Corvana_IntentUI/AnswerMarkup.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// A web address runs up to a space or a character that cannot stand in one
// unescaped.
const QRegularExpression webAddress(QStringLiteral(R"(\bhttps?://[^\s<>"]+)"),
                                    QRegularExpression::CaseInsensitiveOption);

// Punctuation that ends a sentence rather than the address before it.
bool endsSentence(QChar character) {
    return QStringLiteral(".,;:!?'").contains(character);
}

// The address without what the sentence around it added at its end: closing
// punctuation, and a closing parenthesis that the address did not open
// ("(see https://example.com/a)" links "https://example.com/a", while
// "https://en.wikipedia.org/wiki/Mercury_(planet)" keeps its own).
QStringView trimmedAddress(QStringView address) {
    while (!address.isEmpty()) {
        const QChar last = address.back();
        if (endsSentence(last) || (last == u')' && address.count(u')') > address.count(u'('))) {
            address.chop(1);
            continue;
        }
        break;
    }
    return address;
}

QString link(QStringView address) {
    const QString href = QString::fromUtf8(QUrl(address.toString()).toEncoded());
    return QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">") +
           address.toString().toHtmlEscaped() + QStringLiteral("</a>");
}

} // namespace

QString AnswerMarkup::html(const QString& text) {
    QString body;
    qsizetype written = 0;
    for (const QRegularExpressionMatch& match : webAddress.globalMatch(text)) {
        const QStringView address = trimmedAddress(match.capturedView());
        body += QStringView(text)
                    .sliced(written, match.capturedStart() - written)
                    .toString()
                    .toHtmlEscaped();
        body += link(address);
        written = match.capturedStart() + address.size();
    }
    body += QStringView(text).sliced(written).toString().toHtmlEscaped();
    // pre-wrap keeps the answer's line breaks and runs of spaces, and still wraps.
    return QStringLiteral("<div style=\"white-space: pre-wrap\">") + body +
           QStringLiteral("</div>");
}
