#pragma once

// The rows of the settings screen, drawn as grouped rounded cards on a grouped
// background: a section header is a coloured band that opens its group, and
// the group's rows follow it edge to edge, the last one closing the card with
// rounded corners.

#include "platform/ui/CollectionViewCell.h"

#include <QColor>
#include <QPointer>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPalette;

// The colours of the grouped look; dark when the palette's window colour is.
struct SettingsColors {
    static bool isDark(const QPalette& palette);
    static QColor groupedBackground(const QPalette& palette);
    static QColor rowSurface(const QPalette& palette);
    static QColor headerBand(const QPalette& palette);
};

class SettingsHeaderCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr int bandHeight = 35;
    // The space between one group and the next header.
    static constexpr int groupGap = 22;
    static constexpr int cornerRadius = 10;

    explicit SettingsHeaderCell(QWidget* parent = nullptr);

    void configure(const QString& title);
    QString title() const { return m_title; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

class SettingsRowCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr int cornerRadius = SettingsHeaderCell::cornerRadius;
    static constexpr int titlePixelSize = 17;

    struct Content {
        QString title;
        QString detail;
        QColor titleColour; // the text colour when invalid
        bool disclosure = false;
        bool lastInGroup = false;
        // Shown in place of the title (e.g. a label beside a slider).
        QWidget* leading = nullptr;
        // Shown at the trailing side; it takes the free width when there is a
        // leading widget.
        QWidget* trailing = nullptr;
    };

    explicit SettingsRowCell(QWidget* parent = nullptr);

    void configure(const Content& content);
    QString title() const;
    QString detail() const;

    void setSelected(bool selected) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place(QWidget* widget, int index, int stretch);
    void updateDetailColour();
    void updateChevron();

    QHBoxLayout* m_layout;
    QLabel* m_titleLabel;
    QLabel* m_detailLabel;
    QLabel* m_chevron;
    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_trailing;
    bool m_lastInGroup = false;
};
