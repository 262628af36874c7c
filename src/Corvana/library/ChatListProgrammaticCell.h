#pragma once

// ChatListProgrammaticCell: one row of the chat list: the chat's title (at
// most two lines, the rest elided), the relative time of its last update
// below it, and a disclosure chevron. The row lights up under the mouse,
// darker while pressed, and shows the keyboard selection.

#include "platform/ui/CollectionViewCell.h"

#include <QString>

class QLabel;

class ChatListProgrammaticCell : public CollectionViewCell {
    Q_OBJECT

public:
    static constexpr int titlePixelSize = 16;
    static constexpr int subtitlePixelSize = 13;
    static constexpr int maximumTitleLines = 2;

    explicit ChatListProgrammaticCell(QWidget* parent = nullptr);

    // An empty subtitle hides its line.
    void configure(const QString& title, const QString& subtitle);

    // The full title; titleLabel() shows it cut to two lines.
    QString title() const { return m_title; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void prepareForReuse() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int textWidth(int cellWidth) const;
    int titleHeight(int cellWidth) const;
    void placeContents();

    QString m_title;
    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    QLabel* m_chevron;
};
