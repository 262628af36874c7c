/*
 * Runs a gRPC server inside the test process whose two methods share one path: Service passes each
 * call to serve(), which records it and copies the scripted answer, then sends that at once or
 * parks it in m_held. The test's thread scripts answers, reads the records and releases parked
 * calls while gRPC's threads run serve(), so m_mutex guards the scripts, the records, the holding
 * flag and m_held. On destruction, holding has to end and the parked calls have to be answered
 * before the server shuts down.
 */
#include "FakeTextToSpeechServer.h"

#include <QCoreApplication>

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

class FakeTextToSpeechServer::Service : public texttospeech::TextToSpeech::CallbackService {
public:
    explicit Service(FakeTextToSpeechServer& server)
        : m_server(server) {}

    grpc::ServerUnaryReactor* ListVoices(grpc::CallbackServerContext* context,
                                         const texttospeech::ListVoicesRequest* request,
                                         ListVoicesResponse* response) override {
        // The script and the list are only bound by reference here; serve() reads them once it has
        // the lock.
        return m_server.serve(context, *request, response, m_server.m_listVoicesAnswer,
                              m_server.m_listVoicesCalls);
    }

    grpc::ServerUnaryReactor*
    SynthesizeSpeech(grpc::CallbackServerContext* context,
                     const texttospeech::SynthesizeSpeechRequest* request,
                     texttospeech::SynthesizeSpeechResponse* response) override {
        return m_server.serve(context, *request, response, m_server.m_synthesisAnswer,
                              m_server.m_synthesisCalls);
    }

private:
    FakeTextToSpeechServer& m_server;
};

FakeTextToSpeechServer::FakeTextToSpeechServer()
    : m_service(std::make_unique<Service>(*this)) {
    grpc::ServerBuilder builder;
    // Port 0 lets the system pick a free one; BuildAndStart() writes the choice to m_port, from
    // which host() builds the address.
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &m_port);
    // The builder takes a bare pointer, so m_service must outlive m_server; being declared later,
    // m_server is destroyed first.
    builder.RegisterService(m_service.get());
    m_server = builder.BuildAndStart();
}

FakeTextToSpeechServer::~FakeTextToSpeechServer() {
    // Holding ends first, so that a call arriving after the release is answered at once.
    // Shutdown() waits for calls in progress and would not return while one is still parked.
    setHoldingAnswers(false);
    releaseHeldAnswers();
    m_server->Shutdown();
}

QString FakeTextToSpeechServer::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void FakeTextToSpeechServer::answerListVoices(ListVoicesResponse response) {
    const std::lock_guard lock(m_mutex);
    m_listVoicesAnswer = {std::move(response), grpc::Status::OK};
}

void FakeTextToSpeechServer::answerSynthesis(texttospeech::SynthesizeSpeechResponse response) {
    const std::lock_guard lock(m_mutex);
    m_synthesisAnswer = {std::move(response), grpc::Status::OK};
}

void FakeTextToSpeechServer::failListVoices(grpc::Status status) {
    const std::lock_guard lock(m_mutex);
    m_listVoicesAnswer = {{}, std::move(status)};
}

void FakeTextToSpeechServer::failSynthesis(grpc::Status status) {
    const std::lock_guard lock(m_mutex);
    m_synthesisAnswer = {{}, std::move(status)};
}

void FakeTextToSpeechServer::setHoldingAnswers(bool holding) {
    const std::lock_guard lock(m_mutex);
    m_holding = holding;
}

std::size_t FakeTextToSpeechServer::heldAnswers() const {
    const std::lock_guard lock(m_mutex);
    return m_held.size();
}

void FakeTextToSpeechServer::releaseHeldAnswers() {
    std::vector<std::function<void()>> held;
    {
        const std::lock_guard lock(m_mutex);
        // Swapped out under the lock and answered outside it, in order of arrival; a call parked
        // meanwhile lands in the emptied m_held and waits for the next release.
        held.swap(m_held);
    }
    for (const std::function<void()>& answer : held)
        answer();
}

std::vector<FakeTextToSpeechServer::ListVoicesCall>
FakeTextToSpeechServer::listVoicesCalls() const {
    const std::lock_guard lock(m_mutex);
    return m_listVoicesCalls;
}

std::vector<FakeTextToSpeechServer::SynthesisCall> FakeTextToSpeechServer::synthesisCalls() const {
    const std::lock_guard lock(m_mutex);
    return m_synthesisCalls;
}

texttospeech::SynthesizeSpeechResponse FakeTextToSpeechServer::audio(const QByteArray& bytes) {
    texttospeech::SynthesizeSpeechResponse response;
    response.set_audio_content(bytes.toStdString());
    return response;
}

namespace {
// Lets a test waiting in the event loop (WaitUntil.h) look at the calls again.
void wakeMainThread() {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [] {}, Qt::QueuedConnection);
}
} // namespace

template <typename Request, typename Response>
grpc::ServerUnaryReactor* FakeTextToSpeechServer::serve(grpc::CallbackServerContext* context,
                                                        const Request& request, Response* response,
                                                        const Answer<Response>& answer,
                                                        std::vector<Call<Request>>& calls) {
    Call<Request> call{{}, request};
    // gRPC's strings carry a length and need not end in a null character, so the sizes are passed
    // along. A key sent twice keeps both values.
    for (const auto& [key, value] : context->client_metadata())
        call.metadata.insert(QByteArray(key.data(), static_cast<qsizetype>(key.size())),
                             QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    grpc::ServerUnaryReactor* reactor = context->DefaultReactor();
    const std::lock_guard lock(m_mutex);
    calls.push_back(std::move(call));
    // The answer is captured by value: a parked call keeps its script even if the test sets
    // another before the release. The response is filled before Finish(), after which gRPC may
    // free it.
    auto finish = [reactor, response, answer] {
        *response = answer.response;
        reactor->Finish(answer.status);
    };
    if (m_holding)
        m_held.push_back(std::move(finish));
    else
        finish();
    // Comes after the call is recorded, so that a test woken by it finds the new entry.
    wakeMainThread();
    return reactor;
}
