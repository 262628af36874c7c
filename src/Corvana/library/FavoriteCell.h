#pragma once

// FavoriteCell: one card of the favourites list: a yellow star at the top
// leading corner, the question (at most two lines) and the shortened answer
// (at most three lines) beside it, a chevron at the trailing end. It slides
// open to a delete button like every SwipeableCardCell.

#include "platform/ui/SwipeableCardCell.h"

#include <QString>

class QLabel;

class FavoriteCell : public SwipeableCardCell {
    Q_OBJECT

public:
    explicit FavoriteCell(QWidget* parent = nullptr);

    // The texts as given (the screen trims and shortens them).
    void configure(const QString& request, const QString& response);
    QString requestText() const { return m_requestText; }
    QString responseText() const { return m_responseText; }

    QLabel* starIcon() const { return m_starIcon; }
    QLabel* requestLabel() const { return m_requestLabel; }
    QLabel* responseLabel() const { return m_responseLabel; }
    QLabel* chevronImageView() const { return m_chevronImageView; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void prepareForReuse() override;

protected:
    void layoutCard() override;
    void applyCardColours() override;

private:
    int textWidth(int cellWidth) const;
    int textHeight(int cellWidth) const;

    QString m_requestText;
    QString m_responseText;

    QLabel* m_starIcon;
    QLabel* m_requestLabel;
    QLabel* m_responseLabel;
    QLabel* m_chevronImageView;
};
