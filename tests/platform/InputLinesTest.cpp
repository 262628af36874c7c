// Reading a file descriptor as lines: lines split over reads, empty lines, and
// a last line without a line feed.

#include "platform/InputLines.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(InputLinesTest, HandsOnWholeLinesInOrderThenEnds) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    InputLines input(ends[0]);
    QList<QByteArray> lines;
    QList<qsizetype> linesAtEnd; // the number of lines read when ended() came
    QObject::connect(&input, &InputLines::lineRead,
                     [&](const QByteArray& line) { lines.append(line); });
    QObject::connect(&input, &InputLines::ended, [&] { linesAtEnd.append(lines.size()); });

    const auto send = [&](const QByteArray& piece) {
        return ::write(ends[1], piece.constData(), static_cast<size_t>(piece.size())) ==
               piece.size();
    };
    ASSERT_TRUE(send("first\nsec"));
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 1; }));
    ASSERT_TRUE(send("ond"));
    ASSERT_TRUE(drainEvents());
    ASSERT_TRUE(send("\n\nlast"));
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 3; }));
    EXPECT_EQ(lines, (QList<QByteArray>{"first", "second", ""}));
    ::close(ends[1]);

    ASSERT_TRUE(waitUntil([&] { return !linesAtEnd.isEmpty(); }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(lines, (QList<QByteArray>{"first", "second", "", "last"}));
    EXPECT_EQ(linesAtEnd, QList<qsizetype>{4});
    ::close(ends[0]);
}
