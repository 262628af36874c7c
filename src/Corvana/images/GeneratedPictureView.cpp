/*
 * Paints a rounded area that shows either a placeholder or a picture and cross-dissolves between
 * two such states. showPicture stores the outgoing and incoming content and starts
 * m_dissolveAnimation, whose value drives m_dissolve and a repaint per step; paintEvent blends the
 * two by that value. An empty optional stands for the placeholder, so the first picture dissolves
 * from it by the same path as later ones. When the animation finishes, the old picture is released
 * and the caller's callback runs.
 */
#include "images/GeneratedPictureView.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <utility>

namespace {
constexpr int cornerRadius = 16;
constexpr int placeholderSymbolSize = 64;
constexpr int placeholderSpacing = 12;
constexpr int shareButtonMargin = 12;
constexpr int shareSymbolSize = 22;
const QColor areaBackground(0xF2, 0xF2, 0xF7);
} // namespace

GeneratedPictureView::GeneratedPictureView(QWidget* parent)
    : QWidget(parent)
    , m_shareButton(new QToolButton(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_shareButton->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), Qt::white));
    m_shareButton->setIconSize(QSize(shareSymbolSize, shareSymbolSize));
    m_shareButton->setFixedSize(shareButtonSide, shareButtonSide);
    m_shareButton->setCursor(Qt::PointingHandCursor);
    m_shareButton->setToolTip(Localizable::tr("Share"));
    // Half the side as the radius makes the button a circle: 22 pixels for a side of 44.
    m_shareButton->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(0, 0, 0, 128); border: none;"
                       " border-radius: %1px; }"
                       "QToolButton:hover { background: rgba(0, 0, 0, 160); }"
                       "QToolButton:pressed { background: rgba(0, 0, 0, 192); }")
            .arg(shareButtonSide / 2));
    // Hidden until showPicture shows it for the first picture; nothing hides it again after that.
    m_shareButton->hide();

    m_dissolveAnimation.setDuration(dissolveMilliseconds);
    m_dissolveAnimation.setStartValue(0.0);
    m_dissolveAnimation.setEndValue(1.0);
    connect(&m_dissolveAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) {
                m_dissolve = value.toReal();
                update();
            });
    connect(&m_dissolveAnimation, &QVariantAnimation::finished, this, [this] {
        m_previousPicture.reset();
        // The callback is moved out of the member before it runs, so it runs once, and a callback
        // that calls showPicture again can store a new one without its being overwritten.
        if (const std::function<void()> finished = std::exchange(m_dissolveFinished, {}))
            finished();
    });
}

QSize GeneratedPictureView::sizeHint() const {
    return {400, 400};
}

void GeneratedPictureView::showPicture(const QImage& picture, std::function<void()> finished) {
    // A change still dissolving ends here, as if its transition had run out.
    if (m_dissolveAnimation.state() == QAbstractAnimation::Running)
        m_dissolveAnimation.setCurrentTime(dissolveMilliseconds);
    // Before the first picture this copies an empty optional, which paintContent draws as the
    // placeholder.
    m_previousPicture = m_picture;
    m_picture = picture;
    m_dissolve = 0.0;
    m_dissolveFinished = std::move(finished);
    m_shareButton->show();
    m_shareButton->raise();
    m_dissolveAnimation.start();
}

void GeneratedPictureView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the button at the right edge at any width: in a 400 pixel wide view its left side is
    // at 400 - 12 - 44 = 344.
    m_shareButton->move(width() - shareButtonMargin - shareButtonSide, shareButtonMargin);
}

void GeneratedPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // Set before anything is painted, so the background and a picture that reaches the edges are
    // both cut to the rounded corners.
    painter.setClipPath(clip);
    painter.fillRect(rect(), areaBackground);
    // At a value of 0.25 the old content is drawn at 75 % and the new one over it at 25 %. At rest
    // the value is 1 and only the current content is drawn.
    if (m_dissolve < 1.0) {
        painter.setOpacity(1.0 - m_dissolve);
        paintContent(painter, m_previousPicture);
    }
    painter.setOpacity(m_dissolve);
    paintContent(painter, m_picture);
}

void GeneratedPictureView::paintContent(QPainter& painter,
                                        const std::optional<QImage>& picture) const {
    if (picture) {
        // The whole picture is fitted in, enlarged if it is small, and centred with the background
        // showing beside it. A 1024 x 512 picture in a 400 x 400 view becomes 400 x 200 with 100
        // pixels free above and below.
        const QSize shown = picture->size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                           shown);
        painter.drawImage(target, *picture);
        return;
    }
    const QFont font = systemFont(16);
    const int textHeight = QFontMetrics(font).height();
    // Symbol, gap and text are centred as one block. With a text height of 20 in a 400 pixel high
    // view, top is (400 - 64 - 12 - 20) / 2 = 152.
    const int top = (height() - placeholderSymbolSize - placeholderSpacing - textHeight) / 2;
    const QPixmap symbol =
        Symbols::pixmap(QStringLiteral("photo"), SystemColors::grey(),
                        QSize(placeholderSymbolSize, placeholderSymbolSize), devicePixelRatioF());
    painter.drawPixmap((width() - placeholderSymbolSize) / 2, top, symbol);
    painter.setFont(font);
    painter.setPen(SystemColors::grey());
    const QRect textRect(0, top + placeholderSymbolSize + placeholderSpacing, width(), textHeight);
    painter.drawText(textRect, Qt::AlignCenter,
                     Localizable::tr("Your generated image will appear here"));
}
