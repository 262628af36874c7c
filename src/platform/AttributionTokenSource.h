#pragma once

// Where the install's attribution token comes from: the interface, the one
// source configured for the process, and the desktop's source, which has no
// token to give. attributionToken() may be called from any thread.

#include "platform/Result.h"

#include <QString>

#include <memory>

class AttributionTokenSource {
public:
    virtual ~AttributionTokenSource() = default;
    // The token, or why there is none.
    virtual Result<QString> attributionToken() const = 0;

    // Makes source the process's token source (at launch, before any request).
    static void configure(std::unique_ptr<AttributionTokenSource> source);
    // The configured source; the desktop source unless another one was configured.
    static const AttributionTokenSource& configured();
};

class DesktopAttributionTokenSource : public AttributionTokenSource {
public:
    // Always fails: a desktop install has no store campaign behind it.
    Result<QString> attributionToken() const override;
};
