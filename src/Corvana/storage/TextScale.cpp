/*
 * Holds one percentage, fitted to the steps both when it is read and when it is set, and applies
 * it to fonts on request.
 */
#include "storage/TextScale.h"

#include "platform/DefaultsStore.h"

#include <algorithm>
#include <cmath>

TextScale::TextScale(DefaultsStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store) {
    const PlistValue* stored = m_store.object(defaultsKey);
    const std::optional<std::int64_t> percent = stored ? stored->toInteger() : std::nullopt;
    m_percent = percent ? fitted(*percent) : normalPercent;
}

TextScale& TextScale::shared() {
    static TextScale scale(DefaultsStore::standard());
    return scale;
}

int TextScale::fitted(std::int64_t percent) {
    const std::int64_t clamped = std::clamp<std::int64_t>(percent, minimumPercent, maximumPercent);
    // Adding half a step before the whole-number division rounds to the nearest step, halves
    // upwards: 114 gives (34 + 5) / 10 = 3, so 110, while 115 gives 4, so 120.
    const std::int64_t steps = (clamped - minimumPercent + stepPercent / 2) / stepPercent;
    return int(minimumPercent + steps * stepPercent);
}

void TextScale::setPercent(int percent) {
    const int fittedPercent = fitted(percent);
    if (fittedPercent == m_percent)
        return;
    // Set before the signal, so a slot that calls scaled() gets the new size.
    m_percent = fittedPercent;
    m_store.setObject(defaultsKey, PlistValue(m_percent));
    emit changed(m_percent);
}

QFont TextScale::scaled(const QFont& font) const {
    QFont result = font;
    // A QFont has either a pixel or a point size, and the other reads as -1. Pixel sizes must stay
    // above zero.
    if (font.pixelSize() > 0)
        result.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_percent / 100.0))));
    else if (font.pointSizeF() > 0)
        result.setPointSizeF(font.pointSizeF() * m_percent / 100.0);
    return result;
}
