/*
 * Turns the first preferred language into a voice locale by walking a fixed table of prefixes and
 * returning the locale of the first rule that fits, or US English when none does. The overload
 * without arguments feeds the system's own language list into the same lookup.
 */
#include "settings/VoiceLanguageCode.h"

#include <QLocale>

#include <array>
#include <initializer_list>

namespace {

struct LocaleRule {
    std::initializer_list<const char*> prefixes;
    const char* locale;
};

// First match wins: the regional rules come before their language's rule.
const std::array<LocaleRule, 34> localeRules{{
    {{"ru"}, "ru-RU"},
    {{"de"}, "de-DE"},
    {{"fr-ca"}, "fr-CA"},
    {{"fr"}, "fr-FR"},
    {{"es-419", "es-mx"}, "es-US"},
    {{"es"}, "es-ES"},
    {{"it"}, "it-IT"},
    {{"ja"}, "ja-JP"},
    {{"ko"}, "ko-KR"},
    {{"zh-hant", "zh-tw", "zh-hk"}, "zh-TW"},
    {{"zh"}, "zh-CN"},
    {{"pt-br"}, "pt-BR"},
    {{"pt"}, "pt-PT"},
    {{"nl"}, "nl-NL"},
    {{"pl"}, "pl-PL"},
    {{"sv"}, "sv-SE"},
    {{"da"}, "da-DK"},
    {{"nb", "no"}, "nb-NO"},
    {{"fi"}, "fi-FI"},
    {{"cs"}, "cs-CZ"},
    {{"sk"}, "sk-SK"},
    {{"hu"}, "hu-HU"},
    {{"ro"}, "ro-RO"},
    {{"el"}, "el-GR"},
    {{"tr"}, "tr-TR"},
    {{"ar"}, "ar-XA"},
    {{"he"}, "he-IL"},
    {{"hi"}, "hi-IN"},
    {{"th"}, "th-TH"},
    {{"vi"}, "vi-VN"},
    {{"id"}, "id-ID"},
    {{"ms"}, "ms-MY"},
    {{"uk"}, "uk-UA"},
    {{"en-gb", "en-au"}, "en-GB"},
}};

const QString fallbackLocale = QStringLiteral("en-US");

} // namespace

QString voiceLanguageCode(const QStringList& preferredLanguages) {
    if (preferredLanguages.isEmpty())
        return fallbackLocale;
    const QString language =
        preferredLanguages.first().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    for (const LocaleRule& rule : localeRules) {
        for (const char* prefix : rule.prefixes) {
            // A prefix also covers regions that have no rule of their own: "de-AT" becomes "de-at"
            // and gives de-DE. "es_MX" becomes "es-mx" and stops at es-US, before the plain "es"
            // rule is reached.
            if (language.startsWith(QLatin1String(prefix)))
                return QString::fromLatin1(rule.locale);
        }
    }
    // English outside the en-gb and en-au rules ends here too, so "en-CA" gives en-US.
    return fallbackLocale;
}

QString voiceLanguageCode() {
    return voiceLanguageCode(QLocale::system().uiLanguages());
}
