/*
 * Shows a centred busy panel and locks the button that starts a run until the panel has faded out
 * again. Every change of the panel's opacity after construction goes through fade(), which
 * replaces the fade still running, so start() and stop() may follow each other at any moment. The
 * phrase timer drives advancePhrase(), which hands the next text to setText(); its animation moves
 * m_dissolve from 0 to 1, and paintEvent() mixes the old and new text by that value.
 */
#include "images/LoadingPanel.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/SystemFont.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QSize panelSize(240, 132);
constexpr int spinnerDiameter = 44;
constexpr int cornerRadius = 16;
constexpr int textMargin = 14;
} // namespace

// Neither button nor parent may be null: both are used here at once. Each widget takes ownership
// of the opacity effect set on it.
LoadingPanel::LoadingPanel(QString initialText, QAbstractButton* button, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(initialText))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_spinner(new ActivityIndicatorView(Qt::white, spinnerDiameter, this))
    , m_button(button)
    , m_buttonOpacity(new QGraphicsOpacityEffect(button)) {
    button->setGraphicsEffect(m_buttonOpacity);
    m_buttonOpacity->setOpacity(1.0);
    setFixedSize(panelSize);
    // Clicks pass through the panel to whatever lies below it, so disabling the button is what
    // blocks a second run.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_opacity->setOpacity(0.0);
    setGraphicsEffect(m_opacity);
    m_spinner->move((panelSize.width() - spinnerDiameter) / 2, 26);

    m_phraseTimer.setInterval(phraseIntervalMilliseconds);
    connect(&m_phraseTimer, &QTimer::timeout, this, &LoadingPanel::advancePhrase);
    m_textAnimation.setDuration(fadeMilliseconds);
    m_textAnimation.setStartValue(0.0);
    m_textAnimation.setEndValue(1.0);
    connect(&m_textAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_dissolve = v.toReal();
        update();
    });

    parent->installEventFilter(this);
    centreInParent();
    hide();
}

void LoadingPanel::start(QStringList phrases) {
    setButtonEnabled(false);
    m_phrases = std::move(phrases);
    m_phraseCounter = 0;
    m_phraseTimer.start();
    m_spinner->startAnimating();
    centreInParent();
    raise();
    show();
    fade(1.0, {});
}

// isRunning() turns false at once, while the panel stays visible and the button disabled until the
// fade ends. A start() during that fade replaces it, and then this callback does not run.
void LoadingPanel::stop(std::function<void()> finished) {
    m_phraseTimer.stop();
    fade(0.0, [this, finished = std::move(finished)] {
        hide();
        m_spinner->stopAnimating();
        setButtonEnabled(true);
        // Called last, so the callback finds the panel hidden and the button enabled.
        if (finished) {
            finished();
        }
    });
}

void LoadingPanel::setButtonEnabled(bool enabled) {
    // The button's effect dies with the button, so this one check covers both pointers.
    if (!m_button)
        return;
    m_button->setEnabled(enabled);
    m_buttonOpacity->setOpacity(enabled ? 1.0 : disabledButtonOpacity);
}

void LoadingPanel::advancePhrase() {
    // Also keeps the modulo below from dividing by zero.
    if (m_phrases.isEmpty()) {
        return;
    }
    // The counter moves before it is read: with three phrases the ticks show entries 1, 2, 0, 1
    // and so on.
    m_phraseCounter = (m_phraseCounter + 1) % m_phrases.size();
    setText(m_phrases.at(m_phraseCounter));
}

void LoadingPanel::setText(const QString& text) {
    m_previousText = m_text;
    m_text = text;
    m_dissolve = 0.0;
    // start() does nothing on an animation that is already running, so a change during a dissolve
    // has to stop it first.
    m_textAnimation.stop();
    m_textAnimation.start();
}

void LoadingPanel::fade(qreal to, std::function<void()> finished) {
    if (m_fadeAnimation) {
        m_fadeAnimation->stop();
        m_fadeAnimation->deleteLater();
    }
    auto* animation = new QVariantAnimation(this);
    m_fadeAnimation = animation;
    animation->setDuration(fadeMilliseconds);
    // Starting from the current opacity keeps a fade that reverses halfway from jumping.
    animation->setStartValue(m_opacity->opacity());
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_opacity->setOpacity(v.toReal()); });
    // An animation stopped early does not emit finished, so a replaced fade drops its callback.
    connect(animation, &QVariantAnimation::finished, this, [finished = std::move(finished)] {
        if (finished) {
            finished();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoadingPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(rect(), cornerRadius, cornerRadius);
    painter.fillPath(background, QColor(0, 0, 0, 191));

    const QFont font = systemFont(16, QFont::Medium);
    painter.setFont(font);
    const QRect textRect(textMargin, 84, width() - 2 * textMargin, QFontMetrics(font).height());
    const auto drawText = [&](const QString& text, qreal alpha) {
        QColor color(Qt::white);
        color.setAlphaF(alpha);
        painter.setPen(color);
        painter.drawText(textRect, Qt::AlignCenter,
                         QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
    };
    // At 0.25 the old text is drawn with alpha 0.75 and the new one with 0.25; at 1 only the new
    // one is left.
    if (m_dissolve < 1.0) {
        drawText(m_previousText, 1.0 - m_dissolve);
    }
    drawText(m_text, m_dissolve);
}

bool LoadingPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        centreInParent();
    }
    // The event is only observed; the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void LoadingPanel::centreInParent() {
    const QWidget* area = parentWidget();
    move((area->width() - width()) / 2, (area->height() - height()) / 2);
}
