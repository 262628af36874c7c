#pragma once

// Launcher entries: a shortcut installed as a desktop entry file
// (Type=Application) in the user's applications folder, where the desktop's
// application menu, its search and its keyboard-shortcut settings find it.
//
// Commands are quoted as the Exec key wants them: an argument holding a
// blank or another reserved character goes in double quotes, with ", `, $
// and \ escaped by a backslash. The same text is a valid POSIX shell command,
// which is what a keyboard-shortcut setting asks for; only in the Exec key
// itself is every % doubled (a single one starts a field code) and every
// backslash doubled once more (the file's escape for string values).

#include "platform/Result.h"
#include "platform/intents/Shortcut.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace DesktopEntry {
// $XDG_DATA_HOME/applications, ~/.local/share/applications by default.
QString applicationsDirectory();
// com.corvana.app.<intent type>.desktop in that folder: one entry per intent,
// replaced when the shortcut is saved again.
QString entryPath(const Shortcut& shortcut);

// One argument, quoted when it holds a reserved character (or is empty).
QString quotedArgument(const QString& argument);
// The quoted arguments separated by blanks.
QString commandLine(const QStringList& command);
// The Exec key's value as written in the file.
QString execValue(const QStringList& command);

// The entry file's text: the phrase as its name, the comment, the command.
QByteArray contents(const Shortcut& shortcut);
// True when the entry file holds exactly what contents() would write now.
bool isInstalled(const Shortcut& shortcut);
// Writes the entry file atomically; the saved voice shortcut, or why it
// could not be written.
Result<VoiceShortcut> install(const Shortcut& shortcut);
} // namespace DesktopEntry
