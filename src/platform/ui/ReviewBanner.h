#pragma once

// The invitation to rate Corvana: a banner that slides down from the top of a
// window to just under its navigation bar (clear of the composer), with
// "Enjoying Corvana?", a button that opens the store page in the browser and a
// close button. It slides out again by itself after visibleMilliseconds, so
// that it never hides the latest messages for long, and removes itself once
// gone.

#include <QUrl>
#include <QWidget>

class QPushButton;
class QToolButton;

class ReviewBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int visibleMilliseconds = 12'000;
    static constexpr int slideMilliseconds = 250;

    // Shown over window (any widget: its window is used).
    ReviewBanner(QWidget* window, QUrl storePage);

    QPushButton* rateButton() const { return m_rateButton; }
    QToolButton* closeButton() const { return m_closeButton; }

    // Slides out and removes the banner; repeated calls do nothing more.
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect shownGeometry() const;
    void slide(QPoint from, QPoint to);

    QUrl m_storePage;
    QPushButton* m_rateButton;
    QToolButton* m_closeButton;
    bool m_closing = false;
};
