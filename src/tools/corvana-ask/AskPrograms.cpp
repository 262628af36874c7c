/*
 * Builds the paths of the helper programs from one directory, letting environment variables
 * replace the card and the app.
 */
#include "tools/corvana-ask/AskPrograms.h"

namespace {
QString overridden(const char* variable, const QString& program) {
    const QString path = qEnvironmentVariable(variable);
    // An unset variable and an empty one both read as empty and keep the default.
    return path.isEmpty() ? program : path;
}
} // namespace

AskPrograms AskPrograms::in(const QString& directory, const QString& dataDirectory) {
    AskPrograms programs;
    programs.intent = directory + QStringLiteral("/corvana-intent");
    programs.card =
        overridden("CORVANA_ASK_CARD", directory + QStringLiteral("/corvana-intent-ui"));
    programs.app = overridden("CORVANA_ASK_APP", directory + QStringLiteral("/corvana"));
    // Without a directory the list stays empty and adds no argument.
    if (!dataDirectory.isEmpty())
        programs.dataDirectoryArguments = {QStringLiteral("--data-dir"), dataDirectory};
    return programs;
}
