#pragma once

// What the message cells ask of the chat screen that shows them. The cells keep
// no chat data of their own and decide nothing: every button press is handed
// to the chat screen through this interface, which counts it and acts on it.
// A cell holds its delegate weakly, as a QPointer to the QObject that
// implements it.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;

class ChatMessageCellDelegate {
public:
    virtual ~ChatMessageCellDelegate() = default;

    // A question's copy and share buttons; shares are anchored on the given widget.
    virtual void copyQuestion(const QString& messageText) = 0;
    virtual void shareQuestion(const QString& messageText, QWidget* anchor) = 0;
    // The Retry button of a question left without an answer, with the cell's row.
    virtual void retryQuestion(std::optional<int> row) = 0;
    // A question's Edit button, with the cell's row.
    virtual void editQuestion(std::optional<int> row) = 0;

    // An answer's buttons. The star carries its new state and the row of the
    // cell, when the cell has one.
    virtual void starAnswer(std::optional<int> row, bool isFavorite) = 0;
    virtual void copyAnswer(const QString& responseText, const QList<QByteArray>& pictures) = 0;
    // The speak button reads the answer of the cell's row aloud; while that
    // answer is heard, the same button stops it.
    virtual void readAloud(const QString& responseText, std::optional<int> row) = 0;
    virtual void stopReadingAloud() = 0;
    virtual void zoom(const QString& requestText, const QString& responseText) = 0;
    virtual void shareAnswer(const QString& responseText, const QList<QByteArray>& pictures,
                             QWidget* anchor) = 0;
    // The Regenerate button, which only the chat's last answer shows.
    virtual void regenerateAnswer(std::optional<int> row) = 0;
    // A follow-up question built by the answer's more-menu.
    virtual void sendFollowUp(const QString& text) = 0;
};

#define ChatMessageCellDelegate_iid "com.corvana.ChatMessageCellDelegate"
Q_DECLARE_INTERFACE(ChatMessageCellDelegate, ChatMessageCellDelegate_iid)
