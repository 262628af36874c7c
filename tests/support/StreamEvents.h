#pragma once

// The events of the backend's answer stream, as the tests script them.

#include <QByteArray>

inline QByteArray textEvent(const QByteArray& piece) {
    return R"(data: {"choices":[{"delta":{"content":")" + piece + R"("}}]})" + "\n\n";
}

inline QByteArray imageEvent(const QByteArray& picture) {
    return R"(data: {"choices":[{"delta":{"generated_image":")" + picture + R"("}}]})" + "\n\n";
}

inline QByteArray responseIdEvent(const QByteArray& id) {
    return R"(data: {"response_id":")" + id + R"("})" + "\n\n";
}

inline const QByteArray doneEvent = "data: [DONE]\n\n";
