#pragma once

// Shortcuts to an intent that the user can add to the desktop. A Shortcut is
// what is offered: the intent it runs, named by its type, the phrase
// suggested for it, a line saying what it does, and the command the desktop
// runs for it. A VoiceShortcut is what the user saved: the phrase and the
// launcher entry that now carries it.

#include <QString>
#include <QStringList>

struct Shortcut {
    QString intentType;
    QString suggestedInvocationPhrase;
    QString comment;     // what running it does, one line
    QStringList command; // the program's absolute path, then its arguments

    bool operator==(const Shortcut&) const = default;
};

struct VoiceShortcut {
    QString invocationPhrase;
    QString entryPath;   // the launcher entry file
    QString commandLine; // the command as a shell or a keyboard-shortcut setting reads it

    QString description() const {
        return QLatin1Char('"') + invocationPhrase + QStringLiteral("\" at ") + entryPath +
               QStringLiteral(", running ") + commandLine;
    }

    bool operator==(const VoiceShortcut&) const = default;
};
