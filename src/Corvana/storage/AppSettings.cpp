/*
 * Keeps the app's settings as one dictionary of strings under a single key in the defaults store.
 * load turns the strings into the optional members, and save writes every setting back, with a
 * default for each member that is empty. The helpers above them convert flags and speeds to text
 * and back. load takes nothing from a dictionary that holds any value other than a string, so the
 * members then stay as they were.
 */
#include "storage/AppSettings.h"

#include "platform/DefaultsStore.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {
const QString trueText = QStringLiteral("true");

QString flagText(bool flag) {
    return flag ? trueText : QStringLiteral("false");
}

// The shortest decimal that reads back to the same float, with at least one
// digit after the point and never in exponent form: 1 -> "1.0", 0.75 -> "0.75".
QString speedText(float speed) {
    // Large enough for every float in fixed form (at most 48 characters).
    std::array<char, 64> buffer{};
    // Infinity and NaN have no decimal form that parseSpeed would accept, so the default speed is
    // written in their place.
    const float finiteSpeed = std::isfinite(speed) ? speed : AppSettings::defaultVoiceSpeed;
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), finiteSpeed,
                                    std::chars_format::fixed)
                          .ptr;
    // to_chars adds no terminating zero, so the length comes from the end pointer it returns.
    QString text = QString::fromLatin1(buffer.data(), end - buffer.data());
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// The whole text read as a finite decimal number (an optional leading "+",
// no blanks, no "inf" or "nan"); none otherwise.
std::optional<float> parseSpeed(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QByteArrayView number(bytes);
    if (number.startsWith('+')) {
        number = number.sliced(1);
        // from_chars takes a minus sign itself but no plus. With the plus cut off, "+1.5" reads as
        // 1.5, while "+-1.5" would pass as -1.5 without this check.
        if (number.startsWith('-'))
            return std::nullopt;
    }
    float speed = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, speed);
    // Parsing must use up the whole text: "1.5x" stops at the "x" and is refused, and empty text
    // is an error. from_chars also accepts "inf" and "nan", hence the finite test.
    if (error != std::errc() || stop != end || !std::isfinite(speed))
        return std::nullopt;
    return speed;
}

bool allValuesAreStrings(const PlistDictionary& dictionary) {
    for (const auto& [key, value] : dictionary) {
        if (!value.string())
            return false;
    }
    return true;
}
} // namespace

AppSettings::AppSettings(DefaultsStore& store)
    : m_store(&store) {}

AppSettings& AppSettings::shared() {
    static AppSettings settings(DefaultsStore::standard());
    return settings;
}

void AppSettings::load() {
    // Nothing stored, or something that isn't a dictionary, ends the load with the members
    // untouched.
    const PlistValue* stored = m_store->object(appSettingsUserDefaultsKey);
    const PlistDictionary* dictionary = stored ? stored->dictionary() : nullptr;
    if (!dictionary || !allValuesAreStrings(*dictionary))
        return;
    const auto text = [dictionary](const QString& key) -> std::optional<QString> {
        const PlistValue* value = dictionary->find(key);
        // The string is dereferenced unchecked, which relies on allValuesAreStrings having passed
        // above.
        return value ? std::optional(*value->string()) : std::nullopt;
    };
    // An absent switch is on.
    const auto switchValue = [&text](const QString& key) {
        const std::optional<QString> value = text(key);
        // Only the exact text "true" counts as on; "TRUE" or "1" reads as off.
        return !value || *value == trueText;
    };

    isOfflineMode = switchValue(isOfflineMode_Key);
    isDetectEndOfSpeech = switchValue(isDetectEndOfSpeech_Key);
    isAutoPronounciation = switchValue(isAutoPronounciation_Key);
    // Unlike the switches above, an absent entry here leaves the member at its present value.
    if (const std::optional<QString> quality = text(isImproveQuality_Key))
        isImproveQualityOn = *quality == trueText;
    const std::optional<QString> gender = text(voiceGender_Key);
    // Any stored text other than the default gender reads as "Female", so the member ends up with
    // one of two values.
    voiceGender =
        !gender || *gender == defaultVoiceGender ? defaultVoiceGender : QStringLiteral("Female");
    voiceName = text(savedVoiceName_Key).value_or(defaultVoiceName);
    const std::optional<QString> speed = text(voiceSpeed_Key);
    // Text that can't be parsed leaves the speed empty rather than at the default; save then
    // writes the default for it.
    voiceSpeed = speed ? parseSpeed(*speed) : defaultVoiceSpeed;
}

void AppSettings::save() {
    // The dictionary is built from nothing, so a setting without a line here is missing from what
    // is stored. Each value must be a string, or the next load would refuse the whole dictionary.
    PlistDictionary stored;
    stored.append(isOfflineMode_Key, flagText(isOfflineMode.value_or(false)));
    stored.append(isDetectEndOfSpeech_Key, flagText(isDetectEndOfSpeech.value_or(true)));
    stored.append(isAutoPronounciation_Key, flagText(isAutoPronounciation.value_or(true)));
    stored.append(voiceSpeed_Key, speedText(voiceSpeed.value_or(defaultVoiceSpeed)));
    stored.append(voiceGender_Key, voiceGender.value_or(defaultVoiceGender));
    stored.append(isImproveQuality_Key, flagText(isImproveQualityOn.value_or(true)));
    stored.append(savedVoiceName_Key, voiceName.value_or(defaultVoiceName));
    m_store->setObject(appSettingsUserDefaultsKey, std::move(stored));
}
