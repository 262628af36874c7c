#pragma once

// Comparison of secrets whose duration does not depend on where the texts
// first differ, so that timing does not reveal a secret piece by piece.

#include <string_view>

bool constantTimeEquals(std::string_view given, std::string_view secret);
