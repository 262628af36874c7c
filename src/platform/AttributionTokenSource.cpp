/*
 * Holds the process's single token source in a function-local static that starts out as the
 * desktop source. configure replaces and destroys the previous source, so a reference from
 * configured must not be kept across that call, and the new source must not be null.
 */
#include "platform/AttributionTokenSource.h"

namespace {
std::unique_ptr<AttributionTokenSource>& configuredSource() {
    static std::unique_ptr<AttributionTokenSource> source =
        std::make_unique<DesktopAttributionTokenSource>();
    return source;
}
} // namespace

void AttributionTokenSource::configure(std::unique_ptr<AttributionTokenSource> source) {
    configuredSource() = std::move(source);
}

const AttributionTokenSource& AttributionTokenSource::configured() {
    return *configuredSource();
}

Result<QString> DesktopAttributionTokenSource::attributionToken() const {
    return Failure{QStringLiteral("no attribution token on this system")};
}
