#pragma once

// IntentRequestServer: the extension's side of the system's intent protocol,
// as JSON lines. One request per line on the input, exactly one JSON line per
// request on the output, in request order:
//   {"method": "resolveUserMessage", "userMessage": TEXT or null}
//     -> {"resolution": "success", "value": TEXT} or {"resolution": "needsValue"}
//   {"method": "handle", "userMessage": TEXT or null}
//     -> {"code": N, "responseMessage": TEXT or null, "userActivity": null or
//         {"activityType": TYPE, "userInfo": {"conversationData": BASE64}}}
//   anything else -> {"error": TEXT}, and serving goes on.
// "handle" requests are served one at a time, in their order (the handler's
// conversation is shared); every other request is answered as soon as it is
// read, also while a "handle" waits for the backend. When the input ends and
// the last answer is written, finished() is emitted.

#include "platform/InputLines.h"
#include "shared/ChatWithAIIntentHandling.h"

#include <QByteArray>
#include <QObject>
#include <QQueue>

#include <cstdio>

class IntentRequestServer : public QObject {
    Q_OBJECT

public:
    // Reads from the file descriptor input and writes to output.
    IntentRequestServer(ChatWithAIIntentHandling& handler, int input, std::FILE* output,
                        QObject* parent = nullptr);

signals:
    void finished();

private:
    // Queues a "handle" request; answers any other at once.
    void take(const QByteArray& line);
    void serveNext();
    void write(const QByteArray& answer);

    ChatWithAIIntentHandling& m_handler;
    std::FILE* m_output;
    InputLines m_input;
    QQueue<ChatWithAIIntent> m_handleRequests;
    bool m_serving = false;
    bool m_inputEnded = false;
};
