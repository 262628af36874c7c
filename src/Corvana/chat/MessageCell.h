#pragma once

// MessageCell: what the user's and the answer's cells share. A row holds a
// rounded bubble at one edge, as wide as its content needs and at least 60
// pixels away from the other edge, with the content stacked inside it (10
// pixels above and below, 14 at the sides, 8 between items), and a 28-pixel row
// of action buttons under it at the same edge. The row's height follows its
// content at the width the list gives it and is never below 44 pixels.
//
// Placement is computed, not left to layouts: the height a list asks for and
// the geometry the row gets come from one calculation, so they always agree.

#include "chat/PictureView.h"
#include "platform/ui/CollectionViewCell.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class ActionButton;
class BubbleView;
class QHBoxLayout;

class MessageCell : public CollectionViewCell {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;
    static constexpr int otherEdgeGap = 60;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 10;
    static constexpr int contentSpacing = 8;
    static constexpr int actionRowHeight = 28;
    static constexpr int actionSpacing = 16;
    // Between the bubble and the action row.
    static constexpr int actionRowGap = 4;
    static constexpr int bubbleCornerRadius = 18;

    // The chat screen that carries out the cell's actions; it implements
    // ChatMessageCellDelegate. Held weakly.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    // The row this cell shows, when known.
    std::optional<int> indexPath() const { return m_indexPath; }
    void setIndexPath(std::optional<int> row) { m_indexPath = row; }

    BubbleView* bubbleView() const { return m_bubbleView; }
    QWidget* actionsStackView() const { return m_actionsStackView; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    enum class Edge { Leading, Trailing };

    // One item of the bubble's content, top to bottom.
    struct BubbleItem {
        QWidget* widget = nullptr;
        // Its size; a text item gives its natural width and takes the
        // bubble's whole content width, its height following that width.
        QSize size;
        bool isText = false;
    };

    MessageCell(Edge edge, QWidget* parent);

    // The visible items of the bubble for a row of cellWidth, whose content
    // may be at most maximumContentWidth wide. None: the bubble is hidden.
    virtual QList<BubbleItem> bubbleItems(int cellWidth, int maximumContentWidth) const = 0;
    // Called after the items got their geometry, to arrange what is inside them.
    virtual void bubbleItemsPlaced(int cellWidth);

    // Puts a widget at the start of the action row.
    void insertActionWidget(QWidget* widget);
    // Appends a button to the action row; an invalid tint means the default one.
    ActionButton* addActionButton(const QString& symbolName, const QString& toolTip,
                                  const QColor& tint = QColor());
    void setActionsVisible(bool visible);

    // Measure and place everything again after the content changed.
    void contentChanged();

    // Replaces `views` by one tappable view per picture that decodes, inside
    // `strip`, which is hidden when none does. A tap calls `tapped`.
    void rebuildPictureViews(QList<PictureView*>& views, const QList<QByteArray>& pictures,
                             PictureView::ContentMode mode, int cornerRadius, QWidget* strip,
                             const std::function<void(const QImage&)>& tapped);

    // The delegate interface, or null when there is no delegate.
    template <typename Interface> Interface* delegateAs() const {
        return qobject_cast<Interface*>(m_delegate.data());
    }

    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry {
        QRect bubble; // empty: no bubble
        QList<QRect> items;
        QRect actions;
        int height = 0;
    };

    static int maximumContentWidth(int cellWidth);
    Geometry geometryForWidth(int width, const QList<BubbleItem>& items) const;
    int atEdge(int cellWidth, int itemWidth) const;
    void placeViews();

    QPointer<QObject> m_delegate;
    std::optional<int> m_indexPath;
    Edge m_edge;
    BubbleView* m_bubbleView;
    QWidget* m_actionsStackView;
    QHBoxLayout* m_actionsLayout;
};
