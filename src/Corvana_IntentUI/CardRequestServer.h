#pragma once

// CardRequestServer: the answer card's side of the system's card protocol, as
// JSON lines. Each line of the input is one card (see CardRequest): the card
// is configured afresh, and exactly one JSON line goes to the output,
//   {"success": true, "parameters": [NAME, ...], "size": {"width": W, "height": H}}
// with the parameters the card drew (sorted by name) and the size it wants;
// then the card is shown at that size with its top-left corner at the
// request's position. A line that is no card request is answered with
// {"error": TEXT}, and the card shown stays as it is. When the input ends,
// finished() is emitted.

#include "platform/InputLines.h"

#include <QByteArray>
#include <QObject>

#include <cstdio>

class IntentViewController;

class CardRequestServer : public QObject {
    Q_OBJECT

public:
    // Reads from the file descriptor input, writes to output, shows card.
    CardRequestServer(IntentViewController& card, int input, std::FILE* output,
                      QObject* parent = nullptr);

signals:
    void finished();

private:
    void take(const QByteArray& line);
    void write(const QByteArray& answer);

    IntentViewController& m_card;
    std::FILE* m_output;
    InputLines m_input;
};
