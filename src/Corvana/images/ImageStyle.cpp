/*
 * Keeps the fixed list of twenty picture styles, tracks which one is chosen and puts a style and
 * the user's text into one prompt. The shared list is read-only, so a caller copies it and passes
 * the copy to selectStyle() and selectedStyleIndex().
 */
#include "images/ImageStyle.h"

#include "platform/Localizable.h"

#include <algorithm>

namespace {

std::vector<ImageStyle> makeStyles() {
    // The first text of each entry is translated for display; the second stays in English whatever
    // the language.
    std::vector<ImageStyle> styles{
        {Localizable::tr("Photo"), QStringLiteral("photorealistic photograph")},
        {Localizable::tr("Anime"), QStringLiteral("anime style art")},
        {Localizable::tr("Oil Painting"), QStringLiteral("oil painting")},
        {Localizable::tr("Watercolor"), QStringLiteral("watercolor painting")},
        {Localizable::tr("Digital Art"), QStringLiteral("digital art")},
        {Localizable::tr("Pencil Sketch"), QStringLiteral("pencil sketch")},
        {Localizable::tr("3D Render"), QStringLiteral("3D rendered image")},
        {Localizable::tr("Pixel Art"), QStringLiteral("pixel art style")},
        {Localizable::tr("Comic"), QStringLiteral("comic book style")},
        {Localizable::tr("Pop Art"), QStringLiteral("pop art style")},
        {Localizable::tr("Minimalist"), QStringLiteral("minimalist style")},
        {Localizable::tr("Cyberpunk"), QStringLiteral("cyberpunk style")},
        {Localizable::tr("Steampunk"), QStringLiteral("steampunk style")},
        {Localizable::tr("Fantasy"), QStringLiteral("fantasy art style")},
        {Localizable::tr("Gothic"), QStringLiteral("gothic art style")},
        {Localizable::tr("Impressionist"), QStringLiteral("impressionist painting")},
        {Localizable::tr("Abstract"), QStringLiteral("abstract art")},
        {Localizable::tr("Retro"), QStringLiteral("retro style art")},
        {Localizable::tr("Neon"), QStringLiteral("neon art style")},
        {Localizable::tr("Vaporwave"), QStringLiteral("vaporwave aesthetic")},
    };
    // Exactly one style starts out selected, the state selectStyle() then preserves.
    styles.front().isSelected = true;
    return styles;
}

} // namespace

const std::vector<ImageStyle>& imageStyles() {
    // Built on the first call and kept for the rest of the run, so the titles stay in the language
    // in use at that moment.
    static const std::vector<ImageStyle> styles = makeStyles();
    return styles;
}

void selectStyle(std::vector<ImageStyle>& styles, std::size_t index) {
    // An index past the end leaves the selection as it was, rather than clearing it.
    if (index >= styles.size())
        return;
    for (std::size_t i = 0; i < styles.size(); ++i)
        styles[i].isSelected = i == index;
}

std::size_t selectedStyleIndex(const std::vector<ImageStyle>& styles) {
    const auto selected = std::find_if(styles.begin(), styles.end(),
                                       [](const ImageStyle& style) { return style.isSelected; });
    // Falls back to 0 when nothing is selected, and for an empty list too, so check the size
    // before using the result as an index.
    return selected == styles.end() ? 0 : static_cast<std::size_t>(selected - styles.begin());
}

// With "watercolor painting" and " a red fox " the result is "Generate as watercolor painting: a
// red fox". Blank text is not refused here and leaves nothing after the colon and space.
QString composePrompt(const ImageStyle& style, const QString& text) {
    return QStringLiteral("Generate as ") + style.description + QStringLiteral(": ") +
           text.trimmed();
}
