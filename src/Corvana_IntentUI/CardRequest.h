#pragma once

// CardRequest: one line of the answer card's protocol, the card to show:
//   {"parameters": [NAME, ...],
//    "interaction": {"intent": {"userMessage": TEXT or null},
//                    "response": RESPONSE},
//    "placement": {"x": X, "y": Y, "width": W}}
// RESPONSE is the intent response's JSON form; anything that does not read as
// one (null, left out, another object) is a response of another kind. "intent"
// and "width" may be left out (the width is then the card's default).

#include "Corvana_IntentUI/IntentViewController.h"

#include <QJsonObject>
#include <QPoint>
#include <QString>

#include <optional>

struct CardRequest {
    IntentViewController::Parameters parameters;
    IntentInteraction interaction;
    QPoint position; // the card's top-left corner on the screen
    int width = IntentViewController::defaultWidth;

    // nullopt with a one-line reason in *error when object is no card request.
    static std::optional<CardRequest> fromJSON(const QJsonObject& object, QString* error);
};
