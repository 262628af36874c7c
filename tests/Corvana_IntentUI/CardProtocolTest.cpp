// The answer card's protocol: in process, where the card can be looked at
// after each line, and as the program corvana-intent-ui.

#include "Corvana_IntentUI/CardRequestServer.h"
#include "Corvana_IntentUI/IntentViewController.h"
#include "WaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// The JSON of a chat response. A default QJsonValue as the message is written as null, which the
// tests use for a response without text.
QJsonObject answer(int code, const QJsonValue& message) {
    return {{QStringLiteral("code"), code},
            {QStringLiteral("responseMessage"), message},
            {QStringLiteral("userActivity"), QJsonValue()}};
}

// Builds one request of the protocol: a JSON object on a line of its own. The values are not
// checked, so the tests can also build requests the server must refuse.
QByteArray cardLine(const QJsonValue& response, int x, int y, const QJsonValue& width,
                    const QJsonArray& parameters = {QStringLiteral("userMessage")}) {
    QJsonObject placement{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
    // An undefined width leaves the field out, which asks for the default width. Other values go
    // in as they are, even 0 or a string.
    if (!width.isUndefined())
        placement.insert(QStringLiteral("width"), width);
    const QJsonObject card{
        {QStringLiteral("parameters"), parameters},
        {QStringLiteral("interaction"),
         QJsonObject{{QStringLiteral("intent"),
                      QJsonObject{{QStringLiteral("userMessage"), QStringLiteral("Hello?")}}},
                     {QStringLiteral("response"), response}}},
        {QStringLiteral("placement"), placement},
    };
    // The compact form contains no line feeds, so the one added here is the only one and ends the
    // request.
    return QJsonDocument(card).toJson(QJsonDocument::Compact) + '\n';
}

// The complete reply to a card that was shown. Comparing whole objects also catches a field too
// many.
QJsonObject configured(const QJsonArray& parameters, int width, int height) {
    return {{QStringLiteral("success"), true},
            {QStringLiteral("parameters"), parameters},
            {QStringLiteral("size"),
             QJsonObject{{QStringLiteral("width"), width}, {QStringLiteral("height"), height}}}};
}

const QString longAnswer = QStringLiteral(
    "The Eiffel Tower was built for the world's fair of 1889 and was the tallest structure in "
    "the world for four decades; today it is the most visited monument that charges for entry.");

// The card with its server, fed through a pipe; the answers are read from a
// temporary file.
class CardServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server reads from the first descriptor and the test writes to the second.
        ASSERT_EQ(::pipe(m_pipe), 0);
        m_output = std::tmpfile();
        ASSERT_NE(m_output, nullptr);
        server = std::make_unique<CardRequestServer>(card, m_pipe[0], m_output);
    }

    void TearDown() override {
        // The server goes first, while the descriptor it reads from and the file it writes to are
        // still open.
        server.reset();
        ::close(m_pipe[0]);
        // A test that has called closeInput left -1 here, which keeps the same descriptor from
        // being closed twice.
        if (m_pipe[1] >= 0)
            ::close(m_pipe[1]);
        std::fclose(m_output);
    }

    // Checks that all bytes went into the pipe. A failed assertion leaves only this function; the
    // test itself goes on.
    void send(const QByteArray& bytes) {
        ASSERT_EQ(::write(m_pipe[1], bytes.constData(), static_cast<size_t>(bytes.size())),
                  bytes.size());
    }

    void closeInput() {
        ::close(m_pipe[1]);
        // With the only writing end closed, the server reads what is left in the pipe and then
        // meets the end of input.
        m_pipe[1] = -1;
    }

    // The next answer line, once written.
    QJsonObject nextAnswer() {
        // Stays an empty object if no further line arrives or the line is not a JSON object, so
        // the caller's expectations on its fields fail.
        QJsonObject next;
        waitUntil([&] {
            const QList<QByteArray> lines = written();
            if (lines.size() <= m_answersRead)
                return false;
            // The count of answers read is also the index of the next one: after two answers it is
            // 2, and the third line is there once the list has 3 entries.
            next = QJsonDocument::fromJson(lines.at(m_answersRead)).object();
            return true;
        });
        ++m_answersRead;
        return next;
    }

    // Reads the whole file again from its start, through the same stream the server writes to. C
    // requires a flush or a repositioning between writing and reading. Reading up to the end of
    // the file is needed as well: only then may the server write again directly, and its next
    // answer lands behind the earlier ones.
    QList<QByteArray> written() {
        std::fflush(m_output);
        std::rewind(m_output);
        QByteArray all;
        char buffer[4096];
        while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, m_output))
            all.append(buffer, static_cast<qsizetype>(count));
        QList<QByteArray> lines = all.split('\n');
        // Splitting "a\nb\n" gives a, b and an empty piece. The last piece is either empty or a
        // line still being written, so it never counts as an answer.
        lines.removeLast();
        return lines;
    }

    // Declared before the server, which works on it, so that the card is also destroyed after it.
    IntentViewController card;
    std::unique_ptr<CardRequestServer> server;

private:
    int m_pipe[2] = {-1, -1};
    std::FILE* m_output = nullptr;
    int m_answersRead = 0;
};

TEST_F(CardServerTest, ShowsEachCardAtItsPlaceAndKeepsItThroughBadLines) {
    send(cardLine(answer(4, longAnswer), 40, 30, 360));
    const QJsonObject first = nextAnswer();
    // The height depends on the font, so it is taken from the reply and then compared with the
    // card's real geometry.
    const QSize size(first[QStringLiteral("size")][QStringLiteral("width")].toInt(),
                     first[QStringLiteral("size")][QStringLiteral("height")].toInt());
    EXPECT_EQ(size.width(), 360);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.geometry(), QRect(QPoint(40, 30), size));
    const QString shownText = card.responseLabel->text();

    // Neither a bad line nor a bad field replaces the card shown.
    for (const QByteArray& bad :
         {QByteArray("{\"parameters\": [\"userMessage\"], \"interaction\": \n"),
          QByteArray("[1, 2]\n"), cardLine(answer(4, QStringLiteral("Other")), 0, 0, 0),
          cardLine(answer(4, QStringLiteral("Other")), 0, 0, 100, {1}),
          cardLine(answer(4, QStringLiteral("Other")), 0, 0, QStringLiteral("wide"))}) {
        // The five lines are a cut-off object, an array, a width of 0, a parameter that is a
        // number and a width that is a string. Each must get its own error reply, or the later
        // replies would be matched to the wrong lines.
        send(bad);
        EXPECT_TRUE(nextAnswer().value(QStringLiteral("error")).isString()) << bad.constData();
    }
    EXPECT_EQ(card.geometry(), QRect(QPoint(40, 30), size));
    EXPECT_EQ(card.responseLabel->text(), shownText);

    // A response of another kind keeps the answer; the card moves and takes
    // the new width (the default when none is given).
    send(cardLine(QJsonObject{{QStringLiteral("code"), 99}}, 200, 100, QJsonValue::Undefined));
    const QJsonObject moved = nextAnswer();
    EXPECT_EQ(moved[QStringLiteral("size")][QStringLiteral("width")].toInt(),
              IntentViewController::defaultWidth);
    EXPECT_EQ(card.geometry().topLeft(), QPoint(200, 100));
    EXPECT_EQ(card.responseLabel->text(), shownText);
}

TEST_F(CardServerTest, EndOfInputFinishesAfterTheLastCard) {
    // Set up before any input is sent, so that the signal cannot be missed.
    QSignalSpy finished(server.get(), &CardRequestServer::finished);
    // The last line has no line feed.
    send(cardLine(answer(5, QJsonValue()), 0, 0, 300).chopped(1));
    closeInput();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // The unfinished last line still counts as a request: its answer is written by the time the
    // server reports that it has finished.
    EXPECT_EQ(written().size(), 1);
}

TEST(CardProgramTest, AnswersEveryLineAndExitsWhenItsInputEnds) {
    QProcess program;
    program.start(QStringLiteral(CORVANA_BINARY_DIR "/corvana-intent-ui"), QStringList());
    ASSERT_TRUE(program.waitForStarted());

    program.write(cardLine(answer(4, longAnswer), 10, 10, 300));
    program.write(cardLine(answer(5, QJsonValue()), 10, 10, 300,
                           {QStringLiteral("userMessage"), QStringLiteral("tone")}));
    program.write("not json\n");
    // Qt closes the channel only after the data written so far has gone out, so the program gets
    // all three lines before its input ends.
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();

    QList<QByteArray> lines = program.readAllStandardOutput().split('\n');
    // Three answers, each ended by a line feed, split into four pieces, of which the last is
    // empty.
    ASSERT_EQ(lines.size(), 4) << lines.join('|').constData();
    EXPECT_TRUE(lines.takeLast().isEmpty());
    const QJsonObject answered = QJsonDocument::fromJson(lines.at(0)).object();
    const QJsonObject empty = QJsonDocument::fromJson(lines.at(1)).object();
    const int answerHeight = answered[QStringLiteral("size")][QStringLiteral("height")].toInt();
    const int emptyHeight = empty[QStringLiteral("size")][QStringLiteral("height")].toInt();
    EXPECT_GT(emptyHeight, 0); // the padding
    EXPECT_GT(answerHeight, emptyHeight);
    // The height is copied from the reply itself, so this checks the other fields; the comparisons
    // above deal with the heights.
    EXPECT_EQ(answered, configured({QStringLiteral("userMessage")}, 300, answerHeight));
    // The parameters were sent as userMessage, tone and come back in alphabetical order. JSON
    // arrays compare by position, so the order matters here.
    EXPECT_EQ(empty, configured({QStringLiteral("tone"), QStringLiteral("userMessage")}, 300,
                                emptyHeight));
    EXPECT_TRUE(QJsonDocument::fromJson(lines.at(2))[QStringLiteral("error")].isString());
}

} // namespace
