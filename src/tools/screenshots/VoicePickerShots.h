#pragma once

// The pictures of the voice picker, over the settings screen: the list of a
// recorded set of US English voices (the sheet at its large height), and a
// voice's preview being fetched (at its medium height). No network: the
// picker is given the recorded list and a synthesis that never answers.

#include "tools/screenshots/SettingsShots.h"

#include <QSize>

void takeVoicePickerShots(const ShotTools& tools, QSize size);
