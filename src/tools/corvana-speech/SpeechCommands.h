#pragma once

// The commands of corvana-speech (see main.cpp): parsed arguments, and each
// command run to its end in the running application's event loop.

#include <QString>
#include <QStringList>

#include <optional>

namespace SpeechCommands {

inline constexpr int failureExitCode = 1;
inline constexpr int usageExitCode = 2;
inline constexpr const char* usage =
    "usage: corvana-speech [--data-dir DIR] voices LANGUAGE\n"
    "       corvana-speech [--data-dir DIR] detect TEXT\n"
    "       corvana-speech [--data-dir DIR] say TEXT [--voice NAME] [--language CODE] [-o FILE]\n";

struct Arguments {
    QString command; // "voices", "detect" or "say"
    QString subject; // the language of "voices", the text of the others
    QString voice;
    QString language;
    QString outputFile;
    QString dataDirectory;
};

// The arguments after the program's name, or none when they are not a
// command of the usage above.
std::optional<Arguments> parse(const QStringList& arguments);

// Runs the command; its exit code.
int run(const Arguments& arguments);

} // namespace SpeechCommands
