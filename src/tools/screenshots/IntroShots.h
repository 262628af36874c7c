#pragma once

// The pictures of the start screen and of the three introduction pages, each
// at a window's size, the animations stopped at a frame that shows them well.

#include <QSize>
#include <QString>

#include <functional>

class QPixmap;

struct IntroShots {
    std::function<void()> settle;
    std::function<void(const QPixmap& picture, const QString& name)> save;
    std::function<void(const QString& name, const QString& reason)> fail;

    // start-screen, intro-1, intro-2, intro-3; names get suffix (say "-dark").
    void takeAll(QSize windowSize, const QString& suffix = {}) const;
};
