#pragma once

// The one-line rule of every console log in the system (the programs' Qt
// message handler and the backend's own logger): an entry is written as one
// line, with its line breaks spelled out as "\n" ("\r" for a lone carriage
// return), so that a reader of the log can tell entries apart. Qt-free.

#include <string>
#include <string_view>

namespace LogLine {
// The entry as written, ended by a line break. Works on UTF-8 bytes.
inline std::string of(std::string_view entry) {
    std::string line;
    line.reserve(entry.size() + 1);
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c == '\r' && entry.substr(i + 1, 1) == "\n") {
            line += "\\n";
            ++i;
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            line += c;
        }
    }
    line += '\n';
    return line;
}
} // namespace LogLine
