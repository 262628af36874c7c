#pragma once

// DialogCard: the rounded card that a dialog's contents sit on over the
// dimmed window (alerts, action sheets, the shortcuts sheet), filled with the
// palette's base colour.

#include <QWidget>

class DialogCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 14;

    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
