#pragma once

// The kind of analysis the user asks for about a photo, each with the
// question the analysis screen starts with.

#include <QString>

enum class AnalysisType { general, plant, rock, insect };

// The default question of a kind, in the user's language.
QString defaultQuestion(AnalysisType type);
