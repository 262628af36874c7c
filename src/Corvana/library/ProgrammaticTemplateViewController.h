#pragma once

// ProgrammaticTemplateViewController: the fill-in screen of a prompt entry
// with a blank. It shows the entry's title and hint and an input that holds
// the hint as a placeholder until it has the focus; "Start Chat" (or
// Ctrl+Enter in the input) asks for a new chat whose first message is the
// entry's template with the blank replaced by the input. Whoever opens the
// chat takes this screen out of the navigation stack, so going back from the
// chat leads to the prompt list.

#include "platform/ui/ViewController.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

class ProgrammaticTemplateViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int badgeSize = 80;
    static constexpr int badgeIconSize = 36;
    static constexpr int titlePixelSize = 22;
    static constexpr int promptPixelSize = 15;
    static constexpr int inputMinimumHeight = 120;
    static constexpr int inputCornerRadius = 16;
    static constexpr int inputBorderWidth = 2;
    static constexpr int borderAnimationMilliseconds = 200;
    static constexpr int buttonHeight = 50;
    static constexpr int buttonBottomMargin = 16;
    // On a wide window the form keeps to a readable centred column.
    static constexpr int maximumContentWidth = 600;

    explicit ProgrammaticTemplateViewController(QWidget* parent = nullptr);

    // Set before the screen is shown: the entry's title (the heading), its template and its hint.
    std::optional<QString> initialLabelText;
    std::optional<QString> initialStarterText;
    std::optional<QString> initialPrompt;
    // True while the input shows the hint instead of the user's text.
    bool isPlaceholderActive = true;

    // Created on first use.
    QScrollArea* scrollView();
    QWidget* contentView();
    QWidget* iconContainerView();
    QLabel* iconImageView();
    QLabel* titleLabel();
    QLabel* promptLabel();
    QWidget* textViewContainer();
    QPlainTextEdit* textView();
    QPushButton* startChatButton();

    // The input frame's border colour as drawn now (it is animated).
    QColor inputBorderColor() const;

    // Asks for text when the input is empty; otherwise asks for the chat.
    void startChatTapped();
    // Ends editing: the input gives up the focus (to this screen, so that
    // keys such as Escape still reach the navigation stack).
    void dismissKeyboard();

signals:
    // A new chat whose first message is the filled-in template.
    void newChatRequested(const QString& starterText);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void inputGainedFocus();
    void inputLostFocus();
    void showPlaceholder();
    void setInputTextColor(QPalette::ColorRole role);
    void animateBorder(const QColor& target);
    void placeContents();

    QScrollArea* m_scrollView = nullptr;
    QWidget* m_contentView = nullptr;
    QWidget* m_iconContainerView = nullptr;
    QLabel* m_iconImageView = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_promptLabel = nullptr;
    QWidget* m_textViewContainer = nullptr;
    QPlainTextEdit* m_textView = nullptr;
    QPushButton* m_startChatButton = nullptr;
    QVariantAnimation* m_borderAnimation = nullptr;
};
