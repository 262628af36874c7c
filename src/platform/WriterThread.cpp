#include "platform/WriterThread.h"

void WriterThread::submit(Job job) {
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(job);
        if (!m_thread.joinable())
            m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
    }
    m_jobWaiting.notify_one();
}

bool WriterThread::flush() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_pending && !m_running; });
    return m_lastSucceeded;
}

void WriterThread::run(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    while (true) {
        // A stop request still lets the waiting job run: it is the newest state.
        m_jobWaiting.wait(lock, stop, [this] { return m_pending.has_value(); });
        if (!m_pending)
            return;
        Job job = std::move(*m_pending);
        m_pending.reset();
        m_running = true;
        lock.unlock();
        const bool succeeded = job();
        // The snapshot goes with the job, outside the lock.
        job = nullptr;
        lock.lock();
        m_running = false;
        m_lastSucceeded = succeeded;
        m_idle.notify_all();
    }
}
