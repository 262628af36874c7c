/*
 * Puts a label on top of a window and lets it run its course unattended: show() creates it and
 * starts a timer, the timer starts the fade, and the end of the fade deletes it. The window is its
 * parent, so closing down the window early removes it too.
 */
#include "platform/ui/Toast.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int narrowestWidth = 120;
constexpr int toastHeight = 36;
constexpr int topOffset = 60;
constexpr int horizontalPadding = 16;

} // namespace

Toast* Toast::show(QWidget* window, const QString& text) {
    if (!window)
        return nullptr;
    auto* toast = new Toast(window->window(), text);
    // The static show() hides the inherited one, so the base class has to be named.
    toast->QLabel::show();
    toast->raise();
    // With the toast as context the timer does nothing if the window has already destroyed it.
    QTimer::singleShot(visibleMilliseconds, toast, &Toast::fadeOut);
    return toast;
}

Toast::Toast(QWidget* window, const QString& text)
    : QLabel(text, window) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    QFont toastFont = font();
    toastFont.setPixelSize(16);
    toastFont.setWeight(QFont::DemiBold);
    setFont(toastFont);
    // Green at 80 % behind white text.
    setStyleSheet(QStringLiteral("QLabel#toast { color: white; border-radius: 12px;"
                                 " background-color: rgba(52, 199, 89, 204); }"));
    // Comes after the font is set, because the width is measured with it.
    placeInWindow();
}

void Toast::placeInWindow() {
    const QWidget* window = parentWidget();
    const int textWidth = fontMetrics().horizontalAdvance(text()) + 2 * horizontalPadding;
    // Text 60 pixels wide needs 92 with padding and gets the minimum of 120; 200 needs 232. The
    // window's width is the upper limit, even below 120.
    const int toastWidth = std::min(std::max(narrowestWidth, textWidth), window->width());
    setGeometry((window->width() - toastWidth) / 2, topOffset, toastWidth, toastHeight);
}

void Toast::fadeOut() {
    auto* effect = new QGraphicsOpacityEffect(this);
    // The widget takes ownership of the effect, and the animation is a child of the toast, so both
    // go with it.
    setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(fadeMilliseconds);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    connect(animation, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    animation->start();
}
