#pragma once

// ChatComposerView: the bottom of the chat screen. Above, the preview strip
// of the pictures picked for the next message (each with a remove button);
// below, the attach button, the growing message text view with its
// placeholder, and the send button. It shows state and forwards events: the
// chat screen decides what they do.

#include <QImage>
#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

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
    QWidget* imagePreviewContainer() const;
    QScrollArea* imagePreviewScrollView() const;
    QWidget* imagePreviewStackView() const;

    QString text() const;
    // Empties the text view; the placeholder and the height follow.
    void clearText();
    void setSendEnabled(bool enabled);
    // Shows one thumbnail with a remove button per picture; hidden when none.
    void setPreviewImages(const std::vector<QImage>& pictures);
    // The remove buttons of the thumbnails, in picture order.
    QList<QToolButton*> removeButtons() const;

signals:
    void sendButtonTapped();       // also Enter in the text view (Shift+Enter: new line)
    void attachImageTapped();
    void removeImageTapped(int position);
    void textViewDidChange();

private:
    // (private members are the implementer's)
};
