#pragma once

// GenerateImageViewController: the "Generate Image" screen. The user
// describes a picture, picks one of the art styles and presses Generate
// (or Ctrl+Enter in the description): the backend draws it from the composed
// prompt, the screen downloads the picture, dissolves it into the picture
// area, records it in the image history and offers to share it. A loading
// panel with rotating phrases covers the wait; every failure ends in an
// alert, except a picture URL that cannot even be parsed.

#include "clients/ImageRequest.h"
#include "images/ImageStyle.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

class GeneratedPictureView;
class HistoryManager;
class LoadingPanel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class StyleChipRow;

class GenerateImageViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int maximumContentWidth = 560;
    static constexpr int contentMargin = 16;
    static constexpr int descriptionFieldHeight = 120;
    static constexpr int generateButtonHeight = 50;

    // What an answer of the generation request leads to.
    struct DownloadPicture {
        QString url; // as the backend wrote it, not yet parsed
    };
    struct ShowError {
        QString message; // shown under the title "Error"
    };
    using AnswerAction = std::variant<DownloadPicture, ShowError>;

    GenerateImageViewController(HistoryManager& history, std::optional<QString> initialPrompt,
                                QWidget* parent = nullptr);

    // Replaces the description with text at once, in the normal colour, when
    // the view is loaded; otherwise the view starts with it.
    void setInitialPrompt(const QString& text);
    std::optional<QString> initialPrompt() const { return m_initialPrompt; }

    // The decisions of the screen.
    static QString placeholderText();
    static QStringList loadingPhrases();
    // The description to generate from the field's text: the text trimmed of
    // blanks and line breaks, nothing when that is empty or the placeholder.
    static std::optional<QString> descriptionToGenerate(const QString& fieldText);
    // A picture URL when the answer has one (even beside an error object),
    // else the backend's error message, the transport error, or a plain failure.
    static AnswerAction actionFor(const ImageRequest::Outcome& outcome);

    const std::vector<ImageStyle>& styles() const { return m_styles; }
    bool isGenerating() const { return m_isGenerating; }
    bool isShowingPlaceholder() const { return m_showingPlaceholder; }

    // Created when the view loads.
    QScrollArea* scrollView() const { return m_scrollView; }
    GeneratedPictureView* pictureView() const { return m_pictureView; }
    StyleChipRow* styleRow() const { return m_styleRow; }
    QLabel* describeLabel() const { return m_describeLabel; }
    QPlainTextEdit* descriptionField() const { return m_descriptionField; }
    QPushButton* generateButton() const { return m_generateButton; }
    LoadingPanel* loadingPanel() const { return m_loadingPanel; }

    // The actions.
    void generateButtonTapped();
    void shareButtonTapped();
    void didSelectStyle(int index);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeContent();
    void showDescription(const QString& text, bool placeholder);
    void beginEditing();
    void keepEditingVisible();
    void endEditing();

    void generationAnswered(const ImageRequest::Outcome& outcome);
    void downloadPicture(const QString& urlText);
    void pictureArrived(const std::optional<QImage>& picture);
    void startLoading();
    void stopLoading();
    void showAlert(const QString& title, const QString& message);

    HistoryManager& m_history;
    std::vector<ImageStyle> m_styles;
    std::optional<QString> m_initialPrompt;
    bool m_isGenerating = false;
    bool m_showingPlaceholder = false;

    QScrollArea* m_scrollView = nullptr;
    GeneratedPictureView* m_pictureView = nullptr;
    StyleChipRow* m_styleRow = nullptr;
    QLabel* m_describeLabel = nullptr;
    QPlainTextEdit* m_descriptionField = nullptr;
    QPushButton* m_generateButton = nullptr;
    LoadingPanel* m_loadingPanel = nullptr;
};
