/*
 * Answers the first help or version request found from left to right, so "-v --help" prints only
 * the version. Other arguments are passed over without a message, and nullopt tells the caller to
 * carry on.
 */
#include "CommandLineOptions.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* usage = R"(Usage: corvana [options]
Corvana, an AI assistant for the desktop.

Options:
  -h, --help                  Show this help and exit.
  -v, --version               Show the version and exit.
  --data-dir DIR              Keep the app's data in DIR instead of
                              ~/.local/share/corvana (or set CORVANA_HOME).
  --continue-activity FILE    Open the conversation handed over in FILE as a
                              new chat (a running Corvana takes it over).
)";

bool isAny(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

} // namespace

std::optional<int> CommandLineOptions::answerInformationRequest(int argc, const char* const* argv) {
    // Index 0 holds the program's name, so the options start at 1.
    for (int index = 1; index < argc; ++index) {
        if (isAny(argv[index], "-h", "--help")) {
            std::fputs(usage, stdout);
            // Zero is the exit code for success, and is distinct from nullopt.
            return 0;
        }
        if (isAny(argv[index], "-v", "--version")) {
            std::printf("Corvana %s\n", CORVANA_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}
