#pragma once

// HistoryDetailViewController: the "Details" screen of one history entry, as
// it was when the screen was made: the picture with a round share button at
// its top-right corner, a selectable text of labelled parts ("Style:" and
// "Prompt:" for a generated picture, "Prompt:" and "Response:" for an
// analysed photo) and, unless hidden, an action button that starts the same
// kind of work again ("Regenerate" / "Reanalyze"), as a request to the shell.
// A picture that cannot be read shows as an empty frame and is not shared.

#include "platform/ui/ViewController.h"
#include "storage/HistoryItem.h"

#include <QImage>
#include <QList>
#include <QString>

class HistoryManager;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class RoundedImageView;
class ShareDialog;

class HistoryDetailViewController : public ViewController {
    Q_OBJECT

public:
    // One labelled part of the text: the label in bold, a space, the value,
    // and a line feed unless it is the last part.
    struct TextPart {
        QString label;
        QString value;
        bool lineFeed = true;
        bool operator==(const TextPart&) const = default;
    };

    static constexpr int textPixelSize = 16;
    static constexpr int margin = 16;
    static constexpr int shareButtonSize = 40;
    static constexpr int actionButtonHeight = 50;
    // On a wide window the contents keep to a centred column.
    static constexpr int maximumContentWidth = 720;

    HistoryDetailViewController(HistoryManager& history, HistoryItem item,
                                QWidget* parent = nullptr);

    const HistoryItem& historyItem() const { return m_historyItem; }
    // Set before the screen is shown; a hidden button is not made at all.
    void setHideActionButton(bool hide) { m_hideActionButton = hide; }
    bool hideActionButton() const { return m_hideActionButton; }

    // The parts of an entry's text, in order: a generated entry's style (when
    // it has one) and prompt; an analysed entry's prompt and answer (when it
    // has one).
    static QList<TextPart> textParts(const HistoryItem& item);
    // The parts as rich text for the text view (the values as plain text).
    static QString richText(const QList<TextPart>& parts);
    // "Regenerate" for a generated entry, "Reanalyze" for an analysed one.
    static QString actionTitle(HistoryItemType type);

    // The entry's picture; empty when its file cannot be read.
    QImage image() const { return m_image; }

    // Widgets, made when the screen is loaded; the action button is null
    // while hidden.
    QScrollArea* scrollView() const { return m_scrollView; }
    RoundedImageView* imageView() const { return m_imageView; }
    QLabel* combinedTextView() const { return m_combinedTextView; }
    QPushButton* actionButton() const { return m_actionButton; }
    QToolButton* shareButton() const { return m_shareButton; }

    // Regenerate (the prompt, without the style) or reanalyze (the picture).
    void actionButtonTapped();
    // The share sheet with the picture; nothing (null) without one.
    ShareDialog* shareButtonTapped();

signals:
    void regenerateRequested(QString prompt);
    void reanalyzeRequested(QImage photo);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitContentToViewport();

    HistoryManager& m_history;
    const HistoryItem m_historyItem;
    bool m_hideActionButton = false;
    QImage m_image;

    QScrollArea* m_scrollView = nullptr;
    RoundedImageView* m_imageView = nullptr;
    QLabel* m_combinedTextView = nullptr;
    QPushButton* m_actionButton = nullptr;
    QToolButton* m_shareButton = nullptr;
};
