// The result type of fallible operations.

#include "platform/Result.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Both returns convert implicitly: a Failure becomes a failed result, a plain int a successful
// one.
Result<int> parsed(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    // toInt also gives 0 for text it cannot read, so only the flag tells "x" from "0".
    if (!ok)
        return Failure{QStringLiteral("\"%1\" is not a number").arg(text)};
    return number;
}

TEST(ResultTest, CarriesTheValueOrTheReason) {
    const Result<int> number = parsed(QStringLiteral("42"));
    ASSERT_TRUE(number);
    EXPECT_EQ(*number, 42);
    EXPECT_TRUE(number.error().isEmpty());

    const Result<int> failed = parsed(QStringLiteral("x"));
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), QStringLiteral("\"x\" is not a number"));
    // Reading the value of a failure throws instead of giving a default; the cast only discards
    // the unused result.
    EXPECT_THROW(static_cast<void>(*failed), std::bad_variant_access);
}

// Success is not judged by an empty reason, so callers must ask ok() and not error().
TEST(ResultTest, AFailureWithoutAReasonIsStillAFailure) {
    EXPECT_FALSE(Result<void>(Failure{}).ok());
    EXPECT_FALSE(Result<QString>(Failure{}).ok());
    EXPECT_TRUE(Result<void>().ok());
    // A value that looks empty is still a value.
    EXPECT_TRUE(Result<QString>(QString()).ok());
}

TEST(ResultTest, HoldsAndHandsOverValuesThatCanOnlyMove) {
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(7);
    ASSERT_TRUE(owned);
    // Moving from the dereferenced result passes the ownership on without a copy.
    const std::unique_ptr<int> taken = std::move(*owned);
    EXPECT_EQ(*taken, 7);
}
} // namespace
