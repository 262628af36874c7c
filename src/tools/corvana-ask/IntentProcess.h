#pragma once

// IntentProcess: corvana-intent as a child process, asked one question at a
// time over its JSON lines ({"method": "handle", "userMessage": QUESTION}).
// The process is started on the first question and serves the later ones; if
// it fails it is started afresh for the next. Its console lines are dropped:
// they are the intent's own, not the asker's.

#include "shared/ChatWithAIIntentResponse.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class IntentProcess : public QObject {
    Q_OBJECT

public:
    IntentProcess(QString program, QStringList arguments, QObject* parent = nullptr);
    // Ends the input and gives the process a moment to finish by itself.
    ~IntentProcess() override;

    // Asks question; exactly one of answered or failed follows, never from
    // within this call. Only one question may be waiting at a time.
    void ask(const QString& question);

signals:
    void answered(const ChatWithAIIntentResponse& response);
    // reason: one line, for the console.
    void failed(const QString& reason);

private:
    void readAnswer();
    void processEnded();
    void fail(const QString& reason);

    QString m_program;
    QStringList m_arguments;
    QProcess m_process;
    QByteArray m_pending; // output not yet ended by a line feed
    bool m_waiting = false;
};
