#pragma once

// SheetViewController: the base of a screen presented as a page sheet. Over
// the dimmed window a card rises from the bottom edge, rounded at its top,
// with a grabber (a short bar) at the top centre. The sheet has two heights:
// medium (half the window) and large (the window less a strip at the top); it
// opens at medium. Dragging the grabber resizes the card, which settles at the
// nearer of the two heights when the button is released; a double click on
// the grabber switches between them. A click on the dimmed window outside the
// card is the sheet's cancel path, as Escape is (cancelRequested()). On a
// wide window the card keeps to a readable width, centred.
//
// A subclass fills contentView() (below the grabber) and may colour the card.

#include "platform/ui/ViewController.h"

#include <QColor>

class SheetViewController : public ViewController {
    Q_OBJECT

public:
    enum class Detent { Medium, Large };

    static constexpr int maximumSheetWidth = 640;
    // Left free above a large sheet, so that the dimmed window still shows.
    static constexpr int largeTopGap = 40;
    // The lowest a medium sheet (and a dragged one) gets, window permitting.
    static constexpr int minimumSheetHeight = 300;
    static constexpr int cornerRadius = 12;
    static constexpr int grabberAreaHeight = 16;
    static constexpr int grabberWidth = 36;
    static constexpr int grabberThickness = 5;

    explicit SheetViewController(QWidget* parent = nullptr);

    // The card, and the area of it below the grabber.
    QWidget* sheetView() const { return m_sheet; }
    QWidget* contentView() const { return m_content; }
    QWidget* grabber() const { return m_grabber; }

    Detent selectedDetent() const { return m_detent; }
    void setSelectedDetent(Detent detent);
    // The card's height at a detent in the current window.
    int detentHeight(Detent detent) const;

    // The card's colour when it is drawn; the palette's base colour by default.
    virtual QColor sheetColor() const;

protected:
    // Escape and a click beside the card: closes the sheet, animated.
    bool cancelRequested() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Card;
    class Grabber;

    void placeSheet(int height);
    void grabberDragged(int distance);
    void grabberReleased();

    QWidget* m_sheet;
    QWidget* m_grabber;
    QWidget* m_content;
    Detent m_detent = Detent::Medium;
    int m_dragStartHeight = 0;
    bool m_pressedBeside = false;
};
