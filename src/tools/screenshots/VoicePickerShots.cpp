/*
 * Builds a navigation window over the settings screen, presents the voice picker on it and saves
 * the whole window twice. The picker gets its two speech functions from here, one answering with a
 * fixed list and the other leaving its request open. Work is queued on the event loop, so each
 * change is followed by a settle before the window is saved.
 */
#include "tools/screenshots/VoicePickerShots.h"

#include "platform/ui/NavigationController.h"
#include "settings/ProgrammaticSettingsViewController.h"
#include "speech/ProgrammaticVoiceSelectorViewController.h"
#include "storage/AppSettings.h"

#include <QTimer>

#include <chrono>

namespace {

using Picker = ProgrammaticVoiceSelectorViewController;

// The row whose preview the second picture shows.
constexpr int previewedRow = 1;

// A list as the service answers for en-US, in its order: ten voices, of
// which two are not listed (another language, a family without a marker).
ListVoicesResponse recordedVoices() {
    const struct {
        const char* name;
        texttospeech::SsmlVoiceGender gender;
        const char* languageCode;
    } voices[] = {
        {"en-GB-Neural2-A", texttospeech::FEMALE, "en-GB"},
        {"en-US-Casual-K", texttospeech::MALE, "en-US"},
        {"en-US-Journey-D", texttospeech::MALE, "en-US"},
        {"en-US-Neural2-C", texttospeech::FEMALE, "en-US"},
        {"en-US-Neural2-D", texttospeech::MALE, "en-US"},
        {"en-US-News-L", texttospeech::FEMALE, "en-US"},
        {"en-US-Polyglot-1", texttospeech::MALE, "en-US"},
        {"en-US-Standard-H", texttospeech::FEMALE, "en-US"},
        {"en-US-Studio-O", texttospeech::FEMALE, "en-US"},
        {"en-US-Wavenet-B", texttospeech::MALE, "en-US"},
    };
    ListVoicesResponse response;
    for (const auto& each : voices) {
        Voice* voice = response.add_voices();
        voice->set_name(each.name);
        voice->set_ssml_gender(each.gender);
        // Each voice carries a single code, so the en-GB row has no en-US entry at all.
        voice->add_language_codes(each.languageCode);
    }
    return response;
}

Picker::Speech recordedSpeech() {
    Picker::Speech speech;
    // As the service does, the list comes from the event loop, after the
    // screen has been laid out.
    speech.listVoices = [](const QString&, TextToSpeechService::ListVoicesCompletion completion) {
        // The completion is moved into the lambda because it has to outlive this call; the next
        // settle() processes events and so delivers the list.
        QTimer::singleShot(0, [completion = std::move(completion)] {
            completion(recordedVoices(), std::nullopt);
        });
    };
    // The completion is dropped uncalled, which keeps the preview pending while the second picture
    // is taken.
    speech.synthesizeSpeech = [](const QString&, const Voice&,
                                 TextToSpeechRecognitionService::AudioCompletion) {
    };
    return speech;
}

} // namespace

void takeVoicePickerShots(const ShotTools& tools, QSize size) {
    NavigationController navigation(new ProgrammaticSettingsViewController);
    navigation.resize(size);
    navigation.show();
    tools.settle();
    auto* picker = new Picker(recordedSpeech(), AppSettings::shared());
    // Set before any preview starts: the synthesis never completes, and an hour far outlasts the
    // settling.
    picker->playbackTimeout = std::chrono::hours(1);
    navigation.topViewController()->present(picker, false);
    picker->setSelectedDetent(SheetViewController::Detent::Large);
    tools.settle();
    // Without voices neither picture is made, and the failure is reported under the first one's
    // name only.
    if (picker->voices().isEmpty()) {
        tools.fail(QStringLiteral("voice-picker"), QStringLiteral("no voice is listed"));
        return;
    }
    tools.save(navigation, QStringLiteral("voice-picker"));

    picker->setSelectedDetent(SheetViewController::Detent::Medium);
    picker->previewVoice(previewedRow);
    // One settle covers both the new sheet height and the started preview.
    tools.settle();
    tools.save(navigation, QStringLiteral("voice-picker-playing"));
}
