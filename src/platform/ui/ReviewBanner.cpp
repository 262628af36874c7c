/*
 * Shows a rating invitation as a child widget laid over a window. The constructor builds the row,
 * starts the timer that closes it and slides it in from above the window's top edge. The rate
 * button, the close button and the timer all end in close, which slides the banner out and then
 * schedules its deletion. Until then an event filter on the window keeps the banner's geometry up
 * to date.
 */
#include "platform/ui/ReviewBanner.h"

#include "platform/Localizable.h"
#include "platform/ui/DialogCard.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Symbols.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int bannerMaximumWidth = 460;
constexpr int bannerHeight = 56;
constexpr int margin = 12;
constexpr int buttonRadius = 8;
} // namespace

// The banner becomes a child of the top-level window, not of the widget passed in, so that its
// geometry is in window coordinates. It must be created with new, because it deletes itself.
ReviewBanner::ReviewBanner(QWidget* window, QUrl storePage)
    : QWidget(window->window())
    , m_storePage(std::move(storePage))
    , m_rateButton(new QPushButton(Localizable::tr("Rate Corvana"), this))
    , m_closeButton(new QToolButton(this)) {
    setObjectName(QStringLiteral("reviewBanner"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->setSpacing(8);
    auto* question = new QLabel(Localizable::tr("Enjoying Corvana?"), this);
    QFont questionFont = question->font();
    questionFont.setPixelSize(15);
    questionFont.setWeight(QFont::DemiBold);
    question->setFont(questionFont);
    layout->addWidget(question, 1);

    m_rateButton->setStyleSheet(filledButtonStyle(buttonRadius));
    m_rateButton->setMinimumHeight(34);
    m_rateButton->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_rateButton);

    m_closeButton->setIcon(
        Symbols::icon(QStringLiteral("xmark.circle.fill"), QColor(142, 142, 147)));
    m_closeButton->setIconSize(QSize(24, 24));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setToolTip(Localizable::tr("Close"));
    m_closeButton->setAccessibleName(Localizable::tr("Close"));
    layout->addWidget(m_closeButton);

    connect(m_rateButton, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(m_storePage);
        close();
    });
    connect(m_closeButton, &QToolButton::clicked, this, &ReviewBanner::close);
    // Counted from construction, so the slide in is part of this time. With the banner as context,
    // the call is dropped if the banner is gone earlier.
    QTimer::singleShot(visibleMilliseconds, this, &ReviewBanner::close);

    parentWidget()->installEventFilter(this);
    const QRect shown = shownGeometry();
    // Moves the final place up until its last row is at y = -1, just out of sight: the 56 pixel
    // banner starts at y = -56.
    setGeometry(shown.translated(0, -shown.bottom() - 1));
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    show();
    raise();
    slide(pos(), shown.topLeft());
}

void ReviewBanner::close() {
    if (m_closing)
        return;
    // Set before the slide, so that a second click or the timer cannot start another one and a
    // resize no longer moves the banner back into view.
    m_closing = true;
    slide(pos(), QPoint(x(), -height()));
    // Waits as long as the slide lasts, so that the banner is out of sight when it is deleted.
    QTimer::singleShot(slideMilliseconds, this, &QObject::deleteLater);
}

QRect ReviewBanner::shownGeometry() const {
    const QWidget* window = parentWidget();
    // A window 800 wide gives the full 460 at x = 170; one 400 wide gives 376 at x = 12.
    const int width = std::min(bannerMaximumWidth, window->width() - 2 * margin);
    return {(window->width() - width) / 2, NavigationBar::barHeight + margin, width, bannerHeight};
}

void ReviewBanner::slide(QPoint from, QPoint to) {
    auto* animation = new QPropertyAnimation(this, "pos", this);
    animation->setDuration(slideMilliseconds);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Follows the window's size, staying centred under the navigation bar.
bool ReviewBanner::eventFilter(QObject* watched, QEvent* event) {
    // The resize is only observed: the event still goes on to the window itself.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !m_closing)
        setGeometry(shownGeometry());
    return QWidget::eventFilter(watched, event);
}

void ReviewBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset puts the 1 pixel outline on whole pixels and inside the widget, where
    // it is not clipped.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DialogCard::cornerRadius,
                        DialogCard::cornerRadius);
    painter.fillPath(card, palette().color(QPalette::Base));
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.15);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(card);
}
