#pragma once

// FavoriteCell: one card of the favourites list: a yellow star at the top
// leading corner, the question (at most two lines) and the shortened answer
// (at most three lines) beside it, a chevron at the trailing end. The card
// slides left to uncover a red area with a delete button: dragged with the
// mouse or a finger, or pushed by a touchpad's horizontal scroll. A click on
// the closed card runs tapAction; a click on an open card closes it. The card
// takes the pressed look while the button is down on it, unless it is open.

#include "platform/ui/CollectionViewCell.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

class PressedCardAnimation;
class QLabel;
class QTimer;
class QToolButton;
class QVariantAnimation;
class QWheelEvent;

class FavoriteCell : public CollectionViewCell {
    Q_OBJECT

public:
    // How far the open card is slid; the red area behind it is wider, so that
    // it also fills in behind the card's rounded trailing corners.
    static constexpr int deleteButtonWidth = 80;
    static constexpr int deleteAreaWidth = 100;
    static constexpr int deleteButtonSize = 44;
    static constexpr int slideMilliseconds = 250;
    // A drag that ends beyond this distance, or faster than this speed (in
    // pixels per second), opens a closed card.
    static constexpr qreal openingDistance = 40;
    static constexpr qreal openingVelocity = 500;
    // An open card dragged right by this distance or more closes.
    static constexpr qreal closingDistance = 20;
    // A touchpad swipe ends after this pause without scroll events.
    static constexpr int scrollPanPauseMilliseconds = 150;

    // The card's offset while dragged: the translation from where the drag
    // began (closed at 0, open at -deleteButtonWidth), kept within
    // -deleteAreaWidth … 0.
    static qreal dragOffset(qreal translation, bool wasOpen);
    // Whether the card is open once a drag with this translation and release
    // velocity (negative: leftwards) ends.
    static bool endsOpen(qreal translation, qreal velocity, bool wasOpen);

    explicit FavoriteCell(QWidget* parent = nullptr);

    // The texts as given (the screen trims and shortens them).
    void configure(const QString& request, const QString& response);
    QString requestText() const { return m_requestText; }
    QString responseText() const { return m_responseText; }

    // Set by the screen for each item; cleared when the cell is reused.
    std::function<void()> deleteAction;
    std::function<void()> tapAction;

    bool isShowingDelete() const { return m_isShowingDelete; }
    // Slides the card open or closed (animated over 0.25 s, easing out).
    void setShowingDelete(bool open, bool animated);
    // The card's current horizontal offset: 0 closed, -deleteButtonWidth open.
    qreal containerOffset() const { return m_offset; }

    // The swipe, from whichever input drives it: started, updated with the
    // translation since it started, finished or cancelled with the release
    // velocity.
    void handlePan(Qt::GestureState state, qreal translation = 0, qreal velocity = 0);
    // The delete button's action.
    void swipeDeleteTapped();

    QWidget* containerView() const { return m_containerView; }
    QWidget* deleteBackgroundView() const { return m_deleteBackgroundView; }
    QToolButton* swipeDeleteButton() const { return m_swipeDeleteButton; }
    QLabel* starIcon() const { return m_starIcon; }
    QLabel* requestLabel() const { return m_requestLabel; }
    QLabel* responseLabel() const { return m_responseLabel; }
    QLabel* chevronImageView() const { return m_chevronImageView; }
    PressedCardAnimation* pressedAnimation() const { return m_pressedAnimation; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void prepareForReuse() override;
    // The keyboard selection rings the card in the accent colour, as in the
    // prompt library.
    void setSelected(bool selected) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A press, drag and release of the mouse or a finger on the card.
    void pointerPressed(QPointF position, qint64 timestamp);
    void pointerMoved(QPointF position, qint64 timestamp);
    void pointerReleased(QPointF position, qint64 timestamp);
    void pointerCancelled();
    bool scrolled(const QWheelEvent& event);
    void addSample(qreal translation, qint64 timestamp);
    qreal velocity() const;

    void setOffset(qreal offset);
    void placeContents();
    void applyColours();
    int textWidth(int cellWidth) const;
    int textHeight(int cellWidth) const;

    QString m_requestText;
    QString m_responseText;
    bool m_isShowingDelete = false;
    qreal m_offset = 0;

    QWidget* m_deleteBackgroundView;
    QToolButton* m_swipeDeleteButton;
    QWidget* m_containerView;
    QLabel* m_starIcon;
    QLabel* m_requestLabel;
    QLabel* m_responseLabel;
    QLabel* m_chevronImageView;
    PressedCardAnimation* m_pressedAnimation;
    QVariantAnimation* m_slideAnimation;

    // The gesture in progress.
    enum class Pointer { None, Pressed, Panning };
    Pointer m_pointer = Pointer::None;
    QPointF m_pressPosition;
    bool m_wasOpen = false;
    // Recent (timestamp in ms, translation) pairs, for the release velocity.
    QList<QPair<qint64, qreal>> m_samples;
    // A touchpad swipe: its translation so far, and the pause that ends it.
    bool m_scrollPanning = false;
    qreal m_scrollTranslation = 0;
    QElapsedTimer m_scrollClock;
    QTimer* m_scrollPause;
};
