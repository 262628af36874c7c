// Which hosts the Text-to-Speech clients reach without TLS, and the words
// used for a failed call.

#include "speech/TextToSpeechConnection.h"

#include <gtest/gtest.h>

namespace {

TEST(TextToSpeechConnectionTest, OnlyALoopbackHostWithAPortIsReachedWithoutTLS) {
    struct Case {
        const char* host;
        bool plain;
    };
    const Case cases[] = {
        {"127.0.0.1:50051", true},
        {"localhost:50051", true},
        {"LocalHost:8080", true},
        {"127.8.9.10:443", true},
        {"[::1]:50051", true},
        {"texttospeech.googleapis.com", false},
        {"texttospeech.googleapis.com:443", false},
        {"127.0.0.1", false},
        {"localhost", false},
        {"10.0.0.7:50051", false},
        {"[::2]:50051", false},
        {"localhost.example.com:50051", false},
        {"127.0.0.1.example.com:50051", false},
        {"user@127.0.0.1:50051", false},
        {"127.0.0.1@example.com:50051", false},
        {"127.0.0.1:50051/path", false},
        {"127.0.0.1:50051?q", false},
        {"127.0.0.1:50051#f", false},
        {"127.0.0.1:http", false},
        {"127.0.0.1:99999", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(TextToSpeechConnection::isPlainHost(QString::fromUtf8(c.host)), c.plain);
    }
}

TEST(TextToSpeechConnectionTest, AFailureIsDescribedByItsMessageElseByItsCode) {
    struct Case {
        grpc::Status status;
        QString description;
    };
    // A message in the status is used as it is. With an empty message the code's name takes its
    // place, and a code without a name is shown by its number.
    const Case cases[] = {
        {{grpc::StatusCode::UNAVAILABLE, "failed to connect to all addresses"},
         QStringLiteral("failed to connect to all addresses")},
        {{grpc::StatusCode::PERMISSION_DENIED, ""},
         QStringLiteral("gRPC status PERMISSION_DENIED")},
        // A status from the wire that no name stands for (within the enum's range).
        {{static_cast<grpc::StatusCode>(20), ""}, QStringLiteral("gRPC status 20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        EXPECT_EQ(TextToSpeechConnection::describe(c.status), c.description);
    }
}

} // namespace
