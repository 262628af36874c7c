#include "speech/LocalLanguageDetection.h"

#include <cstdio> // CLD2's header uses FILE without including it

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

namespace {

// The beginning of a long text tells its language; the rest would only cost time.
constexpr qsizetype longestText = 100'000;

QString languageCode(CLD2::Language language) {
    const QString code = QString::fromLatin1(CLD2::LanguageCode(language));
    if (code == QLatin1String("iw"))
        return QStringLiteral("he");
    if (code == QLatin1String("jw"))
        return QStringLiteral("jv");
    return code;
}

} // namespace

std::optional<LanguageDetector::Detection> LocalLanguageDetection::detect(const QString& text) {
    const QByteArray utf8 = text.left(longestText).toUtf8();
    const CLD2::CLDHints hints{nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
    CLD2::Language languages[3];
    int percents[3];
    double scores[3];
    int textBytes = 0;
    bool reliable = false;
    int validBytes = 0;
    const CLD2::Language language = CLD2::ExtDetectLanguageSummaryCheckUTF8(
        utf8.constData(), static_cast<int>(utf8.size()), true, &hints, 0, languages, percents,
        scores, nullptr, &textBytes, &reliable, &validBytes);
    const QString code = languageCode(language);
    // Unknown ("un", "xxx"), or only the script known ("xx-Latn").
    if (language == CLD2::UNKNOWN_LANGUAGE || code.startsWith(QLatin1String("xx")))
        return std::nullopt;
    return LanguageDetector::Detection{static_cast<float>(percents[0]) / 100.0f, reliable, code};
}
