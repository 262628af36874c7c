// Reading a text aloud: the voice choice, and the whole reading against a
// local detection server and a local Text-to-Speech server.

#include "speech/ReadAloud.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

struct ListedVoice {
    const char* name;
    texttospeech::SsmlVoiceGender gender;
    const char* languageCode; // none when empty
};

ListVoicesResponse voiceList(std::initializer_list<ListedVoice> voices) {
    ListVoicesResponse response;
    for (const ListedVoice& listed : voices) {
        Voice* voice = response.add_voices();
        voice->set_name(listed.name);
        voice->set_ssml_gender(listed.gender);
        if (*listed.languageCode)
            voice->add_language_codes(listed.languageCode);
    }
    return response;
}

struct ChoiceCase {
    const char* description;
    ListVoicesResponse voices;
    std::optional<QString> voiceGender;
    std::optional<QString> voiceName;
    QString languageCode;
};

TEST(ReadAloudTest, ChoosesTheLastVoiceOfTheWantedGenderAfterTheFirst) {
    using texttospeech::FEMALE;
    using texttospeech::MALE;
    using texttospeech::NEUTRAL;
    const QString male = QStringLiteral("Male");
    const QString female = QStringLiteral("Female");
    const ChoiceCase cases[] = {
        {"male wanted: the last male voice, with its language",
         voiceList({{"de-DE-Wavenet-A", FEMALE, "de-DE"},
                    {"de-DE-Wavenet-B", MALE, "de-DE"},
                    {"de-AT-Standard-C", MALE, "de-AT"}}),
         male, QStringLiteral("de-AT-Standard-C"), QStringLiteral("de-AT")},
        {"female wanted, only male voices: the first voice",
         voiceList({{"en-GB-Wavenet-B", MALE, "en-GB"}, {"en-GB-Wavenet-D", MALE, "en-GB"}}),
         female, QStringLiteral("en-GB-Wavenet-B"), QStringLiteral("en-GB")},
        {"no gender set: female wanted",
         voiceList({{"fr-FR-Wavenet-B", MALE, "fr-FR"},
                    {"fr-FR-Wavenet-A", FEMALE, "fr-FR"},
                    {"fr-FR-Wavenet-D", MALE, "fr-FR"}}),
         std::nullopt, QStringLiteral("fr-FR-Wavenet-A"), QStringLiteral("fr-FR")},
        {"a gender other than exactly \"Male\" wants female",
         voiceList({{"es-ES-Standard-B", MALE, "es-ES"}, {"es-ES-Standard-A", FEMALE, "es-ES"}}),
         QStringLiteral("male"), QStringLiteral("es-ES-Standard-A"), QStringLiteral("es-ES")},
        {"a neutral first voice is still accepted",
         voiceList({{"ja-JP-Neural2-X", NEUTRAL, "ja-JP"}, {"ja-JP-Neural2-C", FEMALE, "ja-JP"}}),
         male, QStringLiteral("ja-JP-Neural2-X"), QStringLiteral("ja-JP")},
        {"an accepted voice without language codes leaves the code empty",
         voiceList({{"xx-Wavenet-A", MALE, ""}}), male, QStringLiteral("xx-Wavenet-A"), QString()},
        {"an empty list: en-us and no voice", voiceList({}), male, std::nullopt,
         QStringLiteral("en-us")},
    };
    for (const ChoiceCase& test : cases) {
        SCOPED_TRACE(test.description);
        const ReadAloud::VoiceChoice choice = ReadAloud::chooseVoice(test.voices, test.voiceGender);
        EXPECT_EQ(choice.voiceName, test.voiceName);
        EXPECT_EQ(choice.languageCode, test.languageCode);
    }
}

} // namespace
