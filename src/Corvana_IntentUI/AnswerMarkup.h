#pragma once

// AnswerMarkup: an answer, written in Markdown as the models write, as the
// rich text the answer card shows: headings, emphasis, lists, code and links
// styled, HTML in the answer shown as the text it is, and only web addresses
// (http and https) kept as links, since a link is opened by the system.

#include <QFont>
#include <QString>

namespace AnswerMarkup {
// The answer as HTML whose body is set in font.
QString html(const QString& text, const QFont& font);
} // namespace AnswerMarkup
