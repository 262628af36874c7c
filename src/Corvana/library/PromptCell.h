#pragma once

// PromptCell: one entry of the prompt library: a rounded card with an icon
// (a text cursor in orange for an entry with a blank to fill in, a speech
// bubble in blue for one that starts a chat at once), the title in at most
// two lines and a disclosure chevron. The card lights up under the mouse,
// shows the keyboard selection with a blue ring, and fades and shrinks a
// little while pressed.

#include "platform/ui/CollectionViewCell.h"

#include <QString>

class PressedCardAnimation;
class QLabel;

class PromptCell : public CollectionViewCell {
    Q_OBJECT

public:
    static constexpr int titlePixelSize = 15;
    static constexpr int maximumTitleLines = 2;
    static constexpr int cornerRadius = 12;
    static constexpr int iconSize = 22;

    explicit PromptCell(QWidget* parent = nullptr);

    void configure(const QString& title, bool hasBlank);

    // The full title; titleLabel() shows it cut to two lines.
    QString title() const { return m_title; }
    bool hasBlank() const { return m_hasBlank; }
    QWidget* containerView() const { return m_containerView; }
    QLabel* iconImageView() const { return m_iconImageView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* chevronImageView() const { return m_chevronImageView; }
    const PressedCardAnimation& pressedAnimation() const { return *m_pressedAnimation; }

    void setSelected(bool selected) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void prepareForReuse() override;

protected:
    void highlightChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int textWidth(int cellWidth) const;
    int titleHeight(int cellWidth) const;
    void updateIcons();
    void placeContents();

    QString m_title;
    bool m_hasBlank = false;
    QWidget* m_containerView;
    QLabel* m_iconImageView;
    QLabel* m_titleLabel;
    QLabel* m_chevronImageView;
    PressedCardAnimation* m_pressedAnimation;
};
