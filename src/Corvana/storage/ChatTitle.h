#pragma once

// The title that a chat gets from its first exchange: the request, joined with
// the start of the answer when the request is short, cut at word boundaries.

#include <QString>

// Lengths count user-perceived characters (grapheme clusters), and white space
// is Unicode white space. Returns the translated "Start New Chat" when neither
// text gives a usable title.
QString titleFromFirstExchange(const QString& request, const QString& response);
