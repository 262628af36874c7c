#pragma once

// Runs write jobs one at a time on a thread of its own, so that encoding and
// flushing a file to disk never hold up the caller. Only the newest state is
// worth writing: a job submitted while an earlier one is still waiting
// replaces it. A job owns everything it reads (an immutable snapshot), so it
// shares nothing with the caller but implicitly shared buffers.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class WriterThread {
public:
    // Writes, and tells whether the file now holds what the job was given.
    using Job = std::function<bool()>;

    // Destruction runs the job still waiting, then stops the thread.
    WriterThread() = default;
    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;

    void submit(Job job);
    // Waits until every submitted job has run or been replaced; true when the
    // last one that ran succeeded (or none ran).
    bool flush();

private:
    void run(const std::stop_token& stop);

    std::mutex m_mutex;
    std::condition_variable_any m_jobWaiting;
    std::condition_variable m_idle;
    std::optional<Job> m_pending;
    bool m_running = false;
    bool m_lastSucceeded = true;
    // Started by the first job; stopped and joined before the members above go.
    std::jthread m_thread;
};
