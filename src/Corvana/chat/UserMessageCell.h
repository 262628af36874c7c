#pragma once

// UserMessageCell: the user's message in the chat list: a blue bubble at the
// trailing edge with the attached pictures as 60 x 60 thumbnails (a click opens
// the picture preview) above the message text in white, and a copy and a share
// button under the bubble, and Edit; a question left without an answer says so there
// and offers Retry. The cell keeps only what it shows; its actions go to the
// chat screen through ChatMessageCellDelegate.

#include "chat/MessageCell.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ActionButton;
class QLabel;
class QToolButton;
class PictureView;
class SelectableTextView;

class UserMessageCell : public MessageCell {
    Q_OBJECT

public:
    static inline const QString cellIdentifier = QStringLiteral("UserMessageCell");
    static constexpr int thumbnailSide = 60;
    static constexpr int thumbnailSpacing = 4;
    static constexpr int thumbnailCornerRadius = 8;
    static const QColor bubbleColor;

    explicit UserMessageCell(QWidget* parent = nullptr);

    // Shows text (the label is hidden when it is empty) and one thumbnail per
    // picture that decodes (the strip is hidden when there is none).
    void configure(const QString& text, const QList<QByteArray>& pictures,
                   bool isUnanswered = false);

    QString messageText() const { return m_messageText; }
    bool isUnanswered() const { return m_isUnanswered; }
    const QList<QByteArray>& imageDataArray() const { return m_imageDataArray; }

    QWidget* imagesStackView() const { return m_imagesStackView; }
    QList<PictureView*> thumbnails() const { return m_thumbnails; }
    SelectableTextView* messageLabel() const { return m_messageLabel; }
    ActionButton* copyButton() const { return m_copyButton; }
    ActionButton* shareButton() const { return m_shareButton; }
    ActionButton* editButton() const { return m_editButton; }
    QLabel* unansweredLabel() const { return m_unansweredLabel; }
    QToolButton* retryButton() const { return m_retryButton; }

    // Forgets the pictures and shows the label again.
    void prepareForReuse() override;

    void imageTapped(const QImage& image);
    void copyTapped();
    void shareTapped();
    void editTapped();
    void retryTapped();

protected:
    QList<BubbleItem> bubbleItems(int cellWidth, int maximumContentWidth) const override;
    void bubbleItemsPlaced(int cellWidth) override;

private:
    static int thumbnailsPerRow(int availableWidth);
    void rebuildPictureStrip();

    QString m_messageText;
    bool m_isUnanswered = false;
    QList<QByteArray> m_imageDataArray;
    QWidget* m_imagesStackView;
    QList<PictureView*> m_thumbnails;
    SelectableTextView* m_messageLabel;
    ActionButton* m_copyButton;
    ActionButton* m_shareButton;
    ActionButton* m_editButton;
    QLabel* m_unansweredLabel;
    QToolButton* m_retryButton;
};
