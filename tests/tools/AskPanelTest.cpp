// The quick-ask panel driven as a user drives it, against the backend's demo
// through the real corvana-intent. The card process is a stand-in script that
// records every card line and answers with a card 120 pixels high.

#include "AskHarness.h"
#include "WaitUntil.h"

#include "tools/corvana-ask/AskPanel.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int cardHeight = 120;

class AskPanelTest : public ::testing::Test {
protected:
    void start(bool backendUp) {
        harness = std::make_unique<AskHarness>(backendUp);
        harness->applyToThisProcess();
        writeCardStandIn();
        AskPrograms programs = AskPrograms::in(QStringLiteral(CORVANA_BINARY_DIR), QString());
        programs.card = cardProgram();
        panel = std::make_unique<AskPanel>(programs);
        QObject::connect(panel.get(), &AskPanel::finished, [this] { ++finishedCount; });
        panel->show();
        panel->placeOnScreen();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    QString cardProgram() const { return cardFiles.filePath(QStringLiteral("card")); }
    QString cardRecord() const { return cardFiles.filePath(QStringLiteral("record")); }

    void writeCardStandIn() const {
        QFile card(cardProgram());
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        card.write(QStringLiteral(R"(#!/usr/bin/env python3
import json, sys
def note(text):
    with open("%1", "a") as record:
        record.write(text + "\n")
note("started")
for line in sys.stdin:
    card = json.loads(line)
    note(json.dumps(card))
    print(json.dumps({"success": True, "parameters": card["parameters"],
                      "size": {"width": card["placement"]["width"], "height": %2}}), flush=True)
note("closed")
)")
                       .arg(cardRecord())
                       .arg(cardHeight)
                       .toUtf8());
        card.close();
        card.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // What the card process noted so far: "started", a card line, "closed".
    QStringList cardNotes() const {
        QFile record(cardRecord());
        if (!record.open(QIODevice::ReadOnly))
            return {};
        QStringList notes = QString::fromUtf8(record.readAll()).split(u'\n');
        notes.removeLast();
        return notes;
    }
    static QJsonObject card(const QString& note) {
        return QJsonDocument::fromJson(note.toUtf8()).object();
    }
    static QJsonObject responseOf(const QJsonObject& card) {
        return card[QStringLiteral("interaction")][QStringLiteral("response")].toObject();
    }

    void ask(const QString& question) const {
        QLineEdit* field = panel->questionField();
        field->selectAll();
        QTest::keyClicks(field, question);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Waits for the answer to a question and for its card to be shown.
    bool answered(int cards) const {
        return waitUntil([&] {
            return panel->questionField()->isEnabled() && cardNotes().size() == 1 + cards &&
                   panel->cardRoom().height() == cardHeight;
        });
    }

    QTemporaryDir cardFiles;
    std::unique_ptr<AskHarness> harness;
    std::unique_ptr<AskPanel> panel;
    int finishedCount = 0;
};

TEST_F(AskPanelTest, AnAnswerIsShownOnTheCardBetweenTheFieldAndTheButtons) {
    start(true);
    EXPECT_FALSE(panel->continueButton()->isVisible());
    const int heightBefore = panel->height();

    ask(QStringLiteral("Where is the lighthouse?"));
    EXPECT_FALSE(panel->questionField()->isEnabled()); // busy until the answer
    ASSERT_TRUE(answered(1)) << cardNotes().join(u'\n').toStdString();

    const QJsonObject shown = card(cardNotes().at(1));
    EXPECT_EQ(shown[QStringLiteral("interaction")][QStringLiteral("intent")]
                   [QStringLiteral("userMessage")]
                       .toString(),
              QStringLiteral("Where is the lighthouse?"));
    const QJsonObject response = responseOf(shown);
    EXPECT_EQ(response[QStringLiteral("code")].toInt(), 4);
    EXPECT_TRUE(response[QStringLiteral("responseMessage")].toString().startsWith(demoAnswerStart));
    EXPECT_TRUE(response[QStringLiteral("userActivity")].isObject());

    // The card lies across the panel's whole width, below the field and
    // above the buttons, and the panel has grown to hold it.
    const QRect room = panel->cardRoom();
    const QJsonObject placement = shown[QStringLiteral("placement")].toObject();
    EXPECT_EQ(
        QPoint(placement[QStringLiteral("x")].toInt(), placement[QStringLiteral("y")].toInt()),
        panel->mapToGlobal(room.topLeft()));
    EXPECT_EQ(placement[QStringLiteral("width")].toInt(), panel->width());
    EXPECT_EQ(room.width(), panel->width());
    EXPECT_LE(panel->questionField()->geometry().bottom(), room.top());
    for (QPushButton* button : {panel->continueButton(), panel->doneButton()}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_GE(button->mapTo(panel.get(), QPoint(0, 0)).y(), room.bottom());
    }
    EXPECT_GE(panel->height(), heightBefore + cardHeight);
    // The panel is cut out where the card is, so it can never hide the card.
    EXPECT_FALSE(panel->mask().contains(room.center()));
    EXPECT_TRUE(panel->continueButton()->isEnabled());
    EXPECT_FALSE(panel->statusLabel()->isVisible());

    // Asking again replaces the card, in the same card process.
    ask(QStringLiteral("And the harbour?"));
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(cardNotes().count(QStringLiteral("started")), 1);
    EXPECT_EQ(card(cardNotes().at(2))[QStringLiteral("interaction")][QStringLiteral("intent")]
                                     [QStringLiteral("userMessage")]
                                         .toString(),
              QStringLiteral("And the harbour?"));

    // Continue hands the last exchange to the app and closes the panel and the card.
    QTest::mouseClick(panel->continueButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(cardNotes().last(), QStringLiteral("closed"));
    const std::optional<QStringList> started = harness->appArguments();
    ASSERT_TRUE(started);
    ASSERT_EQ(started->size(), 2);
    EXPECT_EQ(started->at(0), QStringLiteral("--continue-activity"));
    const std::optional<Conversation> conversation = AskHarness::conversationIn(started->at(1));
    ASSERT_TRUE(conversation);
    ASSERT_EQ(conversation->messages.size(), 2u);
    EXPECT_EQ(conversation->messages[0].content, QStringLiteral("And the harbour?"));
}

TEST_F(AskPanelTest, WithoutAnAnswerTheCardIsEmptyAndThePanelSaysSo) {
    start(false);
    ask(QStringLiteral("Anyone?"));
    ASSERT_TRUE(answered(1)) << cardNotes().join(u'\n').toStdString();

    EXPECT_EQ(responseOf(card(cardNotes().at(1))),
              (QJsonObject{{QStringLiteral("code"), 5},
                           {QStringLiteral("responseMessage"), QJsonValue()},
                           {QStringLiteral("userActivity"), QJsonValue()}}));
    EXPECT_TRUE(panel->statusLabel()->isVisible());
    EXPECT_EQ(panel->statusLabel()->text(), QStringLiteral("Corvana could not answer."));
    EXPECT_TRUE(panel->doneButton()->isVisible());
    EXPECT_FALSE(panel->continueButton()->isEnabled());
    // The status line sits below the card as well.
    EXPECT_GE(panel->statusLabel()->y(), panel->cardRoom().bottom());

    // Escape closes the panel and the card; nothing goes to the app.
    QTest::keyClick(panel->questionField(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(cardNotes().last(), QStringLiteral("closed"));
    EXPECT_FALSE(harness->appStarted());
}

} // namespace
