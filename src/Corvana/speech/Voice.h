#pragma once

// The Text-to-Speech service's messages as the app uses them: a voice of the
// service (or of the speech engine on this machine, which answers with the
// same messages) and the list of voices. Generated from Google's published
// definitions (third_party/googleapis).

#include "google/cloud/texttospeech/v1/cloud_tts.pb.h"

namespace texttospeech = google::cloud::texttospeech::v1;

using Voice = texttospeech::Voice;
using ListVoicesResponse = texttospeech::ListVoicesResponse;
