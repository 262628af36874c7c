/*
 * Shows a question as picture thumbnails and white text in a blue bubble, with buttons to act on
 * it. configure() stores the content, decides which parts are hidden and reports the change.
 * bubbleItems() then gives the size of each part not hidden, and bubbleItemsPlaced() sets the
 * thumbnails out in a grid; both count columns with thumbnailsPerRow(), so that size and placement
 * agree. The buttons pass the stored text or the cell's index path to the delegate, and do nothing
 * when there is none.
 */
#include "chat/UserMessageCell.h"
#include "platform/SystemColors.h"

#include "chat/ActionButton.h"
#include "chat/BubbleView.h"
#include "chat/ChatMessageCellDelegate.h"
#include "chat/ImagePreviewViewController.h"
#include "chat/PictureView.h"
#include "chat/SelectableTextView.h"
#include "platform/Localizable.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>

const QColor UserMessageCell::bubbleColor = SystemColors::blue();

UserMessageCell::UserMessageCell(QWidget* parent)
    : MessageCell(Edge::Trailing, parent)
    , m_imagesStackView(new QWidget(bubbleView()))
    , m_messageLabel(new SelectableTextView(bubbleView()))
    , m_copyButton(addActionButton(QStringLiteral("doc.on.doc"), Localizable::tr("Copy")))
    , m_shareButton(
          addActionButton(QStringLiteral("square.and.arrow.up"), Localizable::tr("Share")))
    , m_editButton(addActionButton(QStringLiteral("pencil"), Localizable::tr("Edit")))
    , m_unansweredLabel(new QLabel(Localizable::tr("Not answered")))
    , m_retryButton(new QToolButton) {
    bubbleView()->setColor(bubbleColor);
    m_imagesStackView->setObjectName(QStringLiteral("imagesStackView"));
    m_imagesStackView->hide();
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    // White text on the blue bubble; a selection shows as white with blue text.
    QPalette labelPalette = m_messageLabel->palette();
    // SelectableTextView takes its text colour from WindowText, not from Text.
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    // Set without a colour group, these hold for all of them, so the selection looks the same with
    // and without focus.
    labelPalette.setColor(QPalette::Highlight, Qt::white);
    labelPalette.setColor(QPalette::HighlightedText, bubbleColor);
    m_messageLabel->setPalette(labelPalette);
    m_unansweredLabel->setObjectName(QStringLiteral("unansweredLabel"));
    m_unansweredLabel->setStyleSheet(QStringLiteral("color: ") + SystemColors::red().name());
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_retryButton->setText(Localizable::tr("Retry"));
    m_retryButton->setAutoRaise(true);
    QPalette action = m_retryButton->palette();
    action.setColor(QPalette::ButtonText, SystemColors::blue());
    m_retryButton->setPalette(action);
    m_retryButton->setCursor(Qt::PointingHandCursor);
    m_retryButton->setFixedHeight(actionRowHeight);
    insertActionWidget(m_retryButton);
    insertActionWidget(m_unansweredLabel);
    // Both stay hidden until configure() is told that the question is unanswered.
    m_unansweredLabel->hide();
    m_retryButton->hide();
    connect(m_retryButton, &QToolButton::clicked, this, &UserMessageCell::retryTapped);
    connect(m_copyButton, &ActionButton::clicked, this, &UserMessageCell::copyTapped);
    connect(m_shareButton, &ActionButton::clicked, this, &UserMessageCell::shareTapped);
    connect(m_editButton, &ActionButton::clicked, this, &UserMessageCell::editTapped);
}

void UserMessageCell::configure(const QString& text, const QList<QByteArray>& pictures,
                                bool isUnanswered) {
    // Kept because the copy and share buttons send this string, not the label's document.
    m_messageText = text;
    m_isUnanswered = isUnanswered;
    m_unansweredLabel->setVisible(isUnanswered);
    m_retryButton->setVisible(isUnanswered);
    // Compares the picture data itself, so a cell configured again with the same pictures keeps
    // its thumbnail views.
    if (pictures != m_imageDataArray) {
        m_imageDataArray = pictures;
        rebuildPictureStrip();
    }
    // Changing the document also drops the label's selection and any half-made click on a link.
    m_messageLabel->document().setPlainText(text);
    // A question of pictures alone hides the label, and bubbleItems() then leaves it out.
    m_messageLabel->setVisible(!text.isEmpty());
    // Comes last, when the contents and the hidden parts that bubbleItems() reads are up to date.
    contentChanged();
}

void UserMessageCell::rebuildPictureStrip() {
    rebuildPictureViews(m_thumbnails, m_imageDataArray, PictureView::ContentMode::AspectFill,
                        thumbnailCornerRadius, m_imagesStackView,
                        [this](const QImage& image) { imageTapped(image); });
}

void UserMessageCell::prepareForReuse() {
    // With the list emptied as well as the strip, the comparison in configure() notices the next
    // question's pictures.
    m_imageDataArray.clear();
    rebuildPictureStrip();
    m_messageLabel->show();
    contentChanged();
}

int UserMessageCell::thumbnailsPerRow(int availableWidth) {
    // The added spacing makes up for the last thumbnail having none after it. With a side of 100
    // and a spacing of 8, a width of 316 gives 324 / 108 = 3, and 315 gives 2. At least 1, since
    // callers divide by the result.
    return std::max(1, (availableWidth + thumbnailSpacing) / (thumbnailSide + thumbnailSpacing));
}

QList<MessageCell::BubbleItem> UserMessageCell::bubbleItems(int, int maximumContentWidth) const {
    QList<BubbleItem> items;
    // isHidden() asks about this widget's own state; isVisible() would also be false while the
    // cell itself is not shown.
    if (!m_imagesStackView->isHidden()) {
        // More thumbnails than fit beside each other wrap onto further rows.
        const auto count = static_cast<int>(m_thumbnails.size());
        const int perRow = thumbnailsPerRow(maximumContentWidth);
        const int columns = std::min(count, perRow);
        // Rounds up: 5 thumbnails at 3 per row take (5 + 2) / 3 = 2 rows.
        const int rows = (count + perRow - 1) / perRow;
        const int step = thumbnailSide + thumbnailSpacing;
        items.append({m_imagesStackView,
                      QSize(columns * step - thumbnailSpacing, rows * step - thumbnailSpacing)});
    }
    if (!m_messageLabel->isHidden()) {
        // A short question asks only for its longest line plus a pixel; one that wraps takes the
        // whole width.
        items.append(
            {m_messageLabel, QSize(m_messageLabel->idealWidth(maximumContentWidth), 0), true});
    }
    return items;
}

void UserMessageCell::bubbleItemsPlaced(int) {
    // A strip of the width bubbleItems() asked for gives the same column count back: 3 columns of
    // 108 less 8 make 316, which holds 3 again.
    const int perRow = thumbnailsPerRow(m_imagesStackView->width());
    const int step = thumbnailSide + thumbnailSpacing;
    for (int index = 0; index < m_thumbnails.size(); ++index) {
        // At 3 per row, index 4 goes to column 1 of row 1, counted from 0.
        m_thumbnails.at(index)->setGeometry((index % perRow) * step, (index / perRow) * step,
                                            thumbnailSide, thumbnailSide);
    }
}

void UserMessageCell::imageTapped(const QImage& image) {
    ImagePreviewViewController::open(this, image);
}

void UserMessageCell::copyTapped() {
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->copyQuestion(m_messageText);
}

void UserMessageCell::retryTapped() {
    // The index path is read at the click, not stored by configure().
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->retryQuestion(indexPath());
}

void UserMessageCell::shareTapped() {
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->shareQuestion(m_messageText, this);
}

void UserMessageCell::editTapped() {
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->editQuestion(indexPath());
}
