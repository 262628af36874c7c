#pragma once

// InputLines: a file descriptor (a process's standard input, say) read as
// lines, on the event loop and without blocking it. Each line is handed on
// without its line feed, in order; when the input ends, a last line without a
// line feed is handed on too, and then ended() is emitted once.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

class InputLines : public QObject {
    Q_OBJECT

public:
    explicit InputLines(int fileDescriptor, QObject* parent = nullptr);

signals:
    void lineRead(const QByteArray& line);
    void ended();

private:
    void readAvailable();

    int m_fileDescriptor;
    QSocketNotifier m_notifier;
    QByteArray m_pending; // input not yet ended by a line feed
};
