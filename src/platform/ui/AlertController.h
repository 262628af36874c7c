#pragma once

// Alerts and action sheets: a card over a dimmed window with a title, a
// message, optional text fields and the actions as buttons. An action first
// dismisses the alert, then runs its handler.
//
// Keyboard: the alert opens with the focus in its first text field, else on
// the default action's button (the only action in the default style, when
// there is exactly one), else on the card with no button focused, so that a
// destructive confirmation never runs from a stray key. Tab and Shift+Tab
// move between the fields and the buttons; the focused button is drawn
// focused. Enter runs the focused button's action, or else the default
// action; Escape runs the cancel action.

#include "platform/ui/ViewController.h"

#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

struct AlertAction {
    enum class Style { Default, Cancel, Destructive };

    QString title;
    Style style = Style::Default;
    std::function<void()> handler;
    bool checked = false; // shows a check mark beside the title
    QString symbolName;   // optional icon before the title
};

class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };

    AlertController(QString title, QString message, Style style = Style::Alert,
                    QWidget* parent = nullptr);

    Style style() const { return m_style; }
    QString alertTitle() const { return m_alertTitle; }
    QString message() const { return m_message; }

    // Add before the alert is presented.
    void addAction(AlertAction action);
    // A text field under the message (alerts only), with a clear button;
    // `configure` sets its placeholder, text and so on.
    QLineEdit* addTextField(std::function<void(QLineEdit*)> configure = {});

    QList<QLineEdit*> textFields() const { return m_textFields; }
    QList<AlertAction> actions() const { return m_actions; }

    // As a click on the action's button: dismisses the alert, then runs the
    // handler. Out-of-range indexes are ignored.
    void triggerAction(int index);

    // Called for a tap anywhere on the dimming view or on the alert itself
    // (an alert without buttons that the user dismisses with a tap).
    void setTapHandler(std::function<void()> handler);

    // The card holding title, message, fields and buttons.
    QWidget* card() const { return m_card; }

protected:
    void viewDidLoad() override;
    bool cancelRequested() override;
    void focusFirstChild() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int cancelIndex() const;
    int defaultIndex() const;
    QWidget* buildButtons(const QList<int>& indexes, bool inRow, QWidget* card, bool lineAbove);
    void placeCards();
    bool isOnCard(QPoint position) const;

    Style m_style;
    QString m_alertTitle;
    QString m_message;
    QList<AlertAction> m_actions;
    QList<QLineEdit*> m_textFields;
    QList<QAbstractButton*> m_buttons; // by action index, once loaded
    std::function<void()> m_tapHandler;
    QWidget* m_card;
    QWidget* m_cancelCard = nullptr; // action sheets: the separate cancel button
    QVBoxLayout* m_cardLayout;
    QVBoxLayout* m_fieldsLayout;
    bool m_triggered = false;
    bool m_pressed = false;
    bool m_pressedOnCard = false;
};
