#pragma once

// TextToSpeechConnection: how the Text-to-Speech clients reach the service.
// The service is reached over TLS, checked against the system's root
// certificates, on its default port; a host on this machine with a port
// ("127.0.0.1:50051", "localhost:50051") is reached over a plain channel
// instead. Every call carries the authentication headers, and its outcome is
// handed back to the main thread.

#include "speech/Voice.h"

#include "google/cloud/texttospeech/v1/cloud_tts.grpc.pb.h"

#include <QString>

#include <functional>
#include <memory>

namespace TextToSpeechConnection {

// Puts the API key ("x-goog-api-key") and the app's identifier
// ("x-ios-bundle-identifier") on a call before it starts. A key that a
// header cannot carry (anything but printable ASCII) is sent empty.
void applyAuthHeaders(grpc::ClientContext& context, const QString& apiKey);

// Whether host is reached without TLS: a loopback host with a port, nothing else.
bool isPlainHost(const QString& host);

// A new client of the service at host, on that host's one channel. Main
// thread only.
std::shared_ptr<texttospeech::TextToSpeech::Stub> newClient(const QString& host);

// A failed call's description: the status message, or the status code's name
// when the message is empty.
QString describe(const grpc::Status& status);

// Runs work on the main thread, after what is already queued there.
void onMainThread(std::function<void()> work);

} // namespace TextToSpeechConnection
