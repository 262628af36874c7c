#pragma once

// The one-time question whether usage statistics may be kept on this
// machine: a card over the dimmed window with "Allow" and "Don't Allow".
// Escape closes it without an answer. It reports the answer exactly once, then
// dismisses itself; a dialog that goes away unanswered (its window closed, the
// screen beneath dismissed) reports notDetermined.

#include "platform/ui/ViewController.h"

class QPushButton;

class TrackingConsentViewController : public ViewController {
    Q_OBJECT

public:
    explicit TrackingConsentViewController(QWidget* parent = nullptr);
    ~TrackingConsentViewController() override;

    QPushButton* allowButton() const { return m_allowButton; }
    QPushButton* denyButton() const { return m_denyButton; }

signals:
    // A TrackingAuthorizationStatus: authorized, denied, or notDetermined
    // when the dialog was closed without an answer.
    void answered(int status);

protected:
    bool cancelRequested() override;
    void focusFirstChild() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void answer(int status);
    void placeCard();

    QWidget* m_card;
    QPushButton* m_allowButton;
    QPushButton* m_denyButton;
    bool m_answered = false;
};
