/*
 * Takes the typed description through prompt, request token, generation, download and dissolve,
 * each step started from the callback of the one before. m_isGenerating spans that whole chain, so
 * a second press cannot start another, and each branch that ends the chain goes through
 * stopLoading. The description field holds its placeholder as real text, so the focus handling in
 * eventFilter swaps it in and out and m_showingPlaceholder records which of the two is there.
 * viewDidLoad has to run before the actions, because it creates the widgets they use.
 */
#include "images/GenerateImageViewController.h"

#include "AppLogging.h"
#include "clients/OpenAIGenerateAPI.h"
#include "images/GeneratedPictureView.h"
#include "images/LoadingPanel.h"
#include "images/PictureDownload.h"
#include "images/StyleChipRow.h"
#include "platform/BuildSettings.h"
#include "platform/Localizable.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/ShareDialog.h"
#include "platform/ui/SystemFont.h"
#include "storage/HistoryManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int sectionSpacing = 20;
constexpr int labelToField = 8;
constexpr int fieldCornerRadius = 12;
constexpr int buttonCornerRadius = 12;
constexpr int editingVisibleMargin = 20;
} // namespace

// The history is kept by reference, so it has to outlive the screen. No widgets are made here: the
// prompt is only stored until viewDidLoad shows it.
GenerateImageViewController::GenerateImageViewController(HistoryManager& history,
                                                         std::optional<QString> initialPrompt,
                                                         QWidget* parent)
    : ViewController(parent)
    , m_history(history)
    , m_styles(imageStyles())
    , m_initialPrompt(std::move(initialPrompt)) {
    setTitle(Localizable::tr("Generate Image"));
}

// Decisions ------------------------------------------------------------------

QString GenerateImageViewController::placeholderText() {
    // The same string is put into the field and compared with in descriptionToGenerate, so both
    // have to take it from here.
    return Localizable::tr("Enter your image description here...");
}

QStringList GenerateImageViewController::loadingPhrases() {
    return {
        Localizable::tr("Mixing colors..."),
        Localizable::tr("Crafting details..."),
        Localizable::tr("Adding finishing touches..."),
        Localizable::tr("Bringing ideas to life..."),
        Localizable::tr("Creating magic..."),
        Localizable::tr("Applying artistic style..."),
        Localizable::tr("Blending imagination..."),
    };
}

std::optional<QString>
GenerateImageViewController::descriptionToGenerate(const QString& fieldText) {
    const QString trimmed = fieldText.trimmed();
    // Text counts as the placeholder by comparison, not by m_showingPlaceholder, which keeps this
    // function static. The same words typed by hand are therefore refused too, while "  a cat "
    // gives "a cat".
    if (trimmed.isEmpty() || trimmed == placeholderText())
        return std::nullopt;
    return trimmed;
}

GenerateImageViewController::AnswerAction
GenerateImageViewController::actionFor(const ImageRequest::Outcome& outcome) {
    // A transport error is settled first, so the answer is read only from a request that went
    // through.
    if (outcome.error)
        return ShowError{*outcome.error};
    const OpenAIGenerateAPI::Answer answer = OpenAIGenerateAPI::read(outcome.value);
    if (answer.url)
        return DownloadPicture{*answer.url};
    if (answer.errorMessage)
        return ShowError{*answer.errorMessage};
    // Reached when the answer holds neither a URL nor a message, so that the user still gets an
    // alert with some text.
    return ShowError{Localizable::tr("Failed to generate image")};
}

// View -----------------------------------------------------------------------

void GenerateImageViewController::viewDidLoad() {
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which is why the horizontal scroll bar can
    // stay off; only the height scrolls.
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->viewport()->setAutoFillBackground(false);
    // makeContent fills in m_styleRow, m_descriptionField and m_generateButton, so it has to come
    // before the loading panel, which is given the button, and before the styles and the text are
    // set below.
    m_scrollView->setWidget(makeContent());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);

    m_loadingPanel = new LoadingPanel(Localizable::tr("Generating art..."), m_generateButton, this);
    m_loadingPanel->setObjectName(QStringLiteral("loadingPanel"));

    m_styleRow->setStyles(m_styles);
    if (m_initialPrompt)
        showDescription(*m_initialPrompt, false);
    else
        showDescription(placeholderText(), true);
}

// Builds everything inside the scroll area and sets the widget members on the way. The returned
// widget has no parent yet; QScrollArea::setWidget in viewDidLoad takes ownership of it.
QWidget* GenerateImageViewController::makeContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("contentView"));
    content->setAutoFillBackground(false);
    // On a wide window the screen keeps to a centred column.
    auto* column = new QWidget(content);
    column->setMaximumWidth(maximumContentWidth);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch();
    // Only the column has a stretch factor, so it takes the full width until it reaches its
    // maximum, and the two outer stretches share what is left. In 1000 pixels the column gets 560
    // and each side about 220.
    centring->addWidget(column, 1);
    centring->addStretch();

    m_pictureView = new GeneratedPictureView(column);
    m_pictureView->setObjectName(QStringLiteral("pictureView"));
    connect(m_pictureView->shareButton(), &QToolButton::clicked, this,
            &GenerateImageViewController::shareButtonTapped);

    m_styleRow = new StyleChipRow(column);
    m_styleRow->setObjectName(QStringLiteral("styleRow"));
    connect(m_styleRow, &StyleChipRow::itemSelected, this,
            &GenerateImageViewController::didSelectStyle);

    m_describeLabel = new QLabel(Localizable::tr("Describe image"), column);
    m_describeLabel->setObjectName(QStringLiteral("describeLabel"));
    m_describeLabel->setFont(systemFont(17, QFont::DemiBold));

    m_descriptionField = new QPlainTextEdit(column);
    m_descriptionField->setObjectName(QStringLiteral("descriptionField"));
    m_descriptionField->setFont(systemFont(16));
    m_descriptionField->setFixedHeight(descriptionFieldHeight);
    // Tab moves on to the next control instead of putting a tab character into the description.
    m_descriptionField->setTabChangesFocus(true);
    m_descriptionField->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid #D1D1D6; border-radius: %1px;"
                       " padding: 6px; background: palette(base); }"
                       "QPlainTextEdit:focus { border-color: #007AFF; }")
            .arg(fieldCornerRadius));
    // Focus changes and Ctrl+Enter in the field reach the screen through eventFilter; without this
    // the placeholder would never be cleared or restored.
    m_descriptionField->installEventFilter(this);

    m_generateButton = new QPushButton(Localizable::tr("Generate"), column);
    m_generateButton->setObjectName(QStringLiteral("generateButton"));
    m_generateButton->setFont(systemFont(17, QFont::DemiBold));
    m_generateButton->setFixedHeight(generateButtonHeight);
    m_generateButton->setCursor(Qt::PointingHandCursor);
    m_generateButton->setStyleSheet(filledButtonStyle(buttonCornerRadius));
    // The tooltip only names the shortcut. The key itself is handled in eventFilter and works
    // while the description has the focus.
    m_generateButton->setToolTip(
        QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText));
    connect(m_generateButton, &QPushButton::clicked, this,
            &GenerateImageViewController::generateButtonTapped);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(contentMargin, contentMargin, contentMargin, contentMargin);
    // With no spacing of its own, the layout has just the gaps added between the widgets below, so
    // the label can sit closer to its field than the sections do to each other.
    layout->setSpacing(0);
    layout->addWidget(m_pictureView);
    layout->addSpacing(sectionSpacing);
    layout->addWidget(m_styleRow);
    layout->addSpacing(sectionSpacing);
    layout->addWidget(m_describeLabel);
    layout->addSpacing(labelToField);
    layout->addWidget(m_descriptionField);
    layout->addSpacing(sectionSpacing);
    layout->addWidget(m_generateButton);
    layout->addStretch(1);
    return content;
}

// Description field ----------------------------------------------------------

void GenerateImageViewController::setInitialPrompt(const QString& text) {
    m_initialPrompt = text;
    // Before the view is loaded m_descriptionField is still null; the stored prompt is then picked
    // up by viewDidLoad.
    if (isViewLoaded())
        showDescription(text, false);
}

// The one place where text and placeholder state change together. Callers go through it so that
// the flag, the colour and the content agree.
void GenerateImageViewController::showDescription(const QString& text, bool placeholder) {
    m_showingPlaceholder = placeholder;
    QPalette palette = m_descriptionField->palette();
    // The normal colour comes from the screen's palette, not the field's, because the field's own
    // Text entry may still hold the placeholder colour from an earlier call.
    palette.setColor(QPalette::Text, placeholder ? palette.color(QPalette::PlaceholderText)
                                                 : this->palette().color(QPalette::Text));
    m_descriptionField->setPalette(palette);
    m_descriptionField->setPlainText(text);
    m_descriptionField->moveCursor(QTextCursor::End);
}

// Clears the field only when it shows the placeholder, so a description typed earlier survives
// losing and regaining the focus.
void GenerateImageViewController::beginEditing() {
    if (m_showingPlaceholder)
        showDescription(QString(), false);
}

// The field and the Generate button under it stay in view while the user
// types, the field first when the window cannot hold both.
void GenerateImageViewController::keepEditingVisible() {
    m_scrollView->ensureWidgetVisible(m_generateButton, 0, editingVisibleMargin);
    m_scrollView->ensureWidgetVisible(m_descriptionField, 0, editingVisibleMargin);
}

// Safe to repeat: once the placeholder is back the field is no longer empty, and a second call
// changes nothing. generateButtonTapped relies on this, since clearing the focus may already have
// run it through eventFilter.
void GenerateImageViewController::endEditing() {
    if (m_descriptionField->toPlainText().isEmpty())
        showDescription(placeholderText(), true);
}

// Watches the description field. Focus events are acted on and then passed on, so the field still
// does its own focus handling; only Ctrl+Enter is consumed.
bool GenerateImageViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_descriptionField) {
        switch (event->type()) {
        case QEvent::FocusIn:
            beginEditing();
            keepEditingVisible();
            break;
        case QEvent::FocusOut:
            endEditing();
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Key_Return is the main key and Key_Enter the one on the keypad; both count.
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && key->modifiers().testFlag(Qt::ControlModifier)) {
                generateButtonTapped();
                // Consuming the key keeps the field from handling it as well after the request has
                // been started.
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return ViewController::eventFilter(watched, event);
}

// Actions --------------------------------------------------------------------

void GenerateImageViewController::didSelectStyle(int index) {
    // A negative index has to be stopped before the cast, which would turn -1 into a huge unsigned
    // value.
    if (index < 0)
        return;
    selectStyle(m_styles, static_cast<std::size_t>(index));
    // The row is given the changed list again so that its chips show the new selection; m_styles
    // is what the prompt and the history entry read.
    m_styleRow->setStyles(m_styles);
    qCInfo(lcUi).noquote() << QStringLiteral("🔵 Did select item at index: %1").arg(index);
}

void GenerateImageViewController::generateButtonTapped() {
    // Editing ends first, so an emptied field is judged with its placeholder back.
    if (m_descriptionField->hasFocus())
        m_descriptionField->clearFocus();
    // Also needed when the field had no focus to clear, as after its text was emptied from code.
    endEditing();
    const std::optional<QString> description =
        descriptionToGenerate(m_descriptionField->toPlainText());
    if (!description) {
        showAlert(Localizable::tr("No Question"),
                  Localizable::tr("Please enter your image description here..."));
        return;
    }
    // Tested after the description, so an empty field is reported even while a picture is being
    // generated, whereas a valid one is silently ignored until the current run is over.
    if (m_isGenerating)
        return;
    const QString prompt = composePrompt(m_styles[selectedStyleIndex(m_styles)], *description);
    // The flag is set before the request goes out, so the guard above already holds when an answer
    // comes.
    startLoading();
    const auto client = OpenAIGenerateAPI::create(BuildSettings::current().backendBaseURL +
                                                  QStringLiteral("/tokens.php"));
    // Two requests in a row: the first callback receives the prompt with its token and hands both,
    // with the completion, to generateImage. The client is captured by value because the callback
    // may run after this function has returned and its local is gone.
    client->fetchRequestToken(
        prompt,
        [client](const QString& composed, std::int64_t token,
                 OpenAIGenerateAPI::Completion completion) {
            client->generateImage(composed, token, std::move(completion));
        },
        [screen = QPointer(this)](const ImageRequest::Outcome& outcome) {
            if (screen)
                screen->generationAnswered(outcome);
        });
}

void GenerateImageViewController::generationAnswered(const ImageRequest::Outcome& outcome) {
    const AnswerAction action = actionFor(outcome);
    // On success the loading state is left on, because the download still belongs to the same run;
    // the later steps end it.
    if (const auto* download = std::get_if<DownloadPicture>(&action)) {
        downloadPicture(download->url);
        return;
    }
    stopLoading();
    // AnswerAction has just two alternatives and the download has returned above, so std::get
    // cannot throw here.
    showAlert(Localizable::tr("Error"), std::get<ShowError>(action).message);
}

void GenerateImageViewController::downloadPicture(const QString& urlText) {
    const std::optional<QUrl> url = PictureDownload::parseURL(urlText);
    if (!url) {
        // No fetch follows on this path, so the loading state has to end here or Generate would
        // stay blocked.
        stopLoading();
        return;
    }
    PictureDownload::fetch(
        *url, this, [this](const std::optional<QImage>& picture) { pictureArrived(picture); });
}

void GenerateImageViewController::pictureArrived(const std::optional<QImage>& picture) {
    if (!picture) {
        stopLoading();
        showAlert(Localizable::tr("Error"), Localizable::tr("Failed to load generated image"));
        return;
    }
    // Loading ends only when the dissolve has finished, so the panel and the guard stay on during
    // the transition. The history entry below does not wait for it.
    m_pictureView->showPicture(*picture, [this] { stopLoading(); });
    // The entry takes the description as it stands now, untrimmed, and the
    // style selected now, whatever was used for the prompt.
    m_history.saveGeneratedImage(*picture, m_descriptionField->toPlainText(),
                                 m_styles[selectedStyleIndex(m_styles)].name);
}

void GenerateImageViewController::shareButtonTapped() {
    // The share button is hidden until a picture has been shown, but this method is public, so a
    // call without a picture does nothing.
    if (const std::optional<QImage>& picture = m_pictureView->picture())
        ShareDialog::present(m_pictureView->shareButton(), {*picture});
}

// Loading state ----------------------------------------------------------------

void GenerateImageViewController::startLoading() {
    m_isGenerating = true;
    m_loadingPanel->start(loadingPhrases());
}

void GenerateImageViewController::stopLoading() {
    // The flag falls when the panel runs the callback, not when stop is called. A press of
    // Generate before that is still ignored.
    m_loadingPanel->stop([this] { m_isGenerating = false; });
}

void GenerateImageViewController::showAlert(const QString& title, const QString& message) {
    auto* alert = new AlertController(title, message);
    alert->addAction({Localizable::tr("OK"), AlertAction::Style::Default, {}, false, {}});
    present(alert, true);
}
