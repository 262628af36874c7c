/*
 * Draws and measures pictures with Qt, keeping no state between calls. draw() hashes the prompt
 * into two colours and a ring count, blends the colours along a sine wave and encodes the result
 * as a PNG in memory. describe() decodes a picture, shrinks it, gives each pixel the nearest
 * palette name and reports the most frequent names.
 */
#include "backend/DemoPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

namespace {
struct NamedColour {
    const char* name;
    int red, green, blue;
};

// The names appear in the description as written here. Where two colours are equally near, the
// earlier entry wins.
constexpr std::array<NamedColour, 12> palette = {{
    {"black", 20, 20, 20},
    {"white", 240, 240, 240},
    {"grey", 128, 128, 128},
    {"red", 200, 30, 30},
    {"orange", 240, 140, 20},
    {"yellow", 240, 220, 40},
    {"green", 40, 160, 60},
    {"cyan", 40, 200, 210},
    {"blue", 40, 70, 200},
    {"purple", 130, 50, 170},
    {"pink", 240, 140, 190},
    {"brown", 120, 75, 40},
}};

const NamedColour& nearest(QRgb pixel) {
    const auto distance = [pixel](const NamedColour& colour) {
        const int r = qRed(pixel) - colour.red;
        const int g = qGreen(pixel) - colour.green;
        const int b = qBlue(pixel) - colour.blue;
        // The squared distance is enough, as only the order matters. Pixel (210, 40, 40) is 300
        // from red and 9325 from brown, so it counts as red.
        return r * r + g * g + b * b;
    };
    return *std::min_element(
        palette.begin(), palette.end(),
        [&](const NamedColour& a, const NamedColour& b) { return distance(a) < distance(b); });
}

std::uint64_t fnv1a(std::string_view text) {
    // 64-bit FNV-1a; the multiplication wraps, which is well defined for unsigned numbers.
    // Changing the hash changes the picture of every prompt.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}
} // namespace

std::string DemoPictures::draw(std::string_view prompt, int width, int height) {
    const std::uint64_t hash = fnv1a(prompt);
    // The low 48 bits supply six colour channels of 8 bits; the 16 bits above them choose 4 to 15
    // rings.
    const auto channel = [hash](int shift) {
        return static_cast<int>((hash >> shift) & 0xff);
    };
    const QRgb from = qRgb(channel(0), channel(8), channel(16));
    const QRgb to = qRgb(channel(24), channel(32), channel(40));
    const double rings = 4.0 + static_cast<double>((hash >> 48) % 12);

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 holds one 32-bit QRgb per pixel, which this cast depends on.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0;
            const double dy = y - height / 2.0;
            // Distance from the centre as a share of the longer side, so the middle of that side's
            // edge is at 0.5. With 10 rings the wave passes 5 times on the way there; the small x
            // term shifts it a little from left to right.
            const double radius = std::sqrt(dx * dx + dy * dy) / std::max(width, height);
            const double t = 0.5 + 0.5 * std::sin(radius * rings * 6.2832 + x * 0.004);
            const auto mix = [t](int a, int b) {
                return static_cast<int>(a + (b - a) * t);
            };
            line[x] = qRgb(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)),
                           mix(qBlue(from), qBlue(to)));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

std::optional<std::string> DemoPictures::describe(std::string_view pictureBytes) {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(pictureBytes.data()),
                            static_cast<qsizetype>(pictureBytes.size())))
        return std::nullopt;
    // Caps the counting at 4096 pixels whatever the picture's size; distortion does no harm, as
    // only colour shares are used.
    const QImage sample =
        image.scaled(64, 64, Qt::IgnoreAspectRatio).convertToFormat(QImage::Format_RGB32);
    std::map<std::string, int> counts;
    for (int y = 0; y < sample.height(); ++y) {
        for (int x = 0; x < sample.width(); ++x)
            ++counts[nearest(sample.pixel(x, y)).name];
    }
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [name, count] : counts)
        ranked.emplace_back(count, name);
    // Sorting through reverse iterators puts the largest count first; on equal counts the name
    // later in the alphabet leads.
    std::sort(ranked.rbegin(), ranked.rend());

    const int total = sample.width() * sample.height();
    std::string colours;
    const std::size_t shown = std::min<std::size_t>(ranked.size(), 3);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            colours += i + 1 == shown ? " and " : ", ";
        // Whole-number division rounds down: 1000 of 4096 pixels give 24 %, and a very small share
        // shows as 0 %.
        colours += ranked[i].second + " (" + std::to_string(ranked[i].first * 100 / total) + " %)";
    }
    return "The picture is " + std::to_string(image.width()) + " x " +
           std::to_string(image.height()) + " pixels; its dominant colours are " + colours + ".";
}
