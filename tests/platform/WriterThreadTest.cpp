/*
 * Submits jobs to a writer and checks which of them run and what flush returns. A job held on two
 * promises keeps the writer busy, so jobs submitted meanwhile have to wait until the test releases
 * it.
 */
#include "platform/WriterThread.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {
// A job that waits for the test to let it finish, so that later jobs queue up behind it.
struct HeldJob {
    std::promise<void> started;
    std::promise<void> release;
};
} // namespace

TEST(WriterThreadTest, ANewerJobReplacesTheWaitingOneAndFlushWaitsForTheLast) {
    WriterThread writer;
    std::vector<std::string> ran;
    HeldJob held;
    writer.submit([&] {
        held.started.set_value();
        held.release.get_future().wait();
        ran.emplace_back("first");
        return true;
    });
    // Without this wait the first job could still be waiting when the next is submitted, and be
    // replaced itself.
    held.started.get_future().wait();
    writer.submit([&] {
        ran.emplace_back("replaced");
        return true;
    });
    writer.submit([&] {
        ran.emplace_back("newest");
        return false;
    });
    held.release.set_value();

    // False is the result of "newest", the last job; "first" returned true.
    EXPECT_FALSE(writer.flush());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "newest"}));

    writer.submit([&] {
        ran.emplace_back("after");
        return true;
    });
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(ran.back(), "after");
}

TEST(WriterThreadTest, DestructionRunsTheWaitingJob) {
    bool ran = false;
    HeldJob held;
    {
        // The inner scope destroys the writer before ran is read; ran and held outlive it.
        WriterThread writer;
        writer.submit([&] {
            held.started.set_value();
            held.release.get_future().wait();
            return true;
        });
        held.started.get_future().wait();
        writer.submit([&] {
            ran = true;
            return true;
        });
        held.release.set_value();
    }
    EXPECT_TRUE(ran);
}

TEST(WriterThreadTest, FlushWithNothingSubmittedReturnsAtOnce) {
    WriterThread writer;
    EXPECT_TRUE(writer.flush());
}
