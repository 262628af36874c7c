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

    // Dims the window under a dialog: paints all of backdrop black at 40 %.
    static void paintDimming(QWidget& backdrop);

protected:
    void paintEvent(QPaintEvent* event) override;
};
