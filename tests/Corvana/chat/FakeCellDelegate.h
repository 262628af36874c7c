/*
 * Turns the calls a message cell makes on its delegate into text lines, so that a test can compare
 * a whole sequence of taps with a list of strings. Each override formats its arguments and passes
 * them to one private helper, which appends the finished line to a public list; a missing row
 * becomes "none" and pictures are reduced to their count. Share calls also store the widget they
 * were given as anchor. Nothing is sent back to the cell, and the list grows until the test clears
 * it.
 */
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
    void copyQuestion(const QString& text) override {
        record(QStringLiteral("copyQuestion"), text);
    }
    // The anchor is not part of the line; a test reads it from lastAnchor.
    void shareQuestion(const QString& text, QWidget* anchor) override {
        lastAnchor = anchor;
        record(QStringLiteral("shareQuestion"), text);
    }
    void retryQuestion(std::optional<int> row) override {
        record(QStringLiteral("retryQuestion"),
               row ? QString::number(*row) : QStringLiteral("none"));
    }
    void editQuestion(std::optional<int> row) override {
        record(QStringLiteral("editQuestion"),
               row ? QString::number(*row) : QStringLiteral("none"));
    }
    void regenerateAnswer(std::optional<int> row) override {
        record(QStringLiteral("regenerateAnswer"),
               row ? QString::number(*row) : QStringLiteral("none"));
    }
    void starAnswer(std::optional<int> row, bool isFavorite) override {
        record(QStringLiteral("starAnswer"), row ? QString::number(*row) : QStringLiteral("none"),
               isFavorite ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void copyAnswer(const QString& text, const QList<QByteArray>& pictures) override {
        record(QStringLiteral("copyAnswer"), text, pictureCount(pictures));
    }
    void readAloud(const QString& text, std::optional<int> row) override {
        record(QStringLiteral("readAloud"), text,
               row ? QString::number(*row) : QStringLiteral("none"));
    }
    void stopReadingAloud() override { record(QStringLiteral("stopReadingAloud")); }
    void zoom(const QString& requestText, const QString& responseText) override {
        record(QStringLiteral("zoom"), requestText, responseText);
    }
    void shareAnswer(const QString& text, const QList<QByteArray>& pictures,
                     QWidget* anchor) override {
        lastAnchor = anchor;
        record(QStringLiteral("shareAnswer"), text, pictureCount(pictures));
    }
    void sendFollowUp(const QString& text) override {
        record(QStringLiteral("sendFollowUp"), text);
    }

    // "name(argument|argument)" per call, in order.
    QStringList calls;
    // The anchor of the latest share call; turns null if that widget is deleted.
    QPointer<QWidget> lastAnchor;

private:
    static QString pictureCount(const QList<QByteArray>& pictures) {
        return QString::number(pictures.size()) + QStringLiteral(" pictures");
    }
    // An empty second argument is left out together with its bar: zoom with "Q" and "" gives
    // "zoom(Q)", and a call without arguments gives "stopReadingAloud()".
    void record(const QString& name, const QString& first = {}, const QString& second = {}) {
        QString call = name + u'(' + first;
        if (!second.isEmpty())
            call += u'|' + second;
        calls.append(call + u')');
    }
};
