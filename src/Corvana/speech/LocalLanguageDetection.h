#pragma once

// LocalLanguageDetection: the language of a text detected on this machine
// with CLD2, as a candidate of the same form as the Translation service's.
// The language code is CLD2's, with its two legacy codes replaced ("iw" reads
// "he", "jw" reads "jv"), so that the voices on this machine know it;
// Traditional Chinese is "zh-Hant". The confidence is the share of the text
// in that language (0 to 1).

#include "speech/LanguageDetector.h"

#include <QString>

#include <optional>

namespace LocalLanguageDetection {

// None when CLD2 knows no language for the text (too short, no words, or a
// language outside its tables).
std::optional<LanguageDetector::Detection> detect(const QString& text);

} // namespace LocalLanguageDetection
