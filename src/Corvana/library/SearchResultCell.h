#pragma once

// SearchResultCell: one row of the search screen: the chat's title in bold on
// one line (elided), and below it the line where the text was found, up to
// three lines, with the match in bold on a soft accent background. The row
// lights up under the mouse, darker while pressed, and shows the keyboard
// selection, as the chat list's rows do.

#include "platform/ui/CollectionViewCell.h"

#include <QString>

class QTextLayout;

class SearchResultCell : public CollectionViewCell {
    Q_OBJECT

public:
    static constexpr int titlePixelSize = 15;
    static constexpr int linePixelSize = 14;
    static constexpr int maximumLineCount = 3;

    explicit SearchResultCell(QWidget* parent = nullptr);

    // The match is line[matchStart, matchStart + matchLength).
    void configure(const QString& title, const QString& line, qsizetype matchStart,
                   qsizetype matchLength);

    QString title() const { return m_title; }
    QString line() const { return m_line; }
    // The shown part of the line that is highlighted.
    QString highlightedText() const { return m_line.mid(m_matchStart, m_matchLength); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    void prepareForReuse() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the line out in the text width, at most maximumLineCount lines;
    // returns how many lines it took.
    int layOutLine(QTextLayout& layout, int textWidth) const;

    QString m_title;
    QString m_line;
    qsizetype m_matchStart = 0;
    qsizetype m_matchLength = 0;
};
