#pragma once

// ChatComposerView: the bottom of the chat screen. Above, the preview strip
// of the pictures picked for the next message (each with a remove button);
// below, the attach button, the growing message text view with its
// placeholder, and the send button. It shows state and forwards events: the
// chat screen decides what they do.

#include <QImage>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVariantAnimation;

class ChatComposerView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumTextHeight = 40;
    static constexpr int maximumTextHeight = 120;
    static constexpr int previewStripHeight = 80;
    static constexpr int thumbnailSide = 60;

    explicit ChatComposerView(QWidget* parent = nullptr);

    QWidget* inputContainerView() const;
    QToolButton* attachImageButton() const;
    QPlainTextEdit* inputTextView() const;
    QLabel* placeholderLabel() const;
    QToolButton* sendButton() const;
    QToolButton* stopButton() const;
    QWidget* imagePreviewContainer() const;
    QScrollArea* imagePreviewScrollView() const;
    QWidget* imagePreviewStackView() const;

    QString text() const;
    // Empties the text view; the placeholder and the height follow.
    void clearText();
    // Puts text into the text view, as if typed.
    void setText(const QString& text);
    // Whether the screen lets the user send now (not while an answer
    // arrives). The send button is on only while sending is allowed and there
    // is something to send: a text that is not only blanks, or a picture.
    void setSendEnabled(bool enabled);
    bool isSendEnabled() const { return m_sendAllowed; }
    // The stop button in the send button's place, while an answer arrives.
    void setStopShown(bool shown);
    // The bar above the text view that says a question is being edited.
    void setEditingShown(bool shown);
    QWidget* editingBar() const;
    // Shows one thumbnail with a remove button per picture; hidden when none.
    void setPreviewImages(const std::vector<QImage>& pictures);
    // The remove buttons of the thumbnails, in picture order.
    QList<QToolButton*> removeButtons() const;
    // On a wider composer the rows keep to a centred column this wide, in
    // line with the messages above; the background still spans the width.
    void setMaximumContentWidth(int width);

signals:
    // Also Enter in the text view while sending is enabled (Shift+Enter: new line).
    void sendButtonTapped();
    // Also Escape in the text view while the stop button is shown.
    void stopButtonTapped();
    // The editing bar's Cancel, also Escape in the text view while it shows.
    void cancelEditingTapped();
    void attachImageTapped();
    void removeImageTapped(int position);
    // The text changed, by typing or by clearText().
    void textViewDidChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPreviewStrip();
    void buildInputRow();
    void buildEditingBar();
    QWidget* makeThumbnail(const QImage& picture, int position);
    // The text view's height that shows all of its text, unclamped.
    int fittingTextHeight() const;
    void textDidChange();
    void updateSendButton();
    void updateTextHeight(bool animated);
    void placePlaceholder();
    bool handleKeyPress(QKeyEvent* event);
    void previewHeightReached();
    void updateSideMargins();

    QWidget* m_imagePreviewContainer = nullptr;
    QScrollArea* m_imagePreviewScrollView = nullptr;
    QWidget* m_imagePreviewStackView = nullptr;
    QHBoxLayout* m_thumbnailRow = nullptr;
    QList<QWidget*> m_thumbnails;
    QList<QToolButton*> m_removeButtons;
    QWidget* m_editingBar = nullptr;
    QWidget* m_inputContainerView = nullptr;
    QToolButton* m_attachImageButton = nullptr;
    QPlainTextEdit* m_inputTextView = nullptr;
    QLabel* m_placeholderLabel = nullptr;
    QToolButton* m_sendButton = nullptr;
    bool m_sendAllowed = true;
    QToolButton* m_stopButton = nullptr;
    QVariantAnimation* m_textHeightAnimation = nullptr;
    QVariantAnimation* m_previewHeightAnimation = nullptr;
    int m_maximumContentWidth = QWIDGETSIZE_MAX;
};
