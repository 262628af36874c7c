#pragma once

// The two menus that the chat screen and the tab container both show in
// their navigation bars: the model menu (the offered models, in menu order)
// and the help menu (one question). The caller decides what a choice does.

#include "shared/AIModel.h"

#include <functional>

class QMenu;
class QWidget;

// "AI Model Selection": one entry per offered model, with its symbol when it
// has one; `chosen` receives the model of the entry picked.
QMenu* createModelMenu(QWidget* parent, std::function<void(AIModel)> chosen);

// "Help menu": the single entry "What can you do?".
QMenu* createHelpMenu(QWidget* parent, std::function<void()> whatCanYouDo);

// The localized question of the help menu, also the help chat's first message.
QString whatCanYouDoText();
