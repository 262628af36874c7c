#pragma once

// AnswerCard: corvana-intent-ui as a child process, the window that shows the
// answer. Each show() writes one card line
//   {"parameters": ["userMessage"], "interaction": {"intent": {"userMessage": Q},
//    "response": RESPONSE}, "placement": {"x": X, "y": Y, "width": W}}
// and the process answers it with the size the card took
// ({"success": true, "parameters": [...], "size": {"width": W, "height": H}})
// or {"error": TEXT}. The process is started on the first card and keeps
// showing the latest one until close().

#include "shared/ChatWithAIIntentResponse.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>

#include <optional>

class AnswerCard : public QObject {
    Q_OBJECT

public:
    explicit AnswerCard(QString program, QObject* parent = nullptr);
    ~AnswerCard() override;

    // Shows the card for the question and its response, its top left corner
    // at topLeft (global) and width wide. shown or failed follows, once for
    // each call.
    void show(const QString& question, const ChatWithAIIntentResponse& response, QPoint topLeft,
              int width);
    // Closes the card: ends the process's input and gives it a moment to exit.
    void close();

signals:
    void shown(QSize size);
    // reason: one line, for the console.
    void failed(const QString& reason);

private:
    void readAnswers();

    QString m_program;
    QProcess m_process;
    QByteArray m_pending; // output not yet ended by a line feed
    int m_waiting = 0;    // cards not yet answered
};
