#pragma once

// AppSettings: the user's speech preferences (voice, gender, speed and four
// switches), held in memory for the whole process and kept as one dictionary
// of strings under the defaults key "AppSettings". Main thread only.

#include <QString>

#include <optional>

class DefaultsStore;

class AppSettings {
public:
    static constexpr float defaultVoiceSpeed = 1.0f;
    static inline const QString defaultVoiceGender = QStringLiteral("Male");
    static inline const QString defaultVoiceName = QStringLiteral("en-US-Wavenet-B");

    // Settings on store, with the initial values; nothing is read until load.
    explicit AppSettings(DefaultsStore& store);

    // The process's settings on the standard defaults store.
    static AppSettings& shared();

    // Applies the stored dictionary; a stored value of the wrong shape is
    // ignored as a whole and every field keeps its value.
    void load();
    // Replaces the stored dictionary with the seven entries built from the
    // fields. An unset field is written as its initial value (an unset speed
    // as "1.0"); the fields themselves are left as they are.
    void save();

    const QString appSettingsUserDefaultsKey = QStringLiteral("AppSettings");
    const QString isOfflineMode_Key = QStringLiteral("OfflineMode");
    const QString isDetectEndOfSpeech_Key = QStringLiteral("DetectEndOfSpeech");
    const QString isAutoPronounciation_Key = QStringLiteral("AutoPronounciation");
    const QString isImproveQuality_Key = QStringLiteral("ImproveQuality");
    const QString voiceGender_Key = QStringLiteral("VoiceGender");
    const QString voiceSpeed_Key = QStringLiteral("VoiceSpeed");
    const QString savedVoiceName_Key = QStringLiteral("SavedVoiceName");
    std::optional<bool> isOfflineMode = false;
    std::optional<bool> isDetectEndOfSpeech = true;
    std::optional<bool> isAutoPronounciation = true;
    std::optional<bool> isImproveQualityOn = true;
    // "Male" or "Female".
    std::optional<QString> voiceGender = defaultVoiceGender;
    // Unset only after a stored speed that is not a number; speech then uses
    // defaultVoiceSpeed.
    std::optional<float> voiceSpeed = defaultVoiceSpeed;
    std::optional<QString> voiceName = defaultVoiceName;
    // A voice picked for the detected language of the text being read; when
    // empty, voiceName is used. Never stored.
    std::optional<QString> voiceDetectorOverride = QString();

private:
    DefaultsStore* m_store;
};
