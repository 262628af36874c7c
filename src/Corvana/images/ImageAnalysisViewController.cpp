/*
 * Builds a scrolling form of photo, question and button, and carries one analysis at a time from a
 * tap to a history entry. A tap runs analyzeButtonTapped(), which checks the input and prepares
 * the photo, then sendAnalysis(), whose outcome comes back through analysisFinished() to an alert
 * or to showResult(). Two flags steer the rest: m_isAnalyzing bars a second request, and
 * m_questionShowsPlaceholder tells a refilled default question from text the user owns.
 * buildViews() has to run before anything that touches a view, which is why the constructor calls
 * it early.
 */
#include "images/ImageAnalysisViewController.h"

#include "AppLogging.h"
#include "clients/OpenAIAnalyzeAPI.h"
#include "images/LoadingPanel.h"
#include "images/PhotoAreaView.h"
#include "images/PhotoPreparation.h"
#include "platform/BuildSettings.h"
#include "platform/Localizable.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"
#include "storage/HistoryManager.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int questionPixelSize = 16;
constexpr int buttonPixelSize = 18;
constexpr int retakeSymbolSize = 24;

const QString questionStyle = QStringLiteral(
    "QPlainTextEdit { border: 1px solid #C7C7CC; border-radius: 10px; padding: 6px; }"
    "QPlainTextEdit:focus { border-color: #007AFF; }");
// %1 is the corner radius. buildContent() fills it with half the button's side, 44 / 2 = 22, which
// turns the square button into a circle.
const QString retakeStyle = QStringLiteral(
    "QToolButton { background-color: rgba(0, 0, 0, 128); border: none; border-radius: %1px; }"
    "QToolButton:hover { background-color: rgba(0, 0, 0, 160); }"
    "QToolButton:pressed { background-color: rgba(0, 0, 0, 192); }");
} // namespace

ImageAnalysisViewController::ImageAnalysisViewController(HistoryManager& history,
                                                         AnalysisType analysisType,
                                                         std::optional<QImage> initialImage,
                                                         QWidget* parent)
    : ViewController(parent)
    , m_history(history)
    , m_analysisType(analysisType) {
    setTitle(Localizable::tr("Analyze Image"));
    buildViews();
    // The photo goes straight to the view that buildViews() has just made; without an initial
    // image the area starts empty and analyzing is refused until a photo arrives.
    if (initialImage)
        m_photoView->setPhoto(*initialImage);
    // The first default question counts as real text, not as a placeholder, so focusing the field
    // changes neither its text nor its colour.
    setQuestion(defaultQuestion(m_analysisType), false);
}

// Decisions ------------------------------------------------------------------

// clang-format off
QString ImageAnalysisViewController::answerFormatInstruction() {
    return QStringLiteral("Do NOT use extra formatting for titles and bold. Answer in plain text. Do not use ** or ### for formatting. Highlight with line break, dashes or other means.");
}
// clang-format on

QStringList ImageAnalysisViewController::loadingPhrases() {
    return {Localizable::tr("Analyzing details..."),  Localizable::tr("Processing image..."),
            Localizable::tr("Examining features..."), Localizable::tr("Identifying elements..."),
            Localizable::tr("Almost done..."),        Localizable::tr("Finalizing analysis...")};
}

// Turns "  What is it?\n" into "What is it?", and a text of blanks and line breaks into nullopt,
// so a caller that gets a value can rely on it not being empty.
std::optional<QString> ImageAnalysisViewController::trimmedQuestion(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Does no trimming of its own: the caller passes what trimmedQuestion() returned.
QString ImageAnalysisViewController::composePrompt(const QString& trimmedQuestion) {
    return trimmedQuestion + QLatin1Char('\n') + answerFormatInstruction();
}

// Fills one side of the reading only: an answer comes with an empty message, a failure with a
// message and no answer. analysisFinished() chooses between alert and result by the answer alone.
ImageAnalysisViewController::AnswerReading
ImageAnalysisViewController::readAnswer(const ImageRequest::Outcome& outcome) {
    // The error is checked first, so the value is parsed only when the request reported none.
    if (outcome.error)
        return {std::nullopt, *outcome.error};
    if (std::optional<QString> answer = OpenAIAnalyzeAPI::answerText(outcome.value))
        return {std::move(answer), QString()};
    return {std::nullopt, Localizable::tr("Failed to parse server response")};
}

QImage ImageAnalysisViewController::photo() const {
    return m_photoView->photo();
}

// Views ----------------------------------------------------------------------

void ImageAnalysisViewController::buildViews() {
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, while its height may exceed it and then
    // scrolls.
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setWidget(buildContent());

    // The panel is given the Analyze button, which buildContent() creates, so it can only be made
    // after the scroll area has its content.
    m_loadingPanel = new LoadingPanel(Localizable::tr("Analyzing image..."), m_analyzeButton, this);
    m_loadingPanel->setObjectName(QStringLiteral("loadingPanel"));

    // Ctrl+V in the question pastes text there: the field takes the key first.
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    // The shortcut works while the focus is on this screen or one of its children, so it does not
    // fire for a widget elsewhere in the window.
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, &ImageAnalysisViewController::pastePicture);
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::CTRL, Qt::Key_Return), QKeyCombination(Qt::CTRL, Qt::Key_Enter)}) {
        auto* analyze = new QShortcut(QKeySequence(keys), this);
        analyze->setContext(Qt::WidgetWithChildrenShortcut);
        connect(analyze, &QShortcut::activated, this,
                &ImageAnalysisViewController::analyzeButtonTapped);
    }
}

// The content is created without a parent; QScrollArea::setWidget() takes ownership of it in
// buildViews(). The layout at the end then makes the photo, question and button its children.
QWidget* ImageAnalysisViewController::buildContent() {
    m_contentView = new QWidget;
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // Lets eventFilter() see mouse presses on the empty parts of the form, which end the editing
    // of the question.
    m_contentView->installEventFilter(this);

    m_photoView = new PhotoAreaView;
    m_photoView->setObjectName(QStringLiteral("photoView"));
    // A click on the photo takes the keyboard from the question, so that
    // Ctrl+V then pastes a picture.
    m_photoView->setFocusPolicy(Qt::ClickFocus);
    connect(m_photoView, &PhotoAreaView::pictureDropped, this,
            &ImageAnalysisViewController::didReceivePhoto);
    connect(m_photoView, &PhotoAreaView::pastePictureRequested, this,
            &ImageAnalysisViewController::pastePicture);

    m_retakeButton = new QToolButton;
    m_retakeButton->setObjectName(QStringLiteral("retakeButton"));
    m_retakeButton->setIcon(
        Symbols::icon(QStringLiteral("camera.rotate.fill"), Qt::white, retakeSymbolSize));
    m_retakeButton->setIconSize(QSize(retakeSymbolSize, retakeSymbolSize));
    m_retakeButton->setFixedSize(retakeButtonSide, retakeButtonSide);
    m_retakeButton->setStyleSheet(retakeStyle.arg(retakeButtonSide / 2));
    m_retakeButton->setCursor(Qt::PointingHandCursor);
    m_retakeButton->setToolTip(Localizable::tr("Take Photo"));
    connect(m_retakeButton, &QToolButton::clicked, this,
            &ImageAnalysisViewController::retakeButtonTapped);
    m_photoView->setCornerWidget(m_retakeButton);

    m_questionTextView = new QPlainTextEdit;
    m_questionTextView->setObjectName(QStringLiteral("questionTextView"));
    m_questionTextView->setFont(systemFont(questionPixelSize, QFont::Normal));
    // Tab moves on to the next control instead of typing a tab character into the question.
    m_questionTextView->setTabChangesFocus(true);
    m_questionTextView->setFixedHeight(questionHeight);
    m_questionTextView->setStyleSheet(questionStyle);
    // The field's focus changes reach questionEditingBegan() and questionEditingEnded() through
    // this filter, so no subclass of the text field is needed.
    m_questionTextView->installEventFilter(this);

    m_analyzeButton = new QPushButton(Localizable::tr("Analyze"));
    m_analyzeButton->setObjectName(QStringLiteral("analyzeButton"));
    m_analyzeButton->setFont(systemFont(buttonPixelSize, QFont::DemiBold));
    m_analyzeButton->setStyleSheet(filledButtonStyle(12));
    m_analyzeButton->setFixedHeight(analyzeButtonHeight);
    m_analyzeButton->setCursor(Qt::PointingHandCursor);
    connect(m_analyzeButton, &QPushButton::clicked, this,
            &ImageAnalysisViewController::analyzeButtonTapped);

    auto* layout = new QVBoxLayout(m_contentView);
    layout->setSpacing(spacing);
    layout->addWidget(m_photoView);
    layout->addWidget(m_questionTextView);
    layout->addWidget(m_analyzeButton);
    // The stretch takes up spare height, keeping the form at the top of a tall window.
    layout->addStretch();
    return m_contentView;
}

void ImageAnalysisViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    placeContents();
}

// The form scrolls in a centred column; the photo is as tall as the column is wide.
void ImageAnalysisViewController::placeContents() {
    // No layout manages the scroll area, so it is fitted to the screen by hand on every resize.
    m_scrollView->setGeometry(rect());
    // At a width of 1000 the column is min(960, 600) = 600 and its left edge (1000 - 600) / 2 =
    // 200. At 400 it is 360 with the side margin of 20. Below 40 the difference turns negative,
    // and the outer max keeps the width at 0.
    const int columnWidth = std::max(0, std::min(width() - 2 * sideMargin, maximumContentWidth));
    const int columnLeft = std::max(sideMargin, (width() - columnWidth) / 2);
    m_contentView->layout()->setContentsMargins(columnLeft, sideMargin, columnLeft, sideMargin);
    m_photoView->setFixedHeight(columnWidth);
}

// Question -------------------------------------------------------------------

bool ImageAnalysisViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_questionTextView) {
        if (event->type() == QEvent::FocusIn)
            questionEditingBegan();
        // A context menu borrows the focus: editing goes on.
        else if (event->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            questionEditingEnded();
        // The filter only observes: returning false lets the field handle its focus events as
        // usual, which it needs for its cursor.
        return false;
    }
    if (watched == m_contentView && event->type() == QEvent::MouseButtonPress)
        endEditing();
    return ViewController::eventFilter(watched, event);
}

// Adopts a refilled default question as the user's own text. The words stay and only flag and
// colour change, so the default can be edited in place.
void ImageAnalysisViewController::questionEditingBegan() {
    if (m_questionShowsPlaceholder)
        setQuestion(m_questionTextView->toPlainText(), false);
}

void ImageAnalysisViewController::questionEditingEnded() {
    // The text is tested untrimmed: a field holding only spaces is not refilled, and
    // analyzeButtonTapped() turns it down later.
    if (m_questionTextView->toPlainText().isEmpty())
        setQuestion(defaultQuestion(m_analysisType), true);
}

// The one place that changes text, flag and colour together, so that the colour always matches
// m_questionShowsPlaceholder.
void ImageAnalysisViewController::setQuestion(const QString& text, bool placeholder) {
    // Setting the text would reset the cursor and the undo history, so it is skipped when only the
    // colour has to change.
    if (m_questionTextView->toPlainText() != text)
        m_questionTextView->setPlainText(text);
    m_questionShowsPlaceholder = placeholder;
    QPalette palette = m_questionTextView->palette();
    // The colour comes from the screen's palette, not the field's, because the field's own text
    // colour may still be the placeholder one from an earlier call.
    palette.setColor(QPalette::Text, this->palette().color(placeholder ? QPalette::PlaceholderText
                                                                       : QPalette::Text));
    m_questionTextView->setPalette(palette);
}

// Moving the focus to the screen sends the field a FocusOut, which runs questionEditingEnded()
// before this method returns.
void ImageAnalysisViewController::endEditing() {
    if (m_questionTextView->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

// Photo ----------------------------------------------------------------------

void ImageAnalysisViewController::didReceivePhoto(const QImage& photo) {
    // A null image is ignored, so a failed delivery leaves the current photo in place.
    if (!photo.isNull())
        m_photoView->setPhoto(photo);
}

void ImageAnalysisViewController::retakeButtonTapped() {
    emit cameraRequested();
}

void ImageAnalysisViewController::pastePicture() {
    // Clipboard content goes through the same PhotoAreaView::picture() check; when it yields no
    // picture, nothing changes and no alert appears.
    if (const std::optional<QImage> picture =
            PhotoAreaView::picture(QGuiApplication::clipboard()->mimeData()))
        didReceivePhoto(*picture);
}

// Analysis -------------------------------------------------------------------

void ImageAnalysisViewController::analyzeButtonTapped() {
    // Comes before the question is read: with Ctrl+Enter the field still has the focus, and an
    // emptied field gets its default question back here, in time to be sent.
    endEditing();
    // Ctrl+Enter and the button both end up here, so this check covers a repeated request from
    // either.
    if (m_isAnalyzing)
        return;
    if (m_photoView->isEmpty()) {
        showAlert(Localizable::tr("No Image"), Localizable::tr("Please select an image first."));
        return;
    }
    const std::optional<QString> question = trimmedQuestion(m_questionTextView->toPlainText());
    if (!question) {
        showAlert(Localizable::tr("No Question"),
                  Localizable::tr("Please enter your question about the image."));
        return;
    }
    // From here on each way out has to reach stopLoading(), or m_isAnalyzing stays set and later
    // taps do nothing. The failure below calls it directly, a sent request through
    // analysisFinished().
    startLoading();
    const std::optional<PhotoPreparation::PreparedPhoto> prepared =
        PhotoPreparation::prepare(m_photoView->photo());
    if (!prepared) {
        stopLoading();
        showAlert(Localizable::tr("Error"), Localizable::tr("Failed to process image"));
        return;
    }
    qCInfo(lcUi).noquote() << PhotoPreparation::sizeLine(prepared->jpeg.size());
    sendAnalysis(PhotoPreparation::requestText(prepared->jpeg), composePrompt(*question));
}

// Works in two steps: a token is requested for the picture and prompt, then the first callback
// hands the same kind of data with that token to analyzeImage(). The completion passed along is
// what reports the outcome.
void ImageAnalysisViewController::sendAnalysis(const QString& imageText, const QString& prompt) {
    const auto client = OpenAIAnalyzeAPI::create(BuildSettings::current().backendBaseURL +
                                                 QStringLiteral("/tokens.php"));
    client->fetchRequestToken(
        imageText, prompt,
        [client](const QString& image, const QString& text, std::int64_t token,
                 OpenAIAnalyzeAPI::Completion completion) {
            client->analyzeImage(image, text, token, std::move(completion));
        },
        [screen = QPointer(this)](const ImageRequest::Outcome& outcome) {
            // The QPointer becomes null when the screen is destroyed, so an answer that arrives
            // after that is dropped instead of reaching a deleted object.
            if (screen)
                screen->analysisFinished(outcome);
        });
}

// Ends the loading state before looking at the outcome, so success and failure both release the
// screen.
void ImageAnalysisViewController::analysisFinished(const ImageRequest::Outcome& outcome) {
    stopLoading();
    const AnswerReading reading = readAnswer(outcome);
    if (!reading.answer) {
        showAlert(Localizable::tr("Error"), reading.errorMessage);
        return;
    }
    showResult(*reading.answer);
}

void ImageAnalysisViewController::showResult(const QString& answer) {
    if (m_photoView->isEmpty())
        return;
    // The question is stored as it stands in the field, without the format instruction that
    // composePrompt() added for sending.
    m_history.saveAnalyzedImage(m_photoView->photo(), m_questionTextView->toPlainText(), answer);
    const std::vector<HistoryItem> items = m_history.getAnalyzedItems();
    // Guards front(), which is undefined on an empty vector. Taking the first item as the entry
    // just saved relies on the history listing the newest first.
    if (items.empty())
        return;
    emit historyDetailRequested(items.front());
}

void ImageAnalysisViewController::startLoading() {
    m_isAnalyzing = true;
    m_loadingPanel->start(loadingPhrases());
}

void ImageAnalysisViewController::stopLoading() {
    // The flag is cleared in the callback, not here, so a new analysis is accepted only once the
    // panel has run it.
    m_loadingPanel->stop([this] { m_isAnalyzing = false; });
}

void ImageAnalysisViewController::showAlert(const QString& title, const QString& message) {
    auto* alert = new AlertController(title, message);
    alert->addAction({Localizable::tr("OK"), AlertAction::Style::Default, {}, false, {}});
    present(alert, true);
}
