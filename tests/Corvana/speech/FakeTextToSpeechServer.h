#pragma once

// A stand-in for the Text-to-Speech service in tests: a gRPC server on
// 127.0.0.1 (a free port) that records every call (its client metadata and
// request) and answers with a scripted response or a scripted error status.
// Point a client at host().
//
//     FakeTextToSpeechServer server;
//     server.answerSynthesis(audio("ID3..."));
//     TextToSpeechRecognitionService synthesizer(key, server.host(), settings);
//     ...
//     server.synthesisCalls()[0].metadata.value("x-goog-api-key");
//
// While holding is on, the answers of new calls are kept back until
// releaseHeldAnswers(): a test can start a second call while the first is
// still in flight. The server answers on gRPC's own threads; every member is
// safe to call from the test's thread, and each call that comes in wakes the
// main thread's event loop, so that waitUntil() sees it.

#include "speech/Voice.h"

#include "google/cloud/texttospeech/v1/cloud_tts.grpc.pb.h"

#include <QByteArray>
#include <QMultiMap>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class FakeTextToSpeechServer {
public:
    template <typename Request> struct Call {
        // The client's metadata, keys in lower case as on the wire.
        QMultiMap<QByteArray, QByteArray> metadata;
        Request request;
    };
    using ListVoicesCall = Call<texttospeech::ListVoicesRequest>;
    using SynthesisCall = Call<texttospeech::SynthesizeSpeechRequest>;

    FakeTextToSpeechServer();
    // Answers the calls still held, then stops.
    ~FakeTextToSpeechServer();
    FakeTextToSpeechServer(const FakeTextToSpeechServer&) = delete;
    FakeTextToSpeechServer& operator=(const FakeTextToSpeechServer&) = delete;

    // "127.0.0.1:<port>".
    QString host() const;

    // The answer to every later call of the method (until scripted again);
    // an empty response at first. A status that is not OK answers with that error.
    void answerListVoices(ListVoicesResponse response);
    void answerSynthesis(texttospeech::SynthesizeSpeechResponse response);
    void failListVoices(grpc::Status status);
    void failSynthesis(grpc::Status status);

    // Keeps back the answers of the calls that come in from now on (each
    // with the answer scripted when it came in), until released.
    void setHoldingAnswers(bool holding);
    std::size_t heldAnswers() const;
    void releaseHeldAnswers();

    // The calls received so far, in order.
    std::vector<ListVoicesCall> listVoicesCalls() const;
    std::vector<SynthesisCall> synthesisCalls() const;

    // A synthesis response with audio (possibly empty).
    static texttospeech::SynthesizeSpeechResponse audio(const QByteArray& bytes);

private:
    template <typename Response> struct Answer {
        Response response;
        grpc::Status status;
    };
    class Service;

    // Records a call and answers it now, or later while holding.
    template <typename Request, typename Response>
    grpc::ServerUnaryReactor* serve(grpc::CallbackServerContext* context, const Request& request,
                                    Response* response, const Answer<Response>& answer,
                                    std::vector<Call<Request>>& calls);

    mutable std::mutex m_mutex;
    Answer<ListVoicesResponse> m_listVoicesAnswer;
    Answer<texttospeech::SynthesizeSpeechResponse> m_synthesisAnswer;
    std::vector<ListVoicesCall> m_listVoicesCalls;
    std::vector<SynthesisCall> m_synthesisCalls;
    bool m_holding = false;
    std::vector<std::function<void()>> m_held;

    std::unique_ptr<Service> m_service;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;
};
