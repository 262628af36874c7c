// corvana-backend-load: opens many slow event streams on loopback at once
// and reports how many were held, completed and failed, the peer's peak
// memory (read from /proc) and the time to first byte. It stops by itself
// after the given number of streams and seconds.
//
// corvana-backend-load --port P --streams N --seconds S [--ramp-per-second R]
//     [--pid PEER_PID] [--get PATH | --chat ACCESS_TOKEN TOKEN_FACTOR]

#include "shared/RequestTokenFormula.h"

#include <boost/asio.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {
// The run's settings, filled by parse and only read afterwards; an option that is not given keeps
// the default here.
struct Options {
    unsigned short port = 8787;
    int streams = 1000;
    int seconds = 60;
    int rampPerSecond = 1000;
    // 0 turns off the memory readings and the memory line of the report.
    long pid = 0;
    std::string getPath;     // plain GET of a static stream
    std::string accessToken; // chat streams
    std::int64_t factor = 1; // the request-token factor of the peer
};

// Shared by reference between run and every stream. No lock is needed: one thread drives the
// io_context, so coroutines switch only at a co_await.
struct Totals {
    int open = 0;
    // Streams that answered with status 200 and have not ended; open also counts those still
    // connecting or waiting for a first byte.
    int held = 0;
    int peakHeld = 0;
    int completed = 0;
    int errors = 0;
    int cutAtDeadline = 0;
    bool stopping = false;
    std::vector<double> firstByteMilliseconds;
    // A second owner of each socket, so that run can close it while its stream is suspended in a
    // read.
    std::vector<std::shared_ptr<tcp::socket>> sockets;
    long baselineKilobytes = 0;
    long peakKilobytes = 0;
    long kilobytesAtPeakHeld = 0;
};

// Gives 0 when the status file cannot be opened or has no VmRSS line.
long residentKilobytes(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // std::stol skips the blanks after the label and stops at the unit: "VmRSS:   2048 kB"
        // gives 2048.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// The token of the current minute by this machine's clock, which the peer
// shares: only the factor of the peer's constants counts.
std::int64_t tokenNow(const Options& options) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // When the formula has no value for this second, 0 is sent as the token.
    return RequestTokenFormula{.tokenFactor = options.factor}.tokenAt(now).value_or(0);
}

std::string request(const Options& options) {
    // A path from --get takes precedence over the chat settings.
    if (!options.getPath.empty())
        return "GET " + options.getPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string body =
        "{\"model\":\"gpt-5.2\",\"token\":" + std::to_string(tokenNow(options)) +
        ",\"apitoken\":\"" + options.accessToken +
        "\",\"input\":[{\"role\":\"user\",\"content\":\"Hello\"}]}";
    return "POST /api52_stream.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Follows one connection to its end and adds it to exactly one of completed, cutAtDeadline and
// errors. Both references must outlive the coroutine; main keeps the objects until context.run()
// has returned.
net::awaitable<void> stream(const Options& options, Totals& totals) {
    auto socket = std::make_shared<tcp::socket>(co_await net::this_coro::executor);
    totals.sockets.push_back(socket);
    ++totals.open;
    const auto started = Clock::now();
    bool held = false;    // the first bytes arrived
    bool counted = false; // an answering stream, counted in totals.held
    bool done = false;
    boost::system::error_code error;
    // Stores a failure in error instead of throwing, so that every failed operation, and the
    // peer's close too, still reaches the counting after the loop.
    auto checked = net::redirect_error(net::use_awaitable, error);
    co_await socket->async_connect({net::ip::make_address("127.0.0.1"), options.port}, checked);
    // The temporary request string lives until the whole co_await expression ends, so the buffer
    // stays valid during the write.
    if (!error)
        co_await net::async_write(*socket, net::buffer(request(options)), checked);
    std::string window; // the last bytes received, to find "[DONE]" across reads
    std::array<char, 4096> piece{};
    while (!error) {
        const std::size_t received = co_await socket->async_read_some(net::buffer(piece), checked);
        if (error)
            break;
        window.append(piece.data(), received);
        // Runs for the first read only; the time it records includes connecting and sending the
        // request.
        if (!held) {
            held = true;
            totals.firstByteMilliseconds.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - started).count());
            if (window.rfind("HTTP/1.1 200", 0) != 0)
                break;
            // A different status has left the loop before this, so the decrement below skips
            // streams that were never added to held.
            counted = true;
            totals.peakHeld = std::max(totals.peakHeld, ++totals.held);
        }
        // The marker does not end the loop: the stream stays held until the peer closes the
        // connection or a read fails.
        done = done || window.find("data: [DONE]") != std::string::npos;
        // The marker has 12 characters and may arrive split, as "data: [D" and then "ONE]"; the 64
        // bytes kept let the next search see it whole.
        if (window.size() > 64)
            window.erase(0, window.size() - 64);
    }
    if (counted)
        --totals.held;
    --totals.open;
    // Tested first, so that a finished answer whose connection was still open at the deadline
    // counts as completed, not as cut.
    if (done)
        ++totals.completed;
    else if (totals.stopping)
        ++totals.cutAtDeadline;
    else
        ++totals.errors;
}

net::awaitable<void> run(const Options& options, Totals& totals) {
    const auto executor = co_await net::this_coro::executor;
    net::steady_timer timer(executor);
    const auto deadline = Clock::now() + std::chrono::seconds(options.seconds);
    // 1000 streams per second gives 1000 microseconds between starts; std::max prevents a division
    // by zero.
    const auto spacing = std::chrono::microseconds(1'000'000 / std::max(1, options.rampPerSecond));
    for (int i = 0; i < options.streams && Clock::now() < deadline; ++i) {
        net::co_spawn(executor, stream(options, totals), net::detached);
        timer.expires_after(spacing);
        co_await timer.async_wait(net::use_awaitable);
    }
    // Sample the peer's memory until every stream ended or time is up.
    while (totals.open > 0 && Clock::now() < deadline) {
        if (options.pid) {
            const long kilobytes = residentKilobytes(options.pid);
            totals.peakKilobytes = std::max(totals.peakKilobytes, kilobytes);
            // Only samples taken while the held count equals its peak qualify, because main
            // divides this figure by peakHeld.
            if (totals.held == totals.peakHeld)
                totals.kilobytesAtPeakHeld = std::max(totals.kilobytesAtPeakHeld, kilobytes);
        }
        // The wait also hands the only thread back to the streams.
        timer.expires_after(std::chrono::milliseconds(100));
        co_await timer.async_wait(net::use_awaitable);
    }
    // Must come before the closing: each pending read then fails, and its stream looks at this
    // flag to tell a cut from an error. Once all streams have ended, context.run() returns.
    totals.stopping = true;
    for (const auto& socket : totals.sockets) {
        boost::system::error_code ignored;
        socket->close(ignored);
    }
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Consumes the following argument by advancing i. A missing one gives an empty string,
        // which makes the number conversions throw; main catches that.
        const auto next = [&]() -> std::string {
            return i + 1 < argc ? argv[++i] : "";
        };
        if (name == "--port")
            options.port = static_cast<unsigned short>(std::stoi(next()));
        else if (name == "--streams")
            options.streams = std::stoi(next());
        else if (name == "--seconds")
            options.seconds = std::stoi(next());
        else if (name == "--ramp-per-second")
            options.rampPerSecond = std::stoi(next());
        else if (name == "--pid")
            options.pid = std::stol(next());
        else if (name == "--get")
            options.getPath = next();
        else if (name == "--chat") {
            options.accessToken = next();
            options.factor = std::stoll(next());
        } else
            return false;
    }
    return options.streams > 0 && options.seconds > 0;
}
} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        if (!parse(argc, argv, options)) {
            std::fprintf(stderr, "usage: see the comment at the top of LoadClient.cpp\n");
            return 2;
        }
    } catch (const std::exception&) {
        std::fprintf(stderr, "unusable number in the arguments\n");
        return 2;
    }
    Totals totals;
    // Read before any connection exists, so that the growth per stream can be taken against it.
    if (options.pid)
        totals.baselineKilobytes = residentKilobytes(options.pid);
    net::io_context context(1);
    net::co_spawn(context, run(options, totals), net::detached);
    context.run();

    // With a baseline of 20000 KB, 52000 KB at the peak and 1000 streams held, this gives 32 KB.
    const double perStream =
        totals.peakHeld > 0
            ? static_cast<double>(totals.kilobytesAtPeakHeld - totals.baselineKilobytes) /
                  totals.peakHeld
            : 0;
    std::printf("streams opened %d, held at once %d, completed %d, errors %d, cut at deadline %d\n",
                options.streams, totals.peakHeld, totals.completed, totals.errors,
                totals.cutAtDeadline);
    if (options.pid)
        std::printf("peer memory: baseline %.1f MB, peak %.1f MB, %.1f KB per held stream\n",
                    totals.baselineKilobytes / 1024.0, totals.peakKilobytes / 1024.0, perStream);
    std::printf("time to first byte: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                percentile(totals.firstByteMilliseconds, 0.5),
                percentile(totals.firstByteMilliseconds, 0.99),
                percentile(totals.firstByteMilliseconds, 1.0));
    // Streams cut at the deadline do not fail the run; bad arguments have already returned 2.
    return totals.errors == 0 ? 0 : 1;
}
