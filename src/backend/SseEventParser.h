#pragma once

// Splits an upstream's server-sent event stream into events: "event:" and
// "data:" fields (several data lines joined by line feeds), dispatched at an
// empty line; CR LF line ends and comment lines are accepted.

#include <string>
#include <string_view>
#include <vector>

class SseEventParser {
public:
    struct Event {
        std::string name;
        std::string data;
    };

    // Longest line accepted; Base64 pictures arrive as one line.
    static constexpr std::size_t maximumLine = 32 * 1024 * 1024;

    // Appends bytes and moves the completed events to events. false when a
    // line exceeds maximumLine (the stream is then unusable).
    bool feed(std::string_view bytes, std::vector<Event>& events);

private:
    void takeLine(std::string_view line, std::vector<Event>& events);

    std::string partialLine_;
    Event event_;
    bool hasData_ = false;
};
