#pragma once

// KeyboardShortcutsViewController: the sheet of every keyboard shortcut (F1
// or Ctrl+/), presented over the window: a card with the shortcuts in their
// groups, keys on the left, what they do on the right, and a Done button.
// Escape, Enter and Done close it.

#include "platform/ui/ViewController.h"

class QAbstractButton;
class QScrollArea;

class KeyboardShortcutsViewController : public ViewController {
    Q_OBJECT

public:
    explicit KeyboardShortcutsViewController(QWidget* parent = nullptr);

    QWidget* card() const { return m_card; }
    QAbstractButton* doneButton() const { return m_doneButton; }

protected:
    bool cancelRequested() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildList();
    void placeCard();

    QWidget* m_card;
    QScrollArea* m_scroll = nullptr;
    QAbstractButton* m_doneButton = nullptr;
};
