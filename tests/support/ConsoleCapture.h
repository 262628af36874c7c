#pragma once

// Captures the log lines of a test: while an instance lives, the lines of the
// corvana categories (see platform/Logging.h) go to a temporary file whose
// lines the test can read.

#include "platform/Logging.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>

class ConsoleCapture {
public:
    ConsoleCapture() {
        m_file.open();
        m_stream = std::fopen(QFile::encodeName(m_file.fileName()).constData(), "a");
        m_previous = Logging::setStream(m_stream);
    }
    ~ConsoleCapture() {
        Logging::setStream(m_previous);
        std::fclose(m_stream);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList lines() const {
        QFile file(m_file.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    qsizetype count(const QString& line) const { return lines().count(line); }

private:
    QTemporaryFile m_file;
    std::FILE* m_stream = nullptr;
    std::FILE* m_previous = nullptr;
};
