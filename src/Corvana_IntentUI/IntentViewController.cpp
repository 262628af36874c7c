#include "Corvana_IntentUI/IntentViewController.h"

#include "Corvana_IntentUI/AnswerMarkup.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/SystemFont.h"

#include <QPainter>
#include <QPainterPath>

IntentViewController::IntentViewController(QWidget* parent)
    : IntentViewController(QStringLiteral("Corvana_IntentUI"),
                           QStringLiteral("IntentViewController"), parent) {}

IntentViewController::IntentViewController(const QString& layoutResource,
                                           const QString& layoutIdentifier, QWidget* parent)
    : QWidget(parent) {
    // Outside the rounded panel the card is see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_content = LayoutResource::instantiate(layoutResource, layoutIdentifier, this);
    if (m_content)
        responseLabel = m_content->findChild<QLabel*>(QStringLiteral("responseLabel"));
    if (responseLabel) {
        // The answer is Markdown; the label gets it as rich text.
        responseLabel->setTextFormat(Qt::RichText);
        responseLabel->setWordWrap(true);
        responseLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
        responseLabel->setOpenExternalLinks(true);
        responseLabel->setFont(systemFont(answerFontPixelSize));
        showAnswer(QString());
    }
    resize(defaultWidth, compressedFittingSize().height());
}

void IntentViewController::configureView(const Parameters& parameters,
                                         const IntentInteraction& interaction,
                                         IntentInteractiveBehavior /*behavior*/,
                                         IntentHostedViewContext /*context*/,
                                         const Completion& completion) {
    if (interaction.response)
        showAnswer(interaction.response->responseMessage.value_or(QString()));
    completion(true, parameters, compressedFittingSize());
}

QSize IntentViewController::compressedFittingSize() const {
    const int fittingWidth = width();
    if (!m_content)
        return {fittingWidth, 0};
    // Asked of the layout's content itself, which knows of every change to
    // its label at once (a layout around it would learn of them only on the
    // next turn of the event loop).
    const int height = m_content->hasHeightForWidth() ? m_content->heightForWidth(fittingWidth)
                                                      : m_content->minimumSizeHint().height();
    return {fittingWidth, height};
}

void IntentViewController::resizeEvent(QResizeEvent*) {
    if (m_content)
        m_content->setGeometry(rect());
}

void IntentViewController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // Half a pixel in, so that the outline is drawn whole.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(panel, palette().base());
    QColor outline = palette().color(QPalette::Text);
    outline.setAlphaF(0.12f);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(panel);
}

void IntentViewController::showAnswer(const QString& text) {
    if (!responseLabel)
        return;
    responseLabel->setText(AnswerMarkup::html(text, responseLabel->font()));
    // An empty answer takes no room: the card is then just its padding.
    responseLabel->setHidden(text.isEmpty());
}
