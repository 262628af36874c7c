#pragma once

// The image studio's loading panel: a dark rounded panel centred over its
// parent, with a large white spinner and one line of white text. While a run
// is on, the text changes every 2 seconds to the next of the run's phrases,
// cross-dissolving. The text is not reset between runs: a run shows the
// previous run's last phrase (or the initial text) until its first change.
// The button that starts a run is disabled and drawn at half opacity while
// the run is on.

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class ActivityIndicatorView;
class QAbstractButton;

class LoadingPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int phraseIntervalMilliseconds = 2000;
    static constexpr int fadeMilliseconds = 300;
    static constexpr qreal disabledButtonOpacity = 0.5;

    // `button` (a child of `parent`'s screen) is the one that starts a run.
    LoadingPanel(QString initialText, QAbstractButton* button, QWidget* parent);

    // The text shown (the one being dissolved to, during a change).
    QString text() const { return m_text; }
    // A run is on from start() until stop().
    bool isRunning() const { return m_phraseTimer.isActive(); }

    // Disables the button, fades the panel in, starts the spinner and the
    // phrase timer; the phrase counter starts at 0 for this run.
    void start(QStringList phrases);
    // Cancels the phrase timer and fades the panel out; once it is hidden
    // the spinner stops, the button is enabled again and `finished` runs.
    void stop(std::function<void()> finished);

    // One tick of the phrase timer: the counter moves on (modulo the
    // number of phrases) and the text dissolves to that phrase.
    void advancePhrase();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centreInParent();
    void setText(const QString& text);
    void fade(qreal to, std::function<void()> finished);
    void setButtonEnabled(bool enabled);

    QString m_text;
    QString m_previousText;
    qreal m_dissolve = 1.0;
    QStringList m_phrases;
    int m_phraseCounter = 0;
    QTimer m_phraseTimer;
    QVariantAnimation m_textAnimation;
    QGraphicsOpacityEffect* m_opacity;
    QPointer<QVariantAnimation> m_fadeAnimation;
    ActivityIndicatorView* m_spinner;
    QPointer<QAbstractButton> m_button;
    QGraphicsOpacityEffect* m_buttonOpacity;
};
