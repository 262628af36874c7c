#pragma once

// PromptHeaderView: the header row that starts each category of the prompt
// library: the category title in capitals, small, semibold and grey.

#include "platform/ui/CollectionViewCell.h"

#include <QString>

class QLabel;

class PromptHeaderView : public CollectionViewCell {
    Q_OBJECT

public:
    static constexpr int titlePixelSize = 13;

    explicit PromptHeaderView(QWidget* parent = nullptr);

    // Shows the title in capitals ("Coding" reads CODING).
    void configure(const QString& categoryTitle);
    QLabel* titleLabel() const { return m_titleLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_titleLabel;
};
