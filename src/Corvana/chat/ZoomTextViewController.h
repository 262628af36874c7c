#pragma once

// ZoomTextViewController: one question and its answer over the whole window,
// read-only, laid out by the layout resource "Supplemental" /
// "ZoomTextViewController". A two-segment switch flips between the question
// (plain text) and the answer (styled); the copy button puts the shown side's
// stored text on the clipboard and confirms it with an alert that a click
// anywhere dismisses; the close button (or Escape) closes the view.

#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QString>

#include <optional>

class QAbstractButton;
class AnswerView;
class QScrollArea;
class QTextBrowser;
class SegmentedControl;

class ZoomTextViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int questionSegment = 0;
    static constexpr int answerSegment = 1;
    // Long lines are hard to read: on a wide window the text stays a column
    // of this width in the middle.
    static constexpr int maximumTextWidth = 720;
    static constexpr int minimumTextMargin = 24;

    // A new screen built from its layout resource; null (with a console line)
    // when the resource cannot be loaded.
    static ZoomTextViewController* instantiate();
    // Shows question and answer, each trimmed of white space and line breaks
    // at both ends, with the segments "Question" and "Answer", presented
    // modally and animated from presenter. Null when the screen cannot be built.
    static ZoomTextViewController* open(ViewController* presenter, const QString& question,
                                        const QString& answer);

    // The question.
    const std::optional<QString>& sourceText() const { return m_sourceText; }
    void setSourceText(std::optional<QString> text) { m_sourceText = std::move(text); }
    // The answer, as stored (markdown).
    const std::optional<QString>& translatedText() const { return m_translatedText; }
    void setTranslatedText(std::optional<QString> text) { m_translatedText = std::move(text); }
    // The untranslated title of segment 1.
    const std::optional<QString>& translatedLanguageText() const {
        return m_translatedLanguageText;
    }
    void setTranslatedLanguageText(std::optional<QString> text) {
        m_translatedLanguageText = std::move(text);
    }
    // The untranslated title of segment 0.
    const std::optional<QString>& sourceLanguageText() const { return m_sourceLanguageText; }
    void setSourceLanguageText(std::optional<QString> text) {
        m_sourceLanguageText = std::move(text);
    }

    // The question's text; the answer is shown set as a page in answerView.
    QTextBrowser* mainTextView() const { return m_mainTextView; }
    AnswerView* answerView() const { return m_answerView; }
    SegmentedControl* segmentedLanguageControl() const { return m_segmentedLanguageControl; }
    // The copy confirmation while it is shown.
    AlertController* alertController() const { return m_alertController; }
    QAbstractButton* copyButton() const { return m_copyButton; }
    QAbstractButton* closeButton() const { return m_closeButton; }

    void segmentedControlChanged();
    void copyButtonPressed();
    void closeButtonPressed();
    void dismissAlertController();

protected:
    void viewDidLoad() override;
    bool cancelRequested() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ZoomTextViewController(QWidget* content);
    void makeAnswerView();
    void followTextScale();
    void showAnswer();
    void showQuestion();
    void updateTextColumn();

    std::optional<QString> m_sourceText;
    std::optional<QString> m_translatedText;
    std::optional<QString> m_translatedLanguageText;
    std::optional<QString> m_sourceLanguageText;
    QTextBrowser* m_mainTextView;
    QScrollArea* m_answerScrollView = nullptr;
    AnswerView* m_answerView = nullptr;
    SegmentedControl* m_segmentedLanguageControl;
    QPointer<AlertController> m_alertController;
    QAbstractButton* m_copyButton;
    QAbstractButton* m_closeButton;
};
