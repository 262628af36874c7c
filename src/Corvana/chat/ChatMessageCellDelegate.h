#pragma once

// What the message cells ask of the chat screen that shows them. The cells keep
// no chat data of their own: every action that changes data or opens another
// screen goes through this interface. A cell holds its delegate weakly, as a
// QPointer to the QObject that implements it.

#include <QObject>
#include <QString>

class QWidget;

class ChatMessageCellDelegate {
public:
    virtual ~ChatMessageCellDelegate() = default;

    // Puts text on the clipboard and confirms it with the "Copied" feedback.
    virtual void copyText(const QString& text) = 0;
    // Confirms a copy the cell made itself (a picture).
    virtual void showCopiedFeedback() = 0;
    // Shares text, anchored on the given widget.
    virtual void shareText(const QString& text, QWidget* anchor) = 0;
    // Stars (or un-stars) the answer shown in the given row.
    virtual void setFavorite(int row, bool isFavorite) = 0;
    virtual void readAloud(const QString& text) = 0;
    virtual void zoom(const QString& requestText, const QString& responseText) = 0;
    // Sends a follow-up question built by the answer cell's more-menu.
    virtual void sendFollowUp(const QString& text) = 0;
};

#define ChatMessageCellDelegate_iid "com.corvana.ChatMessageCellDelegate"
Q_DECLARE_INTERFACE(ChatMessageCellDelegate, ChatMessageCellDelegate_iid)
