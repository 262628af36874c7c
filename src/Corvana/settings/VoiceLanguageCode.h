#pragma once

// The locale of the voices offered first in the voice selection: taken from
// the user's first preferred language, with a close Text-to-Speech locale for
// languages whose own region has no voices (Mexican Spanish reads es-US).

#include <QString>
#include <QStringList>

// The voice locale for a list of preferred languages, most preferred first
// (BCP 47 tags; "_" is read as "-"). "en-US" for an empty list or a language
// without a rule.
QString voiceLanguageCode(const QStringList& preferredLanguages);
// The voice locale for the user's preferred languages.
QString voiceLanguageCode();
