/*
 * Fills a fixed Markdown text with the turn, word and picture counts, and finds where to cut it
 * for streaming. A caller starts pieceEnd() at 0 and passes each result back as the next start
 * until it reaches the size of the text.
 */
#include "backend/DemoAnswer.h"

namespace {
std::string plural(std::size_t count, const char* noun) {
    // Only 1 takes the singular: "1 word", but "0 words" and "2 words".
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
} // namespace

std::string DemoAnswer::text(std::size_t turn, std::size_t words, std::size_t pictures) {
    std::string answer =
        "### No model is configured\n\n"
        "This answer comes from the **demo upstream** of corvana-backend, not from a "
        "language model: nothing you write is understood here. This is turn " +
        std::to_string(turn) + " of this conversation; your message had " + plural(words, "word");
    if (pictures > 0)
        answer += " and " + plural(pictures, "picture");
    answer += ".\n\n"
              "To get real answers, start the backend with an upstream:\n\n"
              "- **OpenAI**: set OPENAI_API_KEY, then run it with `--upstream openai-responses`\n"
              "- **A local OpenAI-compatible server**: point it at the server, for example\n\n"
              "  ```sh\n"
              "  corvana-backend --upstream openai-chat \\\n"
              "      --upstream-url http://127.0.0.1:11434/v1 --model NAME\n"
              "  ```\n\n"
              "| Upstream | Needs | Answers |\n"
              "|:---|:---|:---:|\n"
              "| `demo` | nothing | this text |\n"
              "| `openai-responses` | an API key | *real ones* |\n"
              "| `openai-chat` | a local server | *real ones* |\n\n"
              "API keys are created on the [OpenAI platform](https://platform.openai.com/api-keys)."
              "\n\n---\n\n"
              "Formulas are shown in a readable form, for example \\( E = mc^2 \\) and\n"
              "\\[ x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a} \\]\n";
    return answer;
}

std::size_t DemoAnswer::pieceEnd(const std::string& text, std::size_t start) {
    // In "a bc" followed by two line feeds and "d", the ends are 2, 6 and 7: each piece takes the
    // blanks after its word, and the last one runs to the end. For a start inside the text the
    // result is always greater than start, so a loop over the pieces ends.
    const std::size_t blank = text.find_first_of(" \n", start);
    const std::size_t next =
        blank == std::string::npos ? blank : text.find_first_not_of(" \n", blank);
    return next == std::string::npos ? text.size() : next;
}
