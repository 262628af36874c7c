#pragma once

// A chat screen stand-in for cell tests: records every call the message cells
// make through ChatMessageCellDelegate, one line per call.

#include "chat/ChatMessageCellDelegate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class FakeCellDelegate : public QObject, public ChatMessageCellDelegate {
    Q_OBJECT
    Q_INTERFACES(ChatMessageCellDelegate)

public:
    void copyText(const QString& text) override { record(QStringLiteral("copyText"), text); }
    void showCopiedFeedback() override { record(QStringLiteral("showCopiedFeedback")); }
    void shareText(const QString& text, QWidget* anchor) override {
        lastAnchor = anchor;
        record(QStringLiteral("shareText"), text);
    }
    void setFavorite(int row, bool isFavorite) override {
        record(QStringLiteral("setFavorite"), QString::number(row),
               isFavorite ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void readAloud(const QString& text) override { record(QStringLiteral("readAloud"), text); }
    void zoom(const QString& requestText, const QString& responseText) override {
        record(QStringLiteral("zoom"), requestText, responseText);
    }
    void sendFollowUp(const QString& text) override {
        record(QStringLiteral("sendFollowUp"), text);
    }

    // "name(argument|argument)" per call, in order.
    QStringList calls;
    QPointer<QWidget> lastAnchor;

private:
    void record(const QString& name, const QString& first = {}, const QString& second = {}) {
        QString call = name + u'(' + first;
        if (!second.isEmpty())
            call += u'|' + second;
        calls.append(call + u')');
    }
};
