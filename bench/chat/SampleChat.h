#pragma once

// What the chat benchmarks share: sample questions and answers of mixed
// markup (headings, bold text, links, formulas, rules), small pictures that
// differ from one another, and the clock and memory readings.

#include <QByteArray>
#include <QSize>
#include <QString>

#include <chrono>

namespace SampleChat {

using Clock = std::chrono::steady_clock;

// A JPEG gradient picture whose colours follow `seed`.
QByteArray jpeg(int seed, QSize size);
// A user question of 1 to 3 lines.
QString question(int index);
// A finished answer of 1 to 60 lines; the kinds of markup take turns.
QString answer(int index);
// VmRSS of this process, in bytes.
qint64 residentBytes();
double megabytes(qint64 bytes);
double millisecondsSince(Clock::time_point start);

} // namespace SampleChat
