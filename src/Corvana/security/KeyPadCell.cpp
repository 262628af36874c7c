/*
 * Paints a round keypad button, hit-tests it, and wraps it in a cell that shows a text, an image
 * or an empty place. The cell's content comes from a layout resource, and instantiate checks that
 * it holds the button before the private constructor runs, so m_keyBtn is never null. Painting
 * prefers an icon over text, so each show method sets both. The painted circle and the clickable
 * area come from the same geometry and must stay that way.
 */
#include "security/KeyPadCell.h"

#include "AppLogging.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/SystemFont.h"
#include "security/PasscodeConfig.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace {
constexpr int preferredKeySize = 72;
constexpr int smallestKeySize = 36;
constexpr int imageSize = 28;
} // namespace

KeyButton::KeyButton(QWidget* parent)
    : QAbstractButton(parent) {
    // A click on a key leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize KeyButton::sizeHint() const {
    return {preferredKeySize, preferredKeySize};
}

QSize KeyButton::minimumSizeHint() const {
    return {smallestKeySize, smallestKeySize};
}

QRectF KeyButton::circle() const {
    // One pixel less than the shorter side keeps the smoothed edge inside the widget: a 72 by 90
    // button gets a circle 71 wide, centred at (36, 45).
    const qreal diameter = std::min(width(), height()) - 1;
    QRectF bounds(0, 0, diameter, diameter);
    bounds.moveCenter(QRectF(rect()).center());
    return bounds;
}

bool KeyButton::hitButton(const QPoint& position) const {
    // Squared distances are compared, which needs no square root. Clicks in the corners outside
    // the circle do not count.
    const QPointF offset = QPointF(position) - circle().center();
    const qreal radius = circle().width() / 2;
    return QPointF::dotProduct(offset, offset) <= radius * radius;
}

void KeyButton::paintEvent(QPaintEvent*) {
    const PasscodeConfig& config = PasscodeConfig::shared();
    const bool pressed = isDown();
    const QColor tint = pressed ? config.keyHighlitedTintColor : config.keyTintColor;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = circle();
    if (pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(config.keyHighlitedBackgroundColor);
        painter.drawEllipse(bounds);
    }
    if (!icon().isNull()) {
        // A template image: its shape, filled with the tint.
        const int side = std::min(imageSize, int(bounds.width() / 2));
        QPixmap shape = icon().pixmap(QSize(side, side), devicePixelRatioF());
        QPainter tinting(&shape);
        // SourceIn keeps the alpha already in the pixmap and replaces its colour, so only the
        // drawn shape takes the tint.
        tinting.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinting.fillRect(shape.rect(), tint);
        tinting.end();
        QRectF target(0, 0, side, side);
        target.moveCenter(bounds.center());
        // The source rectangle counts the pixmap's own pixels, the target logical ones: at a
        // device ratio of 2, a side of 28 is drawn from 56 pixels.
        painter.drawPixmap(target, shape, QRectF(shape.rect()));
        return;
    }
    // The size follows the circle: 71 gives 26, while 35, in the smallest key, would give 13 and
    // is raised to 14.
    painter.setFont(systemFont(std::max(14, int(bounds.height() * 0.38)), QFont::Light));
    painter.setPen(tint);
    painter.drawText(bounds, Qt::AlignCenter, text());
}

KeyPadCell* KeyPadCell::instantiate(QWidget* parent) {
    const QHash<QString, LayoutResource::WidgetFactory> widgets = {
        {QStringLiteral("KeyButton"), [](QWidget* owner) {
             return new KeyButton(owner);
         }}};
    // Held by a unique_ptr so that the early return for a lacking button frees the content;
    // release hands it to the new cell.
    std::unique_ptr<QWidget> content(LayoutResource::instantiate(
        QStringLiteral("KeyPadCell"), reuseIdentifier, nullptr, widgets));
    if (!content)
        return nullptr;
    if (!content->findChild<KeyButton*>(QStringLiteral("keyBtn"))) {
        qCInfo(lcUi).noquote() << QStringLiteral(
            "Layout resource \"KeyPadCell/kKeyPadCell\" lacks the key button");
        return nullptr;
    }
    return new KeyPadCell(content.release(), parent);
}

KeyPadCell::KeyPadCell(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_keyBtn(content->findChild<KeyButton*>(QStringLiteral("keyBtn"))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes content a child of this cell, which from then on deletes it.
    layout->addWidget(content);
    QSizePolicy keepsPlace = m_keyBtn->sizePolicy();
    // A hidden key keeps its space, so a blank cell does not shift its neighbours.
    keepsPlace.setRetainSizeWhenHidden(true);
    m_keyBtn->setSizePolicy(keepsPlace);
}

void KeyPadCell::showTitle(const QString& title) {
    m_keyBtn->setIcon({});
    m_keyBtn->setText(title);
    m_keyBtn->setAccessibleName(title);
    m_keyBtn->show();
}

void KeyPadCell::showImage(const QIcon& image) {
    m_keyBtn->setText({});
    m_keyBtn->setIcon(image);
    m_keyBtn->show();
}

void KeyPadCell::showBlank() {
    m_keyBtn->setText({});
    m_keyBtn->setIcon({});
    m_keyBtn->hide();
}
