/*
 * Cuts the bytes into lines and collects fields until an empty line completes an event. State
 * carries over between calls, so a piece may end anywhere, even inside a line, and each stream
 * needs a parser of its own.
 */
#include "backend/SseEventParser.h"

bool SseEventParser::feed(std::string_view bytes, std::vector<Event>& events) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            partialLine_.append(bytes);
            return partialLine_.size() <= maximumLine;
        }
        partialLine_.append(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
        if (partialLine_.size() > maximumLine)
            return false;
        std::string_view line = partialLine_;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // line is a view into partialLine_, so clearing has to wait until takeLine returns.
        takeLine(line, events);
        partialLine_.clear();
    }
    return true;
}

void SseEventParser::takeLine(std::string_view line, std::vector<Event>& events) {
    if (line.empty()) {
        // Without a data line the event is dropped, its name included.
        if (hasData_)
            events.push_back(std::move(event_));
        event_ = {};
        hasData_ = false;
        return;
    }
    // "data: a" gives the value "a"; ": ping" has an empty field name and is ignored.
    const std::size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value = colon == std::string_view::npos ? "" : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    if (field == "event") {
        event_.name = value;
    } else if (field == "data") {
        if (hasData_)
            event_.data += '\n';
        event_.data += value;
        hasData_ = true;
    }
}
