#pragma once

// The bar on top of a navigation stack: the top screen's title in the
// centre, a back button (chevron and the previous screen's title) on the
// left when the stack is deeper than one, and the top screen's items as
// icon buttons on the right (a menu opens under its button).

#include "platform/ui/BarButtonItem.h"

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 44;

    explicit NavigationBar(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Shows the back button with `title` ("Back" when empty) or hides it.
    void setBackButton(bool visible, const QString& title = {});
    QToolButton* backButton() const { return m_backButton; }

    // The first item is the rightmost one, as on the phone.
    void setRightItems(const QList<BarButtonItem>& items);
    // The buttons of the right-hand items, in item order.
    QList<QToolButton*> rightButtons() const { return m_rightButtons; }

    QSize sizeHint() const override;

signals:
    void backTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutContents();

    QString m_title;
    // The title of the screen beneath, which the back button shows when it fits.
    QString m_backTitle;
    QLabel* m_titleLabel;
    QToolButton* m_backButton;
    QList<QToolButton*> m_rightButtons;
};
