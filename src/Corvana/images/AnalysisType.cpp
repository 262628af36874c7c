#include "images/AnalysisType.h"

#include "platform/Localizable.h"

// The questions stay on one line each, as the string table's sources show them.
// clang-format off
QString defaultQuestion(AnalysisType type) {
    switch (type) {
    case AnalysisType::general:
        return Localizable::tr("What can you tell me about this image?");
    case AnalysisType::plant:
        return Localizable::tr("What plant is this? Please provide details about its characteristics and care requirements.");
    case AnalysisType::rock:
        return Localizable::tr("What type of rock or mineral is this? Please describe its characteristics and formation.");
    case AnalysisType::insect:
        return Localizable::tr("What insect is this? Please provide details about its characteristics and behavior.");
    }
    return {};
}
// clang-format on
