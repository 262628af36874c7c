#pragma once

// LocalSpeechEngine: speech on this machine for when no Google key is
// configured, on espeak-ng. It answers the Text-to-Speech service's own
// requests, so the two clients hand it the request they would have sent:
//
// - voices: every espeak-ng language, each in male and female variants, as
//   the service's Voice messages named "<language>-Local-<variant>"
//   ("fr-FR-Local-F1"); a request's language code selects the voices of the
//   same primary language, in any case ("fr" and "FR-ca" both list every
//   French voice), an empty one lists all;
// - synthesis: input.text in the voice named by voice.name when that is one
//   of the local voices, else in the language voice.language_code with a
//   variant of voice.ssml_gender (male unless FEMALE); speaking_rate scales
//   espeak-ng's normal rate; the audio_content is a WAV file (16-bit mono PCM).
//
// espeak-ng keeps global state, so all of its work runs on one thread of the
// engine's own; completions run on the main thread.

#include "platform/Result.h"
#include "speech/Voice.h"

#include <functional>
#include <memory>

class LocalSpeechEngine {
public:
    // The part of every local voice's name that marks it as local.
    static constexpr const char* voiceNameMarker = "-Local-";

    using ListVoicesCompletion = std::function<void(Result<ListVoicesResponse> response)>;
    using SynthesisCompletion =
        std::function<void(Result<texttospeech::SynthesizeSpeechResponse> response)>;

    static LocalSpeechEngine& shared();

    LocalSpeechEngine();
    ~LocalSpeechEngine();

    void listVoices(const texttospeech::ListVoicesRequest& request,
                    ListVoicesCompletion completion);
    void synthesizeSpeech(const texttospeech::SynthesizeSpeechRequest& request,
                          SynthesisCompletion completion);

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};
