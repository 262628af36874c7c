/*
 * Gives each voice reported by espeak-ng a language tag and keeps the first voice of each tag, in
 * a list for listing and filtering and in a hash for finding the identifier behind a tag. The
 * constructor fills both together and the query methods only read them. Listing spreads each entry
 * over the variant table and builds names from tag, marker and suffix; looking up a name takes it
 * apart again the same way, so both sides must keep to one format.
 */
#include "speech/LocalVoices.h"

#include "speech/LocalSpeechEngine.h"

#include <QLocale>

#include <algorithm>

namespace {

struct Variant {
    const char* suffix; // in the voice's name
    const char* espeak; // espeak-ng's variant
    texttospeech::SsmlVoiceGender gender;
};

// The first of each gender is the one a synthesis by language uses.
constexpr Variant variants[] = {
    {"M1", "m1", texttospeech::MALE},   {"M2", "m2", texttospeech::MALE},
    {"M3", "m3", texttospeech::MALE},   {"F1", "f1", texttospeech::FEMALE},
    {"F2", "f2", texttospeech::FEMALE}, {"F3", "f3", texttospeech::FEMALE},
};

QString primaryLanguage(const QString& code) {
    return code.section(QLatin1Char('-'), 0, 0).toLower();
}

// ASCII letters only. An empty text passes too, so callers check the size as well.
bool isAlphabetic(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
}

// Two letters ("fr") or three digits ("419"). A two-letter language passes as well, so the first
// subtag has to be kept away from this test.
bool isRegion(const QString& subtag) {
    return (subtag.size() == 2 && isAlphabetic(subtag)) ||
           (subtag.size() == 3 &&
            std::all_of(subtag.begin(), subtag.end(), [](QChar c) { return c.isDigit(); }));
}

// Language lower case, script title case, region upper case, the rest
// (variants, private use) lower case.
QString inBcp47Case(const QStringList& subtags) {
    QStringList cased;
    bool privateUse = false;
    for (const QString& subtag : subtags) {
        const bool first = cased.isEmpty();
        if (!first && !privateUse && isRegion(subtag))
            cased << subtag.toUpper();
        else if (!first && !privateUse && subtag.size() == 4 && isAlphabetic(subtag))
            cased << subtag.left(1).toUpper() + subtag.mid(1).toLower();
        else
            cased << subtag.toLower();
        // Set only after the subtag itself is cased, and it stays set: "en-gb-x-rp" reads
        // "en-GB-x-rp", where "rp" would otherwise be taken for a region.
        privateUse = privateUse || subtag.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0;
    }
    return cased.join(QLatin1Char('-'));
}

// The region for a bare language: one the voice names with it, else where
// the language is most used.
std::optional<QString> regionFor(const QString& language, const QStringList& languages) {
    for (const QString& other : languages) {
        const QStringList subtags = other.split(QLatin1Char('-'));
        if (subtags.size() == 2 && subtags[0].compare(language, Qt::CaseInsensitive) == 0 &&
            isRegion(subtags[1]))
            return subtags[1];
    }
    // QLocale falls back to the C locale for a language it does not know, hence the check for C. A
    // numeric area such as "001" is no region either.
    const QLocale locale(language);
    const QString territory = QLocale::territoryToCode(locale.territory());
    if (locale.language() == QLocale::C || territory.size() != 2 || !isAlphabetic(territory))
        return std::nullopt;
    return territory;
}

// The tag a bare language is mostly spoken as ("fr" -> "fr-FR", "en" ->
// "en-US"), which is what a detected language asks for; none for a code
// with more than a language in it.
QString mainTagOf(const QString& languageCode) {
    // The empty result matches no entry, because the constructor keeps no voice with an empty tag.
    if (languageCode.isEmpty() || languageCode.contains(QLatin1Char('-')))
        return {};
    const std::optional<QString> region = regionFor(languageCode, {});
    return region ? inBcp47Case({languageCode, *region}) : QString();
}

} // namespace

LocalVoices::LocalVoices(const QList<EspeakVoice>& espeakVoices, int sampleRate)
    : m_sampleRate(sampleRate) {
    for (const EspeakVoice& voice : espeakVoices) {
        const QString tag = languageTag(voice);
        if (tag.isEmpty() || m_identifierOfTag.contains(tag))
            continue;
        // The tag's own primary language comes first, then those of the other names: "cmn" and
        // "zh" make a voice answer to both codes.
        QStringList primaries{primaryLanguage(tag)};
        for (const QString& language : voice.languages)
            primaries << primaryLanguage(language);
        primaries.removeDuplicates();
        m_entries.append({tag, voice.identifier, primaries});
        m_identifierOfTag.insert(tag, voice.identifier);
    }
}

QString LocalVoices::languageTag(const EspeakVoice& voice) {
    if (voice.languages.isEmpty())
        return {};
    QStringList subtags = voice.languages.first().split(QLatin1Char('-'));
    if (subtags.size() == 1) {
        if (const std::optional<QString> region = regionFor(subtags[0], voice.languages))
            subtags << *region;
    }
    return inBcp47Case(subtags);
}

ListVoicesResponse LocalVoices::voices(const QString& languageCode) const {
    const QString wanted = primaryLanguage(languageCode);
    const QString mainTag = mainTagOf(languageCode);
    // Without this check, a bare code whose main tag has no voice would list nothing; as it is,
    // every voice of the language stays.
    const bool mainTagListed =
        std::any_of(m_entries.begin(), m_entries.end(),
                    [&](const Entry& entry) { return entry.tag == mainTag; });
    ListVoicesResponse response;
    for (const Entry& entry : m_entries) {
        if (!wanted.isEmpty() && !entry.primaryLanguages.contains(wanted))
            continue;
        if (mainTagListed && entry.tag != mainTag)
            continue;
        // Each gender's first variant last: a reading takes the last voice of
        // the gender it wants, and that should be the plainest one.
        for (auto variant = std::rbegin(variants); variant != std::rend(variants); ++variant) {
            Voice& voice = *response.add_voices();
            voice.add_language_codes(entry.tag.toStdString());
            const QString name = entry.tag + QLatin1String(LocalSpeechEngine::voiceNameMarker) +
                                 QLatin1String(variant->suffix);
            voice.set_name(name.toStdString());
            voice.set_ssml_gender(variant->gender);
            voice.set_natural_sample_rate_hertz(m_sampleRate);
        }
    }
    // Tags are unique among the entries, so equal codes come from one entry, and the stable sort
    // keeps its variants in the order added above.
    std::stable_sort(
        response.mutable_voices()->pointer_begin(), response.mutable_voices()->pointer_end(),
        [](const Voice* a, const Voice* b) { return a->language_codes(0) < b->language_codes(0); });
    return response;
}

// "fr-FR-Local-F1" has the marker at 5, so the tag is "fr-FR" and the suffix, from 5 + 7 = 12, is
// "F1"; with the identifier "roa/fr" this gives "roa/fr+f1". Tag and suffix must match in case
// too.
std::optional<QByteArray> LocalVoices::espeakVoiceNamed(const QString& name) const {
    const QLatin1String marker(LocalSpeechEngine::voiceNameMarker);
    const qsizetype at = name.lastIndexOf(marker);
    if (at < 0)
        return std::nullopt;
    const auto identifier = m_identifierOfTag.constFind(name.left(at));
    const QString suffix = name.mid(at + marker.size());
    const auto variant =
        std::find_if(std::begin(variants), std::end(variants),
                     [&](const Variant& v) { return suffix == QLatin1String(v.suffix); });
    if (identifier == m_identifierOfTag.constEnd() || variant == std::end(variants))
        return std::nullopt;
    return identifier->toUtf8() + '+' + variant->espeak;
}

QByteArray LocalVoices::espeakVoice(const QString& identifier,
                                    texttospeech::SsmlVoiceGender gender) {
    // Every gender but FEMALE, unspecified included, counts as MALE. The table must keep a variant
    // of each of the two, since the search result is used without a check.
    const auto wanted = gender == texttospeech::FEMALE ? texttospeech::FEMALE : texttospeech::MALE;
    const auto variant = std::find_if(std::begin(variants), std::end(variants),
                                      [&](const Variant& v) { return v.gender == wanted; });
    return identifier.toUtf8() + '+' + variant->espeak;
}

// False also for a voice that was passed over because an earlier one had its tag.
bool LocalVoices::contains(const QString& identifier) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& entry) { return entry.identifier == identifier; });
}
