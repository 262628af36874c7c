// The voice locale taken from the user's preferred languages: regional rules
// before their language's rule, case and "_" ignored, only the first
// preferred language counted, and en-US for everything without a rule.

#include "settings/VoiceLanguageCode.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QStringList preferred;
    const char* locale;
};

TEST(VoiceLanguageCodeTest, FirstPreferredLanguageChoosesTheVoiceLocale) {
    const Case cases[] = {
        {{QStringLiteral("es-MX")}, "es-US"},
        {{QStringLiteral("es-419")}, "es-US"},
        {{QStringLiteral("es-ES")}, "es-ES"},
        {{QStringLiteral("es")}, "es-ES"},
        {{QStringLiteral("en-AU")}, "en-GB"},
        {{QStringLiteral("en-GB")}, "en-GB"},
        {{QStringLiteral("en-US")}, "en-US"},
        {{QStringLiteral("en-CA")}, "en-US"},
        {{QStringLiteral("pt")}, "pt-PT"},
        {{QStringLiteral("pt-BR")}, "pt-BR"},
        {{QStringLiteral("fr-CA")}, "fr-CA"},
        {{QStringLiteral("fr-BE")}, "fr-FR"},
        {{QStringLiteral("zh-Hant-TW")}, "zh-TW"},
        {{QStringLiteral("zh-HK")}, "zh-TW"},
        {{QStringLiteral("zh-Hans-CN")}, "zh-CN"},
        {{QStringLiteral("nb")}, "nb-NO"},
        {{QStringLiteral("no")}, "nb-NO"},
        {{QStringLiteral("ar-EG")}, "ar-XA"},
        {{QStringLiteral("sw")}, "en-US"},
        {{QStringLiteral("nn")}, "en-US"},
        // The system's own spellings: any case, "_" as the separator.
        {{QStringLiteral("PT_br")}, "pt-BR"},
        {{QStringLiteral("es_MX")}, "es-US"},
        {{QStringLiteral("DE")}, "de-DE"},
        // Only the first language counts.
        {{QStringLiteral("sw"), QStringLiteral("de-DE")}, "en-US"},
        {{QStringLiteral("uk-UA"), QStringLiteral("ru-RU")}, "uk-UA"},
        {{}, "en-US"},
        {{QString()}, "en-US"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.preferred.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(voiceLanguageCode(test.preferred), QString::fromLatin1(test.locale));
    }
}

} // namespace
