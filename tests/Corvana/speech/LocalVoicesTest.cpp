// The voices on this machine as the service's Voice messages: their language
// tags and names, the selection by language, and the way back from a name to
// espeak-ng's voice and variant.

#include "speech/LocalVoices.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using EspeakVoice = LocalVoices::EspeakVoice;

// Voices as espeak-ng describes them, a few of each kind.
const QList<EspeakVoice> espeakVoices = {
    {QStringLiteral("roa/fr"), {QStringLiteral("fr-fr"), QStringLiteral("fr")}},
    {QStringLiteral("roa/fr-BE"), {QStringLiteral("fr-be"), QStringLiteral("fr")}},
    {QStringLiteral("roa/pt"), {QStringLiteral("pt"), QStringLiteral("pt-pt")}},
    {QStringLiteral("gmw/de"), {QStringLiteral("de")}},
    {QStringLiteral("art/eo"), {QStringLiteral("eo")}},
    {QStringLiteral("sit/cmn-Latn-pinyin"),
     {QStringLiteral("cmn-latn-pinyin"), QStringLiteral("zh-cmn"), QStringLiteral("zh")}},
    {QStringLiteral("sit/yue"),
     {QStringLiteral("yue"), QStringLiteral("zh-yue"), QStringLiteral("zh")}},
    // The same first language as the voice before: dropped.
    {QStringLiteral("sit/yue-Latn-jyutping"),
     {QStringLiteral("yue"), QStringLiteral("zh-yue"), QStringLiteral("zh")}},
    {QStringLiteral("gmw/en-GB-x-gbclan"),
     {QStringLiteral("en-gb-x-gbclan"), QStringLiteral("en-gb"), QStringLiteral("en")}},
    {QStringLiteral("roa/es-419"),
     {QStringLiteral("es-419"), QStringLiteral("es-mx"), QStringLiteral("es")}},
    {QStringLiteral("zle/ru-LV"), {QStringLiteral("ru-lv")}},
    {QStringLiteral("xx/nameless"), {}}, // no language: no voice
};

// Built from the list above, which must stay defined before it: objects at namespace scope in one
// file are initialized from top to bottom. The tests share it, and the rate given here is the one
// each listed voice must report.
const LocalVoices voices(espeakVoices, 22050);

// Keeps the order of the response, so comparing the result with a list checks the order as well as
// the names.
QStringList namesOf(const ListVoicesResponse& response) {
    QStringList names;
    for (const Voice& voice : response.voices())
        names << QString::fromStdString(voice.name());
    return names;
}

// The six names one tag must produce, in the order expected of the list: "fr-FR" gives
// fr-FR-Local-F3 first, F1 third and fr-FR-Local-M1 last.
QStringList variantsOf(const QString& tag) {
    QStringList names;
    for (const char* variant : {"F3", "F2", "F1", "M3", "M2", "M1"})
        names << tag + QStringLiteral("-Local-") + QLatin1String(variant);
    return names;
}

TEST(LocalVoicesTest, TagsAVoiceByItsFirstLanguageInBcp47CaseWithARegion) {
    // Pairs of an entry of the list above, found by its identifier, and the tag it must get. A
    // region or script the first language already has is kept and only its case changes, as in
    // fr-be to fr-BE. A bare language gains a region where there is one to give.
    const struct {
        const char* identifier;
        const char* tag;
    } cases[] = {
        {"roa/fr", "fr-FR"},
        {"roa/fr-BE", "fr-BE"},
        {"roa/pt", "pt-PT"}, // its other language's region, not Brazil's
        {"gmw/de", "de-DE"}, // where the language is most used
        {"art/eo", "eo"},    // no country of its own
        {"sit/cmn-Latn-pinyin", "cmn-Latn-pinyin"},
        {"sit/yue", "yue-HK"},
        {"gmw/en-GB-x-gbclan", "en-GB-x-gbclan"},
        {"roa/es-419", "es-419"},
        {"zle/ru-LV", "ru-LV"},
        {"xx/nameless", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto voice =
            std::find_if(espeakVoices.begin(), espeakVoices.end(), [&](const EspeakVoice& v) {
                return v.identifier == QLatin1String(c.identifier);
            });
        // Fatal, because the iterator is dereferenced next; it also catches an identifier
        // misspelled in the table.
        ASSERT_NE(voice, espeakVoices.end());
        EXPECT_EQ(LocalVoices::languageTag(*voice), QLatin1String(c.tag));
    }
}

// A reading takes the last voice of the gender it wants: each gender's first
// variant comes last. A bare language (as detected) keeps to its main tag.
TEST(LocalVoicesTest, ListsEveryVariantOfTheVoicesOfAPrimaryLanguageByTag) {
    // What is asked for and every name expected back, in order. With "FR-ca" the Belgian voices
    // come before those of France, although the list above has them the other way round, so the
    // last male voice is fr-FR-Local-M1.
    const struct {
        const char* languageCode;
        QStringList names;
    } cases[] = {
        {"fr", variantsOf(QStringLiteral("fr-FR"))},
        {"de", variantsOf(QStringLiteral("de-DE"))},
        {"FR-ca", variantsOf(QStringLiteral("fr-BE")) + variantsOf(QStringLiteral("fr-FR"))},
        {"pt-BR", variantsOf(QStringLiteral("pt-PT"))},
        // By a further language of the voices; no voice of zh-CN itself.
        {"zh",
         variantsOf(QStringLiteral("cmn-Latn-pinyin")) + variantsOf(QStringLiteral("yue-HK"))},
        {"cmn-CN", variantsOf(QStringLiteral("cmn-Latn-pinyin"))},
        {"es-US", variantsOf(QStringLiteral("es-419"))},
        {"it", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languageCode);
        // An exact comparison: a missing, additional or misplaced variant fails the case, and "it"
        // must give an empty list.
        EXPECT_EQ(namesOf(voices.voices(QLatin1String(c.languageCode))), c.names);
    }
}

TEST(LocalVoicesTest, EveryVoiceCarriesItsTagGenderAndRateAndLeadsBackToEspeak) {
    // The expected way back from each tag to espeak-ng's identifier. It has ten entries for the
    // twelve voices above: the second Cantonese voice and the one without a language must not
    // appear.
    const QHash<QString, QString> identifierOfTag = {
        {QStringLiteral("fr-FR"), QStringLiteral("roa/fr")},
        {QStringLiteral("fr-BE"), QStringLiteral("roa/fr-BE")},
        {QStringLiteral("pt-PT"), QStringLiteral("roa/pt")},
        {QStringLiteral("de-DE"), QStringLiteral("gmw/de")},
        {QStringLiteral("eo"), QStringLiteral("art/eo")},
        {QStringLiteral("cmn-Latn-pinyin"), QStringLiteral("sit/cmn-Latn-pinyin")},
        {QStringLiteral("yue-HK"), QStringLiteral("sit/yue")},
        {QStringLiteral("en-GB-x-gbclan"), QStringLiteral("gmw/en-GB-x-gbclan")},
        {QStringLiteral("es-419"), QStringLiteral("roa/es-419")},
        {QStringLiteral("ru-LV"), QStringLiteral("zle/ru-LV")},
    };
    const ListVoicesResponse all = voices.voices(QString());
    const QStringList names = namesOf(all);
    // Three female and three male variants for each tag, so 60 names here. A voice that should
    // have been dropped would add six.
    EXPECT_EQ(names.size(), identifierOfTag.size() * 6);
    // The names are the only key for the way back, so no two voices may share one.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());

    for (const Voice& voice : all.voices()) {
        const QString name = QString::fromStdString(voice.name());
        SCOPED_TRACE(name.toStdString());
        // Splits at the whole "-Local-" and not at single hyphens, since tags contain hyphens
        // themselves: "cmn-Latn-pinyin-Local-M2" gives "cmn-Latn-pinyin" and, on the next line,
        // "M2".
        const QString tag = name.section(QStringLiteral("-Local-"), 0, 0);
        const QString variant = name.section(QStringLiteral("-Local-"), 1);
        // Fatal, because looking up a missing tag in a const QHash gives an empty string, and the
        // comparison at the end would then fail with a misleading value.
        ASSERT_TRUE(identifierOfTag.contains(tag));
        ASSERT_EQ(voice.language_codes_size(), 1);
        EXPECT_EQ(QString::fromStdString(voice.language_codes(0)), tag);
        EXPECT_EQ(voice.ssml_gender(),
                  variant.startsWith(u'F') ? texttospeech::FEMALE : texttospeech::MALE);
        EXPECT_EQ(voice.natural_sample_rate_hertz(), 22050);
        // The identifier, a plus sign and the variant in lower case: "fr-BE-Local-F2" must lead to
        // "roa/fr-BE+f2".
        EXPECT_EQ(voices.espeakVoiceNamed(name),
                  identifierOfTag[tag].toUtf8() + '+' + variant.toLower().toUtf8());
    }
}

// The lookup has to refuse near misses instead of guessing, so that a name from elsewhere can fall
// back to a choice by language.
TEST(LocalVoicesTest, OnlyTheNamesOfTheseVoicesLeadToEspeak) {
    EXPECT_EQ(voices.espeakVoiceNamed(QStringLiteral("fr-FR-Local-F1")), "roa/fr+f1");
    EXPECT_EQ(voices.espeakVoiceNamed(QStringLiteral("yue-HK-Local-M3")), "sit/yue+m3");
    // In turn: another service's name, a variant number past 3, no variant, a tag in the wrong
    // case, a language not in the list, no tag, and nothing at all. Language codes match in any
    // case, but names must match exactly.
    for (const char* name : {"en-US-Wavenet-B", "fr-FR-Local-F4", "fr-FR-Local-", "fr-fr-Local-F1",
                             "it-IT-Local-M1", "Local-M1", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(voices.espeakVoiceNamed(QLatin1String(name)));
    }
}

// The choice when only a language is known: the first variant of the gender, with neutral and
// unspecified treated as male.
TEST(LocalVoicesTest, ALanguagesVoiceIsFemaleOnlyForFemale) {
    EXPECT_EQ(LocalVoices::espeakVoice(QStringLiteral("roa/fr"), texttospeech::FEMALE),
              "roa/fr+f1");
    for (const auto gender :
         {texttospeech::MALE, texttospeech::NEUTRAL, texttospeech::SSML_VOICE_GENDER_UNSPECIFIED}) {
        EXPECT_EQ(LocalVoices::espeakVoice(QStringLiteral("roa/fr"), gender), "roa/fr+m1");
    }
    // Asks by espeak-ng's identifier, not by name or tag. The second voice shares its first
    // language with sit/yue and was dropped, so it must not count as present.
    EXPECT_TRUE(voices.contains(QStringLiteral("roa/fr")));
    EXPECT_FALSE(voices.contains(QStringLiteral("sit/yue-Latn-jyutping")));
}

} // namespace
