#include "speech/TextToSpeechConnection.h"

#include "platform/ApplicationIdentifier.h"
#include "platform/BuildSettings.h"

#include <QCoreApplication>
#include <QHash>
#include <QUrl>

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <algorithm>
#include <array>

namespace {
// gRPC stops the program on a header value outside printable ASCII (and
// prints the value first): such a value is sent empty instead, and the
// service turns the call down.
std::string headerValue(const QString& text) {
    const bool sendable = std::all_of(text.cbegin(), text.cend(), [](QChar character) {
        return character.unicode() >= 0x20 && character.unicode() <= 0x7e;
    });
    return sendable ? text.toStdString() : std::string();
}
} // namespace

namespace TextToSpeechConnection {

void applyAuthHeaders(grpc::ClientContext& context, const QString& apiKey) {
    context.AddMetadata("x-goog-api-key", headerValue(apiKey));
    context.AddMetadata("x-ios-bundle-identifier", headerValue(applicationIdentifier));
}

bool isPlainHost(const QString& host) {
    const QUrl authority(QStringLiteral("//") + host, QUrl::StrictMode);
    return authority.isValid() && authority.port() != -1 && authority.userInfo().isEmpty() &&
           authority.path().isEmpty() && !authority.hasQuery() && !authority.hasFragment() &&
           BuildSettings::isLoopbackHost(authority.host());
}

std::shared_ptr<texttospeech::TextToSpeech::Stub> newClient(const QString& host) {
    // One channel a host for the rest of the process, never torn down. The
    // calls of all channels share a completion queue that gRPC shuts down
    // when the last channel using it goes, and that shutdown can race gRPC's
    // own threads and abort the process (seen with gRPC 1.51, at a channel's
    // end and at exit).
    static auto& channels = *new QHash<QString, std::shared_ptr<grpc::Channel>>();
    std::shared_ptr<grpc::Channel>& channel = channels[host];
    if (!channel) {
        const std::shared_ptr<grpc::ChannelCredentials> credentials =
            isPlainHost(host) ? grpc::InsecureChannelCredentials()
                              : grpc::SslCredentials(grpc::SslCredentialsOptions());
        channel = grpc::CreateChannel(host.toStdString(), credentials);
    }
    return texttospeech::TextToSpeech::NewStub(channel);
}

QString describe(const grpc::Status& status) {
    if (!status.error_message().empty())
        return QString::fromStdString(status.error_message());
    static constexpr std::array<const char*, 17> names = {
        "OK",
        "CANCELLED",
        "UNKNOWN",
        "INVALID_ARGUMENT",
        "DEADLINE_EXCEEDED",
        "NOT_FOUND",
        "ALREADY_EXISTS",
        "PERMISSION_DENIED",
        "RESOURCE_EXHAUSTED",
        "FAILED_PRECONDITION",
        "ABORTED",
        "OUT_OF_RANGE",
        "UNIMPLEMENTED",
        "INTERNAL",
        "UNAVAILABLE",
        "DATA_LOSS",
        "UNAUTHENTICATED",
    };
    const auto code = static_cast<std::size_t>(status.error_code());
    return code < names.size() ? QStringLiteral("gRPC status %1").arg(QLatin1String(names[code]))
                               : QStringLiteral("gRPC status %1").arg(code);
}

void onMainThread(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace TextToSpeechConnection
