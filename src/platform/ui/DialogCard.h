#pragma once

// DialogCard: the rounded card that a dialog's contents sit on over the
// dimmed window (alerts, action sheets, the shortcuts sheet), filled with the
// palette's base colour.

#include <QColor>
#include <QWidget>

class QLabel;

class DialogCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 14;

    using QWidget::QWidget;

    // Dims the window under a dialog: paints all of backdrop black at 40 %.
    static void paintDimming(QWidget& backdrop);

    // A dialog's centred, wrapping text (its title or message) at the given
    // size, in color when valid; hidden when the text is empty.
    static QLabel* makeLabel(const QString& text, int pixelSize, bool bold, QWidget* parent,
                             const QColor& color = {});

protected:
    void paintEvent(QPaintEvent* event) override;
};
