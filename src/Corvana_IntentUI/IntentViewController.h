#pragma once

// IntentViewController: the answer card of ChatWithAIIntent. The system hands
// it each handled intent's interaction; it shows the answer text in its label
// and tells the system the size it wants: its own width (set by the host), and
// the smallest height that shows the whole answer at that width.
//
// The card is laid out by the layout resource "Corvana_IntentUI"
// ("IntentViewController"): a rounded panel whose padding is the layout's
// margins, and the label "responseLabel". The answer can be selected with the
// mouse and the keyboard, and web addresses in it open in the browser. A
// layout without the label gives a card that shows nothing.

#include "Corvana_IntentUI/IntentInteraction.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class IntentViewController : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 420;
    static constexpr int cornerRadius = 14;
    static constexpr int answerFontPixelSize = 15;

    // The intent parameters a card is asked to draw.
    using Parameters = QSet<QString>;
    // success, the parameters the card has drawn, the size it wants.
    using Completion =
        std::function<void(bool success, const Parameters& drawnParameters, QSize desiredSize)>;

    explicit IntentViewController(QWidget* parent = nullptr);
    // A card laid out by another layout resource.
    IntentViewController(const QString& layoutResource, const QString& layoutIdentifier,
                         QWidget* parent = nullptr);

    // Shows the response's answer when the response is the intent's own (no
    // answer empties the label; a response of another kind leaves it as it
    // is), then completes with true, every parameter given and the card's
    // compressed fitting size.
    void configureView(const Parameters& parameters, const IntentInteraction& interaction,
                       IntentInteractiveBehavior behavior, IntentHostedViewContext context,
                       const Completion& completion);

    // The current width, and the least height that fits the content at it.
    QSize compressedFittingSize() const;

    // The label that shows the answer; null when the layout has none.
    QPointer<QLabel> responseLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showAnswer(const QString& text);

    QPointer<QWidget> m_content; // the layout resource's widgets
};
