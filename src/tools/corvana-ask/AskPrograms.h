#pragma once

// The programs corvana-ask starts: corvana-intent for the answer,
// corvana-intent-ui for the card and the app to continue in, all found next
// to corvana-ask's own executable. Each is started with the data directory
// argument corvana-ask was given, if any. CORVANA_ASK_APP and CORVANA_ASK_CARD
// (paths) stand in other programs for the app and the card.

#include <QString>
#include <QStringList>

struct AskPrograms {
    QString intent;
    QString card;
    QString app;
    // {"--data-dir", DIR} when corvana-ask was given one, else empty.
    QStringList dataDirectoryArguments;

    // The programs in directory; dataDirectory is the --data-dir value given
    // to corvana-ask (empty when none was).
    static AskPrograms in(const QString& directory, const QString& dataDirectory);
};
