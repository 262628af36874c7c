#pragma once

// ImageAnalysisViewController: a question about a photo. The screen holds the
// photo (retaken with the camera button at its corner, dropped on it or
// pasted), a question pre-filled for the kind of analysis and "Analyze"
// (Ctrl+Enter). Analyzing shrinks and compresses the photo, sends it with the
// question, records photo, question and answer in the image history and asks
// for that entry's detail screen. The screen stays as it was underneath,
// ready for another question.

#include "clients/ImageRequest.h"
#include "images/AnalysisType.h"
#include "platform/ui/ViewController.h"
#include "storage/HistoryItem.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class HistoryManager;
class LoadingPanel;
class PhotoAreaView;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

class ImageAnalysisViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int sideMargin = 20;
    static constexpr int spacing = 16;
    static constexpr int maximumContentWidth = 600;
    static constexpr int retakeButtonSide = 44;
    static constexpr int questionHeight = 110;
    static constexpr int analyzeButtonHeight = 50;

    ImageAnalysisViewController(HistoryManager& history, AnalysisType analysisType,
                                std::optional<QImage> initialImage, QWidget* parent = nullptr);

    // The answer-format instruction that follows every question sent.
    static QString answerFormatInstruction();
    // The phrases the loading panel rotates through, in order.
    static QStringList loadingPhrases();
    // The question without leading and trailing white space and line
    // breaks; nullopt when nothing is left.
    static std::optional<QString> trimmedQuestion(const QString& text);
    // What is sent: the trimmed question, a line feed and the instruction.
    static QString composePrompt(const QString& trimmedQuestion);

    // What an analysis answer comes to: the answer text, or the message of
    // the "Error" alert.
    struct AnswerReading {
        std::optional<QString> answer;
        QString errorMessage;
    };
    static AnswerReading readAnswer(const ImageRequest::Outcome& outcome);

    AnalysisType analysisType() const { return m_analysisType; }
    bool isAnalyzing() const { return m_isAnalyzing; }
    // The photo shown; null while the area is empty.
    QImage photo() const;
    // True while the question is the refilled default in the placeholder colour.
    bool questionShowsPlaceholder() const { return m_questionShowsPlaceholder; }

    QScrollArea* scrollView() const { return m_scrollView; }
    PhotoAreaView* photoView() const { return m_photoView; }
    QToolButton* retakeButton() const { return m_retakeButton; }
    QPlainTextEdit* questionTextView() const { return m_questionTextView; }
    QPushButton* analyzeButton() const { return m_analyzeButton; }
    LoadingPanel* loadingPanel() const { return m_loadingPanel; }

    void analyzeButtonTapped();
    void retakeButtonTapped();
    // Ctrl+V outside the question and "Paste Picture": the clipboard's
    // picture, if it holds one, replaces the photo.
    void pastePicture();
    // The question field gains and loses the keyboard.
    void questionEditingBegan();
    void questionEditingEnded();
    // The end of the analysis request.
    void analysisFinished(const ImageRequest::Outcome& outcome);

public slots:
    // A picture from the camera screen, a drop or the clipboard.
    void didReceivePhoto(const QImage& photo);

signals:
    // Retake: a camera screen should be presented over this one, its picture
    // coming back through didReceivePhoto().
    void cameraRequested();
    // An analysis is done: its history entry's detail screen should be shown,
    // without its action button.
    void historyDetailRequested(HistoryItem item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildViews();
    QWidget* buildContent();
    void placeContents();
    void endEditing();
    void setQuestion(const QString& text, bool placeholder);
    void startLoading();
    void stopLoading();
    void sendAnalysis(const QString& imageText, const QString& prompt);
    void showResult(const QString& answer);
    void showAlert(const QString& title, const QString& message);

    HistoryManager& m_history;
    const AnalysisType m_analysisType;
    bool m_isAnalyzing = false;
    bool m_questionShowsPlaceholder = false;
    QScrollArea* m_scrollView = nullptr;
    QWidget* m_contentView = nullptr;
    PhotoAreaView* m_photoView = nullptr;
    QToolButton* m_retakeButton = nullptr;
    QPlainTextEdit* m_questionTextView = nullptr;
    QPushButton* m_analyzeButton = nullptr;
    LoadingPanel* m_loadingPanel = nullptr;
};
