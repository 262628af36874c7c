/*
 * Answers each input line with one output line and shows the card that was asked for. InputLines
 * hands each line to take(), which parses it and configures the one shared card. The answer is
 * written from the card's completion callback, before the card is moved and shown there.
 */
#include "Corvana_IntentUI/CardRequestServer.h"

#include "Corvana_IntentUI/CardRequest.h"
#include "Corvana_IntentUI/IntentViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray configuredAnswer(bool success, const IntentViewController::Parameters& parameters,
                            QSize size) {
    // A QSet has no fixed order, so the names are sorted to make equal sets give equal answers.
    QStringList names(parameters.cbegin(), parameters.cend());
    std::sort(names.begin(), names.end());
    return compact({
        {QStringLiteral("success"), success},
        {QStringLiteral("parameters"), QJsonArray::fromStringList(names)},
        {QStringLiteral("size"), QJsonObject{{QStringLiteral("width"), size.width()},
                                             {QStringLiteral("height"), size.height()}}},
    });
}

} // namespace

CardRequestServer::CardRequestServer(IntentViewController& card, int input, std::FILE* output,
                                     QObject* parent)
    : QObject(parent)
    , m_card(card)
    , m_output(output)
    , m_input(input) {
    connect(&m_input, &InputLines::lineRead, this, &CardRequestServer::take);
    connect(&m_input, &InputLines::ended, this, &CardRequestServer::finished);
}

void CardRequestServer::take(const QByteArray& line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    QString error = QStringLiteral("The request is not a JSON object.");
    // Text that does not parse gives a null document, which is no object, so the general error
    // text stays. For an object, fromJSON replaces it with its own reason.
    const std::optional<CardRequest> request =
        document.isObject() ? CardRequest::fromJSON(document.object(), &error) : std::nullopt;
    if (!request) {
        write(compact({{QStringLiteral("error"), error}}));
        return;
    }
    // The width must be set before configureView, which measures the answer's height at the card's
    // current width.
    m_card.resize(request->width, m_card.height());
    m_card.configureView(
        request->parameters, request->interaction, IntentInteractiveBehavior::None,
        IntentHostedViewContext::AssistantSnippet,
        [this, position = request->position](
            bool success, const IntentViewController::Parameters& drawn, QSize size) {
            write(configuredAnswer(success, drawn, size));
            m_card.setGeometry(QRect(position, size));
            m_card.show();
            m_card.raise();
        });
}

void CardRequestServer::write(const QByteArray& answer) {
    std::fwrite(answer.constData(), 1, static_cast<std::size_t>(answer.size()), m_output);
    // Compact JSON holds no line breaks, so this one marks the end of the answer.
    std::fputc('\n', m_output);
    // Without the flush an answer could sit in the buffer while the reader waits for it.
    std::fflush(m_output);
}
