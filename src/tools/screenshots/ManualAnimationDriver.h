#pragma once

// ManualAnimationDriver: a clock for every Qt animation of the process that
// moves only when told. Installed, it lets a picture catch fades and pulsing
// indicators in the same state however busy the machine is, without waiting.

#include <QAnimationDriver>

class ManualAnimationDriver : public QAnimationDriver {
public:
    using QAnimationDriver::QAnimationDriver;

    qint64 elapsed() const override { return m_elapsed; }

    // Moves the clock on by milliseconds and updates every running animation;
    // those that run no longer than that end.
    void advanceBy(qint64 milliseconds) {
        m_elapsed += milliseconds;
        advance();
    }

private:
    qint64 m_elapsed = 0;
};
