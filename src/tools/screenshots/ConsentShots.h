#pragma once

// The pictures of the review banner and of the consent dialog, each over the
// main window as it opens.

#include <QSize>
#include <QString>

#include <functional>

class QWidget;

class ConsentShots {
public:
    // settle runs pending work and lets animations end; save writes name.png.
    ConsentShots(QSize windowSize, std::function<void()> settle,
                 std::function<void(QWidget&, const QString& name)> save);

    // review-banner.png and consent.png.
    void takeAll();

private:
    void reviewBanner();
    void consent();

    QSize m_windowSize;
    std::function<void()> m_settle;
    std::function<void(QWidget&, const QString&)> m_save;
};
