#pragma once

// The pictures of the image studio, taken in the main window on the Images
// tab: the hub, the generation screen with a picture, the camera screen
// without a camera, the analysis screen, and the history with both sections
// and an entry's detail screen. The entries are made in the tool's own
// temporary data directory.

#include "tools/screenshots/SettingsShots.h"

#include <QSize>

class ChatStore;

void takeImageStudioShots(const ShotTools& tools, ChatStore& store, QSize size);
