#pragma once

// The demo upstream's chat answer. It says plainly that no model is
// configured and how to configure one, names the turn of the conversation,
// and shows every kind of markup the app renders: a heading, bold text, a
// link, formulas and a rule.

#include <cstddef>
#include <string>

class DemoAnswer {
public:
    // turn: 1 for the first user message of the conversation.
    static std::string text(std::size_t turn, std::size_t words, std::size_t pictures);

    // The end of the piece that starts at start: the answer is streamed in
    // small pieces (a word and the blanks or line feeds after it), as a model
    // sends tokens.
    static std::size_t pieceEnd(const std::string& text, std::size_t start);
};
