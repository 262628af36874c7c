#pragma once

// What the window shows on top, as far as opening a screen from outside the
// window's own screens is concerned (a conversation continued from the
// assistant, for one).
enum class TopScreen {
    Nothing,     // no window shown yet
    StartScreen, // the start screen, before the main screen is presented
    MainScreen,  // the main navigation stack with the tab container at its root
    OtherScreen, // anything presented over those (a sheet, an alert, the PIN screen)
};
