/*
 * Lays out one chat row: a bubble with its content stacked inside, and an optional row of action
 * buttons. Measuring (heightForWidth, sizeHint) and placing (placeViews) both ask the subclass for
 * its bubble items and run them through geometryForWidth, so both see the same rectangles. After
 * altering what a row shows, contentChanged places the views and then announces that the wanted
 * height may differ.
 */
#include "chat/MessageCell.h"

#include "chat/ActionButton.h"
#include "chat/BubbleView.h"
#include "platform/Localizable.h"

#include <QHBoxLayout>

#include <algorithm>

MessageCell::MessageCell(Edge edge, QWidget* parent)
    : CollectionViewCell(parent)
    , m_edge(edge)
    , m_bubbleView(new BubbleView(Qt::transparent, bubbleCornerRadius, this))
    , m_actionsStackView(new QWidget(this))
    , m_actionsLayout(new QHBoxLayout(m_actionsStackView)) {
    m_bubbleView->setObjectName(QStringLiteral("bubbleView"));
    m_actionsStackView->setObjectName(QStringLiteral("actionsStackView"));
    m_actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_actionsLayout->setSpacing(actionSpacing);
}

ActionButton* MessageCell::addActionButton(const QString& symbolName, const QString& toolTip,
                                           const QColor& tint) {
    auto* button = new ActionButton(symbolName, toolTip, m_actionsStackView,
                                    tint.isValid() ? tint : ActionButton::defaultTint);
    m_actionsLayout->addWidget(button);
    return button;
}

void MessageCell::insertActionWidget(QWidget* widget) {
    widget->setParent(m_actionsStackView);
    m_actionsLayout->insertWidget(0, widget);
}

void MessageCell::setActionsVisible(bool visible) {
    m_actionsStackView->setVisible(visible);
}

void MessageCell::bubbleItemsPlaced(int) {}

// A 400-pixel row leaves 400 - 60 - 2 * 14 = 312 for content. The clamp keeps a very narrow row,
// such as one not yet laid out, from giving a negative width.
int MessageCell::maximumContentWidth(int cellWidth) {
    return std::max(0, cellWidth - otherEdgeGap - 2 * horizontalPadding);
}

// Trailing means right in a left-to-right layout and left in a right-to-left one, so the item goes
// to the right just when one of the two conditions holds.
int MessageCell::atEdge(int cellWidth, int itemWidth) const {
    const bool trailing = m_edge == Edge::Trailing;
    return trailing != isRightToLeft() ? cellWidth - itemWidth : 0;
}

MessageCell::Geometry MessageCell::geometryForWidth(int width,
                                                    const QList<BubbleItem>& items) const {
    Geometry geometry;
    // The widest item sets the width, capped by the limit: items 500 and 120 wide in a 400-pixel
    // row give 312, hence a bubble of 340 that leaves the gap of 60.
    int contentWidth = 0;
    for (const BubbleItem& item : items)
        contentWidth =
            std::max(contentWidth, std::min(item.size.width(), maximumContentWidth(width)));

    int bottom = 0;
    if (!items.isEmpty()) {
        int y = verticalPadding;
        for (const BubbleItem& item : items) {
            const int itemWidth =
                item.isText ? contentWidth : std::min(item.size.width(), contentWidth);
            const int itemHeight =
                item.isText ? item.widget->heightForWidth(itemWidth) : item.size.height();
            geometry.items.append(QRect(horizontalPadding, y, itemWidth, itemHeight));
            y += itemHeight + contentSpacing;
        }
        const int bubbleWidth = contentWidth + 2 * horizontalPadding;
        // The loop leaves y one spacing past the last item. Items 20 and 30 high move y from 10 to
        // 38 to 76, and 76 - 8 + 10 = 78.
        const int bubbleHeight = y - contentSpacing + verticalPadding;
        geometry.bubble = QRect(atEdge(width, bubbleWidth), 0, bubbleWidth, bubbleHeight);
        bottom = bubbleHeight;
    }
    // Asks for the explicit hidden state, not isVisible(), which is also false while a parent is
    // hidden and would drop the action row from an early measurement.
    if (!m_actionsStackView->isHidden()) {
        const int actionsWidth = m_actionsStackView->sizeHint().width();
        const int top = bottom > 0 ? bottom + actionRowGap : 0;
        geometry.actions = QRect(atEdge(width, actionsWidth), top, actionsWidth, actionRowHeight);
        bottom = top + actionRowHeight;
    }
    geometry.height = std::max(minimumHeight, bottom);
    return geometry;
}

int MessageCell::heightForWidth(int width) const {
    return geometryForWidth(width, bubbleItems(width, maximumContentWidth(width))).height;
}

QSize MessageCell::sizeHint() const {
    return {width(), heightForWidth(width())};
}

void MessageCell::placeViews() {
    const int width = this->width();
    const QList<BubbleItem> items = bubbleItems(width, maximumContentWidth(width));
    const Geometry geometry = geometryForWidth(width, items);
    m_bubbleView->setVisible(!geometry.bubble.isEmpty());
    m_bubbleView->setGeometry(geometry.bubble);
    for (qsizetype index = 0; index < items.size(); ++index)
        items.at(index).widget->setGeometry(geometry.items.at(index));
    m_actionsStackView->setGeometry(geometry.actions);
    bubbleItemsPlaced(width);
}

void MessageCell::contentChanged() {
    // Places at once, because a resize event comes only when the size really changes, and new
    // content may need the same height.
    placeViews();
    updateGeometry();
}

void MessageCell::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    placeViews();
}

void MessageCell::rebuildPictureViews(QList<PictureView*>& views, const QList<QByteArray>& pictures,
                                      PictureView::ContentMode mode, int cornerRadius,
                                      QWidget* strip,
                                      const std::function<void(const QImage&)>& tapped) {
    qDeleteAll(views);
    views.clear();
    for (const QByteArray& bytes : pictures) {
        QImage image = QImage::fromData(bytes);
        // Skipped pictures get no view, so an index into views need not match the index into
        // pictures.
        if (image.isNull())
            continue;
        auto* view = new PictureView(std::move(image), mode, cornerRadius, strip);
        view->setCursor(Qt::PointingHandCursor);
        view->setToolTip(Localizable::tr("Show Picture"));
        connect(view, &PictureView::tapped, this, [view, tapped] { tapped(view->image()); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        view->show();
        views.append(view);
    }
    strip->setVisible(!views.isEmpty());
}
