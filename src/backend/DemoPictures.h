#pragma once

// The demo upstream's pictures: a PNG drawn from a prompt (colours and rings
// derived from the prompt's text, so the same prompt gives the same picture)
// and a plain description of a picture the user sends: its size and its
// dominant colours.

#include <optional>
#include <string>
#include <string_view>

class DemoPictures {
public:
    static std::string draw(std::string_view prompt, int width, int height);

    // nullopt when the bytes are not a picture in a known format.
    static std::optional<std::string> describe(std::string_view pictureBytes);
};
