#pragma once

// AskPanel: the quick-ask panel. A small frameless window, always on top, in
// the upper third of the screen, with a question field; Enter asks
// corvana-intent. The answer is shown by the card process in a window of its
// own, placed just below the question field at the panel's width: the panel
// leaves a room of the card's height there (cut out of the panel's shape, so
// the panel never covers the card) and shows "Continue in Corvana" and
// "Done" below it. A failed answer shows the card as the response has it
// (an empty card when there is none) and a line saying so. Done or Escape
// closes the panel and the card; Continue hands the exchange to the app and
// closes them too.

#include "shared/ChatWithAIIntentResponse.h"
#include "tools/corvana-ask/AnswerCard.h"
#include "tools/corvana-ask/AskPrograms.h"
#include "tools/corvana-ask/IntentProcess.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class AskPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 560;

    explicit AskPanel(const AskPrograms& programs, QWidget* parent = nullptr);

    // Centred across the screen, its top a sixth of the way down.
    void placeOnScreen();

    QLineEdit* questionField() const { return m_field; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* continueButton() const { return m_continueButton; }
    QPushButton* doneButton() const { return m_doneButton; }
    // The part of the panel left to the card, in the panel's coordinates.
    QRect cardRoom() const;

    // Shows the answer to question: the card in its room below the field, the
    // buttons below it (Continue when the response carries an activity), and
    // a line when there is no answer.
    void showAnswer(const QString& question, const ChatWithAIIntentResponse& response);

signals:
    // The panel was closed (Done, Escape, or after continuing in the app).
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ask();
    void cardShown(QSize size);
    void cardFailed(const QString& reason);
    void continueInApp();
    void setBusy(bool busy);
    void showStatus(const QString& text);
    // Fits the panel's height to its layout and cuts the card's room out of its shape.
    void refit();

    AskPrograms m_programs;
    IntentProcess m_intent;
    AnswerCard m_card;
    QString m_question; // the question asked last
    std::optional<ChatWithAIIntentResponse> m_response;

    QLineEdit* m_field;
    QLabel* m_busy;
    QWidget* m_room;
    QLabel* m_status;
    QWidget* m_buttons;
    QPushButton* m_continueButton;
    QPushButton* m_doneButton;
};
