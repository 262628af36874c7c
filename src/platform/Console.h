#pragma once

// The console log of code that does not name its area yet: the line goes to
// the category "corvana.console" (see Logging.h), written like every other line.

#include <QString>

namespace Console {
void log(const QString& line);
} // namespace Console
