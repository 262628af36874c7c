/*
 * Turns the bytes arriving on a descriptor into line signals: each notification does a single
 * read, appends it to the bytes left over from before, and cuts whole lines off the front.
 */
#include "platform/InputLines.h"

#include <unistd.h>

InputLines::InputLines(int fileDescriptor, QObject* parent)
    : QObject(parent)
    , m_fileDescriptor(fileDescriptor)
    , m_notifier(fileDescriptor, QSocketNotifier::Read) {
    connect(&m_notifier, &QSocketNotifier::activated, this, &InputLines::readAvailable);
}

void InputLines::readAvailable() {
    char buffer[65536];
    const ssize_t count = ::read(m_fileDescriptor, buffer, sizeof buffer);
    if (count <= 0) {
        // The end of the input, or an unreadable one.
        m_notifier.setEnabled(false);
        if (!m_pending.isEmpty())
            emit lineRead(std::exchange(m_pending, {}));
        emit ended();
        return;
    }
    m_pending.append(buffer, count);
    qsizetype end = 0;
    // With "ab\ncd" pending, "ab" is emitted and "cd" waits for the next read.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        emit lineRead(line);
    }
}
