#pragma once

// The options that only print something: --help (-h) and --version (-v).
// They are answered before anything else starts, so no window opens and no
// data directory is touched.

#include <optional>

namespace CommandLineOptions {
// When the arguments ask for help or the version: prints it to standard
// output and gives the exit code. Otherwise nullopt, and the app starts.
std::optional<int> answerInformationRequest(int argc, const char* const* argv);
} // namespace CommandLineOptions
