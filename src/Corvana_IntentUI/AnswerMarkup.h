#pragma once

// AnswerMarkup: an answer's plain text as the rich text the answer card shows.
// Nothing in the text is taken as markup: it is escaped, its line breaks and
// spaces are kept, and only bare web addresses (http and https) become links.

#include <QString>

namespace AnswerMarkup {
QString html(const QString& text);
} // namespace AnswerMarkup
