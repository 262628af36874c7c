// corvana-backend-load: opens many slow event streams on loopback at once
// and reports how many were held, completed and failed, the peer's peak
// memory (read from /proc; the processes of several --pid summed, a proxy in
// front of them on its own) and the time to first byte. It stops by itself
// after the given number of streams and seconds. With --results it also
// appends these figures as one tab-separated line under the given label.
//
// corvana-backend-load --port P --streams N --seconds S [--ramp-per-second R]
//     [--pid PEER_PID]... [--proxy-pid PID] [--label NAME --results FILE]
//     [--get PATH | --chat ACCESS_TOKEN TOKEN_FACTOR]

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
struct Options {
    unsigned short port = 8787;
    int streams = 1000;
    int seconds = 60;
    int rampPerSecond = 1000;
    std::vector<long> pids; // the peer's processes
    long proxyPid = 0;
    std::string label;
    std::string resultsPath;
    std::string getPath;     // plain GET of a static stream
    std::string accessToken; // chat streams
    std::int64_t factor = 1; // the request-token factor of the peer
};

// The resident memory of a group of processes, sampled while streams run.
struct Memory {
    long baselineKilobytes = 0;
    long peakKilobytes = 0;
    long kilobytesAtPeakHeld = 0;

    double kilobytesPerStream(int held) const {
        return held > 0 ? static_cast<double>(kilobytesAtPeakHeld - baselineKilobytes) / held : 0;
    }
};

struct Totals {
    int open = 0;
    int held = 0;
    int peakHeld = 0;
    int completed = 0;
    int errors = 0;
    int cutAtDeadline = 0;
    bool stopping = false;
    std::vector<double> firstByteMilliseconds;
    std::vector<std::shared_ptr<tcp::socket>> sockets;
    Memory peer;
    Memory proxy;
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

long residentKilobytes(const std::vector<long>& pids) {
    long sum = 0;
    for (const long pid : pids)
        sum += residentKilobytes(pid);
    return sum;
}

void sample(Memory& memory, long kilobytes, bool atPeakHeld) {
    memory.peakKilobytes = std::max(memory.peakKilobytes, kilobytes);
    if (atPeakHeld)
        memory.kilobytesAtPeakHeld = std::max(memory.kilobytesAtPeakHeld, kilobytes);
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
    const auto spacing = std::chrono::microseconds(1'000'000 / std::max(1, options.rampPerSecond));
    for (int i = 0; i < options.streams && Clock::now() < deadline; ++i) {
        net::co_spawn(executor, stream(options, totals), net::detached);
        timer.expires_after(spacing);
        co_await timer.async_wait(net::use_awaitable);
    }
    // Sample the peer's memory until every stream ended or time is up.
    while (totals.open > 0 && Clock::now() < deadline) {
        const bool atPeakHeld = totals.held == totals.peakHeld;
        if (!options.pids.empty())
            sample(totals.peer, residentKilobytes(options.pids), atPeakHeld);
        if (options.proxyPid)
            sample(totals.proxy, residentKilobytes(options.proxyPid), atPeakHeld);
        timer.expires_after(std::chrono::milliseconds(100));
        co_await timer.async_wait(net::use_awaitable);
    }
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

void printMemory(const char* name, const Memory& memory, int held) {
    std::printf("%s memory: baseline %.1f MB, peak %.1f MB, %.1f KB per held stream\n", name,
                memory.baselineKilobytes / 1024.0, memory.peakKilobytes / 1024.0,
                memory.kilobytesPerStream(held));
}

void report(const Options& options, const Totals& totals) {
    const double p50 = percentile(totals.firstByteMilliseconds, 0.5);
    const double p99 = percentile(totals.firstByteMilliseconds, 0.99);
    const double max = percentile(totals.firstByteMilliseconds, 1.0);
    std::printf("streams opened %d, held at once %d, completed %d, errors %d, cut at deadline %d\n",
                options.streams, totals.peakHeld, totals.completed, totals.errors,
                totals.cutAtDeadline);
    if (!options.pids.empty())
        printMemory("peer", totals.peer, totals.peakHeld);
    if (options.proxyPid)
        printMemory("proxy", totals.proxy, totals.peakHeld);
    std::printf("time to first byte: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", p50, p99, max);
    if (options.resultsPath.empty())
        return;
    std::FILE* results = std::fopen(options.resultsPath.c_str(), "a");
    if (!results) {
        std::fprintf(stderr, "cannot append to %s\n", options.resultsPath.c_str());
        return;
    }
    // label, held, completed, errors, KB per stream (peer, proxy), first byte p50, p99 (ms)
    std::fprintf(
        results, "%s\t%d\t%d\t%d\t%.1f\t%.1f\t%.1f\t%.1f\n", options.label.c_str(), totals.peakHeld,
        totals.completed, totals.errors, totals.peer.kilobytesPerStream(totals.peakHeld),
        options.proxyPid ? totals.proxy.kilobytesPerStream(totals.peakHeld) : 0.0, p50, p99);
    std::fclose(results);
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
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
            options.pids.push_back(std::stol(next()));
        else if (name == "--proxy-pid")
            options.proxyPid = std::stol(next());
        else if (name == "--label")
            options.label = next();
        else if (name == "--results")
            options.resultsPath = next();
        else if (name == "--get")
            options.getPath = next();
        else if (name == "--chat") {
            options.accessToken = next();
            options.factor = std::stoll(next());
        } else
            return false;
    }
    return options.streams > 0 && options.seconds > 0 &&
           options.label.empty() == options.resultsPath.empty();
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
    totals.peer.baselineKilobytes = residentKilobytes(options.pids);
    if (options.proxyPid)
        totals.proxy.baselineKilobytes = residentKilobytes(options.proxyPid);
    net::io_context context(1);
    net::co_spawn(context, run(options, totals), net::detached);
    context.run();
    report(options, totals);
    return totals.errors == 0 ? 0 : 1;
}
