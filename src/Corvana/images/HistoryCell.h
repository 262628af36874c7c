#pragma once

// The rows of the history list. HistoryCell: one entry as a card: a rounded
// thumbnail (filled, cropped, on light grey while there is none), the prompt
// on as many lines as it needs and, for generated pictures, the style name
// in blue below it. It slides open to a delete button like every
// SwipeableCardCell. HistorySectionHeaderCell: a section's title row.

#include "platform/ui/SwipeableCardCell.h"
#include "storage/HistoryItem.h"

#include <QImage>
#include <QString>

class QLabel;

// Draws a picture that already has the view's size (the loader crops it) in
// a rounded frame, light grey where there is none.
class RoundedImageView : public QWidget {
    Q_OBJECT

public:
    RoundedImageView(qreal cornerRadius, QWidget* parent = nullptr);
    QImage image() const { return m_image; }
    // Drawn scaled to fit inside the view, centred.
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_cornerRadius;
    QImage m_image;
};

class HistoryCell : public SwipeableCardCell {
    Q_OBJECT

public:
    static constexpr int thumbnailSize = 80;
    static constexpr int promptPixelSize = 16;
    static constexpr int stylePixelSize = 14;

    explicit HistoryCell(QWidget* parent = nullptr);

    // The entry's texts; the thumbnail is cleared until setThumbnail().
    void configure(const HistoryItem& item);
    // The picture file whose thumbnail the cell is waiting for or shows.
    QString imageUrl() const { return m_imageUrl; }
    void setThumbnail(const QImage& thumbnail);

    // What the style line reads for an entry: generated ones their style,
    // or "Photo" without one; none (the line hidden) for analysed ones.
    static std::optional<QString> styleText(const HistoryItem& item);

    RoundedImageView* thumbnailImageView() const { return m_thumbnailImageView; }
    QLabel* itemDescriptionLabel() const { return m_itemDescriptionLabel; }
    QLabel* styleLabel() const { return m_styleLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void prepareForReuse() override;

protected:
    void layoutCard() override;

private:
    int textWidth(int cellWidth) const;
    int textHeight(int cellWidth) const;

    QString m_imageUrl;
    RoundedImageView* m_thumbnailImageView;
    QLabel* m_itemDescriptionLabel;
    QLabel* m_styleLabel;
};

class HistorySectionHeaderCell : public CollectionViewCell {
    Q_OBJECT

public:
    static constexpr int headerHeight = 40;
    static constexpr int titlePixelSize = 18;

    explicit HistorySectionHeaderCell(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QLabel* titleLabel() const { return m_titleLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return headerHeight; }
    QSize sizeHint() const override { return {320, headerHeight}; }

private:
    QLabel* m_titleLabel;
};
