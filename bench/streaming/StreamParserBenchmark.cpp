// Parsing the chat answer stream, beside a naive parser measured in the same
// run. The naive parser does what a direct reading of the stream format
// suggests: it appends each chunk to a text buffer, searches that buffer from
// its start for the separator and copies the rest of the buffer forward after
// each event. Two cases:
//   - a 2 MB answer in small text events, received in 16-byte chunks;
//   - a single 1 MiB event received in 1-byte chunks (the naive parser is
//     quadratic here, so it runs on smaller events and the sizes are shown).
// Then the whole pipeline of the 2 MB case: parsing on the parsing thread and
// the text calls on the main thread, with a receiver that keeps the latest
// text as the chat screen does; printed are the main thread's time inside the
// calls and its CPU time in all.
//
//   build-bench/bin/stream_parser_benchmark [runs]

#include "clients/StreamEventParser.h"
#include "clients/StreamParsingQueue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

QByteArray textEvent(const QByteArray& piece) {
    return R"(data: {"choices":[{"delta":{"content":")" + piece + R"("}}]})" + "\n\n";
}

// About answerBytes of answer text in pieces of a few words, then "[DONE]".
QByteArray answerStream(qsizetype answerBytes) {
    const QByteArray pieces[] = {" the", " answer", " is", " **bold**", " naïve",
                                 " 🌍",   " and",    "\\n", " formula",  " with"};
    QByteArray stream;
    qsizetype answer = 0;
    for (qsizetype i = 0; answer < answerBytes; ++i) {
        const QByteArray& piece = pieces[i % std::size(pieces)];
        stream += textEvent(piece);
        answer += piece.size();
    }
    return stream + "data: [DONE]\n\n";
}

// One event carrying about eventBytes of answer text.
QByteArray singleEventStream(qsizetype eventBytes) {
    return textEvent(QByteArray(eventBytes - 60, 'x')) + "data: [DONE]\n\n";
}

std::vector<QByteArray> cut(const QByteArray& stream, qsizetype chunkSize) {
    std::vector<QByteArray> chunks;
    for (qsizetype at = 0; at < stream.size(); at += chunkSize)
        chunks.push_back(stream.mid(at, chunkSize));
    return chunks;
}

// The naive parser; returns the answer.
QString naiveParse(const std::vector<QByteArray>& chunks) {
    QStringDecoder decoder(QStringDecoder::Utf8); // keeps characters cut by a chunk
    QString buffer;
    QString answer;
    for (const QByteArray& chunk : chunks) {
        buffer += decoder.decode(chunk);
        qsizetype separator = 0;
        while ((separator = buffer.indexOf(QLatin1String("\n\n"))) >= 0) {
            const QString event = buffer.left(separator).trimmed();
            buffer.remove(0, separator + 2);
            if (!event.startsWith(QLatin1String("data: ")))
                continue;
            const QJsonObject object = QJsonDocument::fromJson(event.mid(6).toUtf8()).object();
            answer += object.value(QLatin1String("choices"))
                          .toArray()
                          .first()
                          .toObject()
                          .value(QLatin1String("delta"))
                          .toObject()
                          .value(QLatin1String("content"))
                          .toString();
        }
    }
    return answer;
}

QString parse(const std::vector<QByteArray>& chunks) {
    StreamEventParser parser;
    for (const QByteArray& chunk : chunks)
        parser.feed(chunk);
    return parser.accumulatedText();
}

// The best of runs, in milliseconds; checks that the answer is the expected one.
double best(int runs, const std::function<QString()>& work, const QString& expected) {
    double fastest = 0;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const QString answer = work();
        const double elapsed = millisecondsSince(start);
        if (answer != expected) {
            std::fprintf(stderr, "wrong answer (%lld characters)\n",
                         static_cast<long long>(answer.size()));
            std::exit(1);
        }
        fastest = run == 0 ? elapsed : std::min(fastest, elapsed);
    }
    return fastest;
}

void compare(const char* name, const QByteArray& stream, qsizetype chunkSize, int runs,
             bool withNaive) {
    const std::vector<QByteArray> chunks = cut(stream, chunkSize);
    const QString expected = parse({stream});
    const double ours = best(
        runs, [&] { return parse(chunks); }, expected);
    const double megabytes = static_cast<double>(stream.size()) / (1024.0 * 1024.0);
    std::printf("%-34s %9.1f ms %8.1f MiB/s", name, ours, megabytes / (ours / 1e3));
    if (withNaive) {
        const double naive = best(
            1, [&] { return naiveParse(chunks); }, expected);
        std::printf("   naive %10.1f ms %8.1f MiB/s  (x%.0f)", naive, megabytes / (naive / 1e3),
                    naive / ours);
    }
    std::printf("\n");
}

// The 2 MB case through the parsing thread, driven as the client drives it.
void pipeline(const QByteArray& stream, qsizetype chunkSize) {
    const std::vector<QByteArray> chunks = cut(stream, chunkSize);
    QString kept; // the receiver keeps the latest text, as the chat screen does
    qsizetype textCalls = 0;
    double inCalls = 0;
    bool ended = false;
    const auto timed = [&inCalls](const std::function<void()>& call) {
        const Clock::time_point start = Clock::now();
        call();
        inCalls += millisecondsSince(start);
    };
    StreamParsingQueue queue(StreamParsingQueue::Receiver{
        [&](const QString& text) {
            timed([&] {
                kept = text;
                ++textCalls;
            });
        },
        [](const QString&) {},
        [&](const QString& text, const std::optional<QString>&) {
            timed([&] { kept = text; });
            ended = true;
        },
        [&](const StreamingError&) { ended = true; },
    });
    const double cpuStart = threadCpuMilliseconds();
    const Clock::time_point start = Clock::now();
    for (const QByteArray& chunk : chunks)
        queue.append(chunk);
    queue.finish();
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    std::printf("pipeline, %lld chunks: %.1f ms in all; main thread: %lld text calls, %.1f ms in "
                "calls, %.1f ms CPU (posting the chunks included)\n",
                static_cast<long long>(chunks.size()), millisecondsSince(start),
                static_cast<long long>(textCalls), inCalls, threadCpuMilliseconds() - cpuStart);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::printf("best of %d runs (naive: one run)\n", runs);
    const QByteArray answer = answerStream(2 * 1000 * 1000);
    compare("2 MB answer, 16-byte chunks", answer, 16, runs, true);
    for (const qsizetype size : {32 * 1024, 64 * 1024, 128 * 1024}) {
        const QByteArray name = QByteArray::number(size / 1024) + " KiB event, 1-byte chunks";
        compare(name.constData(), singleEventStream(size), 1, runs, true);
    }
    compare("1 MiB event, 1-byte chunks", singleEventStream(1024 * 1024), 1, runs, false);
    std::printf("(naive not run on the 1 MiB event: quadratic, about 64x the 128 KiB time)\n");
    pipeline(answer, 16);
    return 0;
}
