/*
 * Puts a card with a drag handle and a content area over a dimmed window and keeps it at one of
 * two heights. The grabber only reports mouse movement through callbacks; the controller turns the
 * distances into heights. Selecting a detent, resizing the window and dragging all end in
 * placeSheet(), which positions the card and its children. m_detent remembers the chosen height
 * across resizes, while a drag changes only the geometry until its release selects a detent.
 */
#include "platform/ui/SheetViewController.h"

#include "platform/ui/DialogCard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

// The card: its colour, the top corners rounded.
class SheetViewController::Card : public QWidget {
public:
    explicit Card(SheetViewController& sheet)
        : QWidget(&sheet)
        , m_sheet(sheet) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The lower corners are rounded below the window's edge.
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, width(), height() + cornerRadius), cornerRadius,
                            cornerRadius);
        // Asked for at each paint, so a subclass's override and a changed palette take effect on
        // the next repaint.
        painter.fillPath(path, m_sheet.sheetColor());
    }

private:
    SheetViewController& m_sheet;
};

// The bar at the top of the card, to drag the card's height by.
class SheetViewController::Grabber : public QWidget {
public:
    Grabber(QWidget* parent, std::function<void(int)> dragged, std::function<void()> released,
            std::function<void()> doubleClicked)
        : QWidget(parent)
        , m_dragged(std::move(dragged))
        , m_released(std::move(released))
        , m_doubleClicked(std::move(doubleClicked)) {
        setObjectName(QStringLiteral("grabber"));
        setCursor(Qt::SizeVerCursor);
        setFixedHeight(grabberAreaHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor bar = palette().color(QPalette::WindowText);
        bar.setAlphaF(0.25);
        const QRectF shape((width() - grabberWidth) / 2.0, (height() - grabberThickness) / 2.0,
                           grabberWidth, grabberThickness);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        painter.drawRoundedRect(shape, grabberThickness / 2.0, grabberThickness / 2.0);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Measured in global coordinates because the grabber moves with the card during a drag; a
        // local position would shift along with it.
        m_pressY = event->globalPosition().y();
        m_dragging = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The distance is the total since the press, positive downwards, not the step since the
        // last move.
        if (m_dragging)
            m_dragged(qRound(event->globalPosition().y() - m_pressY));
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_dragging)
            m_released();
        m_dragging = false;
        event->accept();
    }
    // Qt delivers the second press of a double click here instead of to mousePressEvent(), so
    // m_dragging stays false and the final release does not settle the card again.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        m_doubleClicked();
        event->accept();
    }

private:
    std::function<void(int)> m_dragged;
    std::function<void()> m_released;
    std::function<void()> m_doubleClicked;
    qreal m_pressY = 0;
    bool m_dragging = false;
};

SheetViewController::SheetViewController(QWidget* parent)
    : ViewController(parent)
    , m_sheet(new Card(*this)) {
    setAutoFillBackground(false);
    m_sheet->setObjectName(QStringLiteral("sheetView"));
    m_grabber = new Grabber(
        m_sheet, [this](int distance) { grabberDragged(distance); }, [this] { grabberReleased(); },
        [this] { setSelectedDetent(m_detent == Detent::Medium ? Detent::Large : Detent::Medium); });
    m_content = new QWidget(m_sheet);
    m_content->setObjectName(QStringLiteral("contentView"));
}

// Places the card even when the detent is unchanged: a short drag that settles back on the same
// detent relies on it.
void SheetViewController::setSelectedDetent(Detent detent) {
    m_detent = detent;
    placeSheet(detentHeight(detent));
}

int SheetViewController::detentHeight(Detent detent) const {
    const int large = std::max(0, height() - largeTopGap);
    if (detent == Detent::Large)
        return large;
    // A window 800 high gives 400 for medium and 760 for large; at 500 the minimum lifts medium to
    // 300; at 320 both are 280.
    return std::min(large, std::max(minimumSheetHeight, height() / 2));
}

QColor SheetViewController::sheetColor() const {
    return palette().color(QPalette::Base);
}

bool SheetViewController::cancelRequested() {
    dismiss(true);
    return true;
}

void SheetViewController::paintEvent(QPaintEvent*) {
    DialogCard::paintDimming(*this);
}

void SheetViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    placeSheet(detentHeight(m_detent));
}

void SheetViewController::mousePressEvent(QMouseEvent* event) {
    // Presses that the card's widgets ignore propagate up to here, hence the test against the
    // card's geometry.
    m_pressedBeside = event->button() == Qt::LeftButton &&
                      !m_sheet->geometry().contains(event->position().toPoint());
    event->accept();
}

void SheetViewController::mouseReleaseEvent(QMouseEvent* event) {
    // Press and release must both fall beside the card, so a drag that starts or ends on it does
    // not dismiss the sheet.
    const bool beside = m_pressedBeside && rect().contains(event->position().toPoint()) &&
                        !m_sheet->geometry().contains(event->position().toPoint());
    m_pressedBeside = false;
    event->accept();
    if (beside)
        cancelRequested();
}

void SheetViewController::placeSheet(int height) {
    const int width = std::min(this->width(), maximumSheetWidth);
    m_sheet->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
    m_grabber->setGeometry(0, 0, width, grabberAreaHeight);
    m_content->setGeometry(0, grabberAreaHeight, width, std::max(0, height - grabberAreaHeight));
}

// Dragging down lowers the card; it never gets lower than a medium sheet
// would be on a small window, nor higher than a large one.
void SheetViewController::grabberDragged(int distance) {
    // Zero means no drag is under way. The first move records the height that all later distances
    // are subtracted from: starting at 400, distances of 50 and then 80 give 350 and then 320.
    if (m_dragStartHeight == 0)
        m_dragStartHeight = m_sheet->height();
    const int large = detentHeight(Detent::Large);
    // Capped at the large height because std::clamp needs its lower bound not to exceed the upper
    // one.
    const int lowest = std::min(large, minimumSheetHeight);
    placeSheet(std::clamp(m_dragStartHeight - distance, lowest, large));
}

void SheetViewController::grabberReleased() {
    m_dragStartHeight = 0;
    const int height = m_sheet->height();
    const int medium = detentHeight(Detent::Medium);
    const int large = detentHeight(Detent::Large);
    // A tie goes to medium: between 400 and 760, a card left at 580 settles at medium and one at
    // 581 at large.
    setSelectedDetent(std::abs(height - medium) <= std::abs(large - height) ? Detent::Medium
                                                                            : Detent::Large);
}
