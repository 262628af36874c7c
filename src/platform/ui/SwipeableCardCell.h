#pragma once

// SwipeableCardCell: the base of a list row drawn as a rounded card that
// slides left to uncover a red area with a delete button: dragged with the
// mouse or a finger, or pushed by a touchpad's horizontal scroll. A click on
// the closed card runs tapAction; a click on an open card closes it. The card
// takes the pressed look while the button is down on it, unless it is open,
// and wears an accent ring while its row holds the keyboard selection.
//
// A subclass puts its contents into containerView() and lays them out in
// layoutCard(); input on them must reach the card (make labels transparent
// for mouse events).

#include "platform/ui/CollectionViewCell.h"

#include <QFont>
#include <QList>
#include <QPointF>

#include <functional>

class PressedCardAnimation;
class QLabel;
class QTimer;
class QToolButton;
class QVariantAnimation;
class QWheelEvent;

class SwipeableCardCell : public CollectionViewCell {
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

    explicit SwipeableCardCell(QWidget* parent = nullptr);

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
    PressedCardAnimation* pressedAnimation() const { return m_pressedAnimation; }

    // Closes the card at once and clears the actions; a subclass that
    // overrides it calls this one.
    void prepareForReuse() override;
    void setSelected(bool selected) override;

protected:
    // A label for the user's own text (plain, never markup) in the card's
    // contents, top-left aligned; clicks go through it to the card.
    QLabel* makeTextLabel(const char* name, int pixelSize, QFont::Weight weight);
    // Places the card's contents; the card spans the whole cell.
    virtual void layoutCard() {}
    // The palette changed: colours derived from it are to be set again.
    virtual void applyCardColours() {}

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
    void placeSwipeParts();
    void applyColours();

    bool m_isShowingDelete = false;
    qreal m_offset = 0;

    QWidget* m_deleteBackgroundView;
    QToolButton* m_swipeDeleteButton;
    QWidget* m_containerView;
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
    QTimer* m_scrollPause;
};
