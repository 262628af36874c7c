#include "chat/ProgrammaticChatViewController.h"

#include "AppLogging.h"
#include "analytics/AnalyticsEvents.h"
#include "chat/AssistantMessageCell.h"
#include "chat/ChatComposerView.h"
#include "chat/ChatMessagesView.h"
#include "chat/NavigationMenus.h"
#include "chat/ZoomTextViewController.h"
#include "platform/Localizable.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ShareDialog.h"
#include "shared/GlobalSettings.h"
#include "storage/ChatPictures.h"
#include "storage/ChatStore.h"
#include "storage/StoredFileName.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr std::chrono::milliseconds throttleInterval{
    static_cast<int>(ProgrammaticChatViewController::uiUpdateThrottleInterval * 1000)};
constexpr std::chrono::milliseconds copiedAlertDuration{1000};

// An answer that earlier versions stored while waiting is still being received.
const QString processingPlaceholder = QStringLiteral("Processing");

// The readable files among stored picture names, in order.
QList<QByteArray> readPictures(const QString& folder, const std::optional<QStringList>& names) {
    QList<QByteArray> pictures;
    for (const QString& name : names.value_or(QStringList())) {
        const std::optional<QString> path = StoredFileName::pathInFolder(folder, name);
        QFile file(path.value_or(QString()));
        if (path && file.open(QIODevice::ReadOnly))
            pictures.append(file.readAll());
    }
    return pictures;
}

void showAlert(ViewController* presenter, const QString& title, const QString& message) {
    auto* alert = new AlertController(title, message);
    AlertAction ok;
    ok.title = Localizable::tr("OK");
    alert->addAction(ok);
    presenter->present(alert, true);
}

} // namespace

ProgrammaticChatViewController::ProgrammaticChatViewController(ChatStore& store, QWidget* parent)
    : ViewController(parent)
    , m_store(store)
    , m_streamingUIUpdateTimer(new QTimer(this)) {
    setTitle(Localizable::tr("Corvana"));
    m_streamingUIUpdateTimer->setSingleShot(true);
    connect(m_streamingUIUpdateTimer, &QTimer::timeout, this, [this] {
        if (m_pendingStreamingText)
            updateStreamingMessage();
    });
}

ProgrammaticChatViewController::~ProgrammaticChatViewController() = default;

QString ProgrammaticChatViewController::modelTitle() {
    return shortTitle(GlobalSettings::selectedModel()) + QStringLiteral(" ▼");
}

// Loading --------------------------------------------------------------------

void ProgrammaticChatViewController::viewDidLoad() {
    m_collectionView = new ChatMessagesView(
        m_messages, this,
        [this](int row) {
            return ChatMessagesView::AnswerState{
                isFavoriteRow(row), GlobalSettings::selectedModel() == AIModel::GPT52Thinking};
        },
        this);
    m_composerView = new ChatComposerView(this);
    m_composerView->setMaximumContentWidth(ChatMessagesView::maximumColumnWidth);
    m_composerView->setObjectName(QStringLiteral("composerView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_collectionView, 1);
    layout->addWidget(m_composerView);
    // Built while the screen is being shown: take the screen's size now, so
    // that the first scroll to the end lands where the user will look.
    layout->activate();
    m_collectionView->show();
    m_composerView->show();
    connect(m_composerView, &ChatComposerView::sendButtonTapped, this,
            &ProgrammaticChatViewController::sendButtonTapped);
    connect(m_composerView, &ChatComposerView::attachImageTapped, this,
            &ProgrammaticChatViewController::attachImageTapped);
    connect(m_composerView, &ChatComposerView::removeImageTapped, this,
            &ProgrammaticChatViewController::removeImageTapped);

    setUpNavigationBar();
    loadChat();
    logAnalyticsEvent(QStringLiteral("programmatic_chat_launched"));
    if (initiateStarter && !starterText.isEmpty())
        sendMessage(starterText, {});
}

void ProgrammaticChatViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    m_collectionView->scrollToLastItem(false);
    m_composerView->inputTextView()->setFocus();
}

void ProgrammaticChatViewController::setUpNavigationBar() {
    m_helpMenu = createHelpMenu(this, [this] { sendMessage(whatCanYouDoText(), {}); });
    m_modelMenu = createModelMenu(this, [this](AIModel model) {
        GlobalSettings::setSelectedModel(model);
        updateModelTitle();
    });
    updateModelTitle();
}

void ProgrammaticChatViewController::updateModelTitle() {
    BarButtonItem help;
    help.symbolName = QStringLiteral("questionmark");
    help.toolTip = m_helpMenu->title();
    help.menu = m_helpMenu;
    BarButtonItem model;
    model.title = modelTitle();
    model.toolTip = m_modelMenu->title();
    model.menu = m_modelMenu;
    model.emphasized = true;
    // The first item is the rightmost.
    setRightBarButtonItems({help, model});
    emit modelChanged();
}

void ProgrammaticChatViewController::loadChat() {
    m_messages.clear();
    if (const Chat* chat = currentChat()) {
        if (const auto model = modelFromRawValue(chat->lastUsedModel.value_or(QString()))) {
            GlobalSettings::setSelectedModel(*model);
            updateModelTitle();
        }
        const QString folder = m_store.chatImagesDirectory();
        m_messages.reserve(2 * chat->messages.size());
        using Role = DisplayMessage::MessageRole;
        for (const ChatMessage& message : chat->messages) {
            m_messages.push_back(DisplayMessage::user(
                DisplayMessage::storedId(Role::user, message.messageId), message.request,
                readPictures(folder, message.imageFileNames)));
            m_messages.push_back(DisplayMessage::assistant(
                DisplayMessage::storedId(Role::assistant, message.messageId), message.response,
                message.response.startsWith(processingPlaceholder),
                readPictures(folder, message.generatedImageFileNames)));
        }
    }
    m_collectionView->reloadMessages(false);
    m_collectionView->scrollToLastItem(false);
}

// The composer ---------------------------------------------------------------

void ProgrammaticChatViewController::sendButtonTapped() {
    // The send button is off during a turn, but Enter in the text view still
    // arrives: keep what the user wrote for the next turn.
    if (m_requestIsRunning)
        return;
    const QString text = m_composerView->text().trimmed();
    if (text.isEmpty() && m_selectedImages.empty())
        return;
    m_composerView->clearText();
    const std::vector<QImage> pictures = std::exchange(m_selectedImages, {});
    m_composerView->setPreviewImages(m_selectedImages);
    sendMessage(text, pictures);
}

void ProgrammaticChatViewController::attachImageTapped() {
    if (!picturesAllowed(GlobalSettings::selectedModel())) {
        const QString explanation =
            Localizable::tr("Image analysis requires GPT-5.2. Please switch to GPT-5.2 model.");
        showAlert(this, Localizable::tr("Vision not supported"), explanation);
        return;
    }
    PhotoPicker::pickImage(
        window(), [screen = QPointer(this)](std::optional<QByteArray> imageData) {
            const QImage picture = imageData ? QImage::fromData(*imageData) : QImage();
            if (screen && !picture.isNull())
                screen->imagePickerDidFinish({picture});
        });
}

void ProgrammaticChatViewController::imagePickerDidFinish(const std::vector<QImage>& pictures) {
    std::copy_if(pictures.begin(), pictures.end(), std::back_inserter(m_selectedImages),
                 [](const QImage& picture) { return !picture.isNull(); });
    m_composerView->setPreviewImages(m_selectedImages);
}

void ProgrammaticChatViewController::removeImageTapped(int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= m_selectedImages.size())
        return;
    m_selectedImages.erase(m_selectedImages.begin() + position);
    m_composerView->setPreviewImages(m_selectedImages);
}

// One turn ---------------------------------------------------------------------

void ProgrammaticChatViewController::sendMessage(const QString& text,
                                                 const std::vector<QImage>& pictures) {
    if (m_requestIsRunning)
        return;
    m_lastRequestText = text;
    const std::vector<QByteArray> storedPictures = ChatPictures::preparedForStoring(pictures);

    using Role = DisplayMessage::MessageRole;
    m_messages.push_back(
        DisplayMessage::user(DisplayMessage::newId(Role::user), text,
                             QList<QByteArray>(storedPictures.begin(), storedPictures.end())));
    m_messages.push_back(
        DisplayMessage::assistant(DisplayMessage::newId(Role::assistant), QString(), true));

    std::vector<Message> history;
    if (const Chat* chat = currentChat()) {
        history = ChatStore::conversationMessages(*chat);
        m_store.appendMessage(chatId, text, storedPictures,
                              rawValue(GlobalSettings::selectedModel()));
    }

    m_collectionView->applyMessageChanges(true);
    m_collectionView->scrollToLastItem(true);
    m_requestIsRunning = true;
    m_composerView->setSendEnabled(false);

    const std::optional<QString> previousResponseId =
        GlobalSettings::usesResponsesAPI() ? latestResponseId() : std::nullopt;
    qCInfo(lcChat).noquote() << QStringLiteral("[CHAT] Sending message. usesResponsesAPI=") +
                                    (GlobalSettings::usesResponsesAPI() ? QStringLiteral("true")
                                                                        : QStringLiteral("false")) +
                                    QStringLiteral(", previousResponseId=") +
                                    previousResponseId.value_or(QStringLiteral("nil"));

    m_streamingService = new OpenAIStreamingService(streamingConfiguration, this);
    m_streamingService->setDelegate(this);
    if (!pictures.empty()) {
        m_streamingService->startStreamingWithImages(
            text.isEmpty() ? QStringLiteral("What's in this image?") : text,
            ChatPictures::preparedForSending(pictures), history, previousResponseId);
    } else {
        history.push_back({QStringLiteral("user"), text});
        m_streamingService->startStreaming(history, previousResponseId);
    }
}

// The answer arrives -----------------------------------------------------------
//
// Every report is for the turn in progress. The client reports completion at
// the end marker and again when the transfer ends, and may send the final
// text once more after completing; a report that arrives when no turn is
// running belongs to a turn that is over and is dropped.

void ProgrammaticChatViewController::streamingDidReceiveText(const QString& text) {
    if (!m_requestIsRunning || !lastBubbleIsAnswer())
        return;
    m_messages.back().text = text;
    m_store.setLastResponse(chatId, text);

    const std::chrono::milliseconds sinceLastUpdate{
        m_lastUIUpdateTime.isValid() ? m_lastUIUpdateTime.elapsed() : throttleInterval.count()};
    if (sinceLastUpdate >= throttleInterval) {
        updateStreamingMessage();
        return;
    }
    m_pendingStreamingText = text;
    if (!m_streamingUIUpdateTimer->isActive())
        m_streamingUIUpdateTimer->start(throttleInterval - sinceLastUpdate);
}

void ProgrammaticChatViewController::updateStreamingMessage() {
    if (m_messages.empty())
        return;
    m_lastUIUpdateTime.start();
    stopPendingRedraw();
    ++m_messages.back().version;
    m_collectionView->refreshLastMessage(false);
}

void ProgrammaticChatViewController::streamingDidReceiveGeneratedImage(const QString& picture) {
    if (!m_requestIsRunning || !lastBubbleIsAnswer())
        return;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(picture.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return;
    DisplayMessage& answer = m_messages.back();
    answer.generatedImages.append(decoded.decoded);
    ++answer.version;
    m_collectionView->refreshLastMessage(true);
}

void ProgrammaticChatViewController::streamingDidComplete(
    const QString& text, const std::optional<QString>& responseId) {
    if (!m_requestIsRunning)
        return;
    stopPendingRedraw();
    if (!lastBubbleIsAnswer()) {
        endTurn();
        return;
    }
    DisplayMessage& answer = m_messages.back();
    answer.text = text;
    answer.isStreaming = false;
    ++answer.version;

    if (const Chat* chat = currentChat(); chat && !chat->messages.empty()) {
        m_store.completeLastMessage(
            chatId, text, responseId,
            std::vector<QByteArray>(answer.generatedImages.begin(), answer.generatedImages.end()));
        qCInfo(lcChat).noquote()
            << (responseId
                    ? QStringLiteral("[CHAT] Received and saved responseId=") + *responseId
                    : QStringLiteral("[CHAT] Streaming completed but no responseId received"));
    }

    m_collectionView->applyMessageChanges(false);
    // The finished answer is drawn as styled text, whose height differs from
    // the plain text it replaces: measure it again on the next turn of the
    // event loop, then settle the list and bring its end into view.
    QTimer::singleShot(0, m_collectionView, [list = m_collectionView] {
        list->invalidateLayout();
        QTimer::singleShot(0, list, [list] {
            list->invalidateLayout();
            list->scrollToLastItem(true);
        });
    });
    endTurn();
    // The store-review check runs here, once an answer has been received.
}

void ProgrammaticChatViewController::streamingDidFail(const StreamingError& error) {
    if (!m_requestIsRunning)
        return;
    stopPendingRedraw();
    qCInfo(lcChat).noquote() << QStringLiteral("Streaming error: ") + error.description;
    if (lastBubbleIsAnswer() && m_messages.back().isStreaming) {
        m_messages.pop_back();
        m_store.removeLastMessage(chatId);
        m_collectionView->applyMessageChanges(true);
    }
    endTurn();
    showAlert(this, Localizable::tr("Error"),
              Localizable::tr("Failed to get response. Please try again."));
}

void ProgrammaticChatViewController::stopPendingRedraw() {
    m_streamingUIUpdateTimer->stop();
    m_pendingStreamingText.reset();
}

void ProgrammaticChatViewController::endTurn() {
    m_requestIsRunning = false;
    m_composerView->setSendEnabled(true);
    releaseStreamingService();
}

void ProgrammaticChatViewController::releaseStreamingService() {
    if (!m_streamingService)
        return;
    // Reports already on their way find no receiver; the transfer ends with the client.
    m_streamingService->setDelegate(static_cast<ProgrammaticChatViewController*>(nullptr));
    m_streamingService->deleteLater();
    m_streamingService = nullptr;
}

// Leaving ----------------------------------------------------------------------

void ProgrammaticChatViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (m_streamingService) {
        m_streamingService->cancel();
        releaseStreamingService();
    }
    stopPendingRedraw();
    if (const Chat* chat = currentChat()) {
        // Nothing is saved here: what is dropped was never saved either. The
        // message of a running turn goes even when part of its answer came:
        // a cut-off answer is not kept as if it were complete.
        if (chat->messages.empty() || (m_requestIsRunning && chat->messages.size() == 1))
            m_store.discardChat(chatId);
        else if (m_requestIsRunning)
            m_store.removeLastMessage(chatId);
    }
    m_requestIsRunning = false;
}

// Cell actions -----------------------------------------------------------------

void ProgrammaticChatViewController::copyQuestion(const QString& messageText) {
    logAnalyticsEvent(QStringLiteral("id_user_message_copy_pressed"));
    copyText(messageText);
}

void ProgrammaticChatViewController::shareQuestion(const QString& messageText, QWidget* anchor) {
    logAnalyticsEvent(QStringLiteral("id_user_message_share_pressed"));
    ShareDialog::present(anchor, {messageText});
}

void ProgrammaticChatViewController::starAnswer(std::optional<int> row, bool isFavorite) {
    logAnalyticsEvent(QStringLiteral("id_translation_favorite_pressed"));
    if (row)
        setFavorite(*row, isFavorite);
}

void ProgrammaticChatViewController::copyAnswer(const QString& responseText,
                                                const QList<QByteArray>& pictures) {
    logAnalyticsEvent(QStringLiteral("id_translation_copy_pressed"));
    if (!responseText.trimmed().isEmpty() || pictures.isEmpty()) {
        copyText(responseText);
        return;
    }
    const QList<ShareItem> decoded = shareItems(pictures, QString());
    if (decoded.isEmpty()) {
        qCInfo(lcChat).noquote() << QStringLiteral(
            "[CHAT] The answer's pictures cannot be decoded; nothing copied");
        return;
    }
    QGuiApplication::clipboard()->setImage(std::get<QImage>(decoded.constFirst()));
    showCopiedFeedback();
}

void ProgrammaticChatViewController::readAloud(const QString&) {
    logAnalyticsEvent(QStringLiteral("id_translation_replay_pressed"));
    // Reading aloud arrives with the speech service.
}

void ProgrammaticChatViewController::zoom(const QString& requestText, const QString& responseText) {
    logAnalyticsEvent(QStringLiteral("id_translation_zoom_pressed"));
    ZoomTextViewController::open(this, requestText.trimmed(), responseText.trimmed());
}

void ProgrammaticChatViewController::shareAnswer(const QString& responseText,
                                                 const QList<QByteArray>& pictures,
                                                 QWidget* anchor) {
    logAnalyticsEvent(QStringLiteral("id_translation_share_pressed"));
    const QList<ShareItem> items =
        pictures.isEmpty() ? QList<ShareItem>{responseText} : shareItems(pictures, responseText);
    if (!items.isEmpty())
        ShareDialog::present(anchor, items);
}

void ProgrammaticChatViewController::sendFollowUp(const QString& text) {
    m_lastRequestText = text;
    sendMessage(text, {});
}

void ProgrammaticChatViewController::copyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    showCopiedFeedback();
}

void ProgrammaticChatViewController::showCopiedFeedback() {
    auto* alert = new AlertController(Localizable::tr("Copied"), QString());
    present(alert, false);
    QTimer::singleShot(copiedAlertDuration, alert, [alert] { alert->dismiss(true); });
}

void ProgrammaticChatViewController::setFavorite(int row, bool isFavorite) {
    const std::optional<std::size_t> position = storedMessagePosition(row);
    if (const std::optional<std::size_t> index = m_store.chatIndex(chatId); index && position)
        m_store.setFavorite(*index, *position, isFavorite);
}

QList<ShareItem> ProgrammaticChatViewController::shareItems(const QList<QByteArray>& pictures,
                                                            const QString& text) {
    QList<ShareItem> items;
    for (const QByteArray& bytes : pictures) {
        QImage image = QImage::fromData(bytes);
        if (!image.isNull())
            items.append(std::move(image));
    }
    if (!text.trimmed().isEmpty())
        items.append(text);
    return items;
}

// Helpers ----------------------------------------------------------------------

const Chat* ProgrammaticChatViewController::currentChat() const {
    return m_store.chat(chatId);
}

bool ProgrammaticChatViewController::lastBubbleIsAnswer() const {
    return !m_messages.empty() && m_messages.back().role == DisplayMessage::MessageRole::assistant;
}

std::optional<QString> ProgrammaticChatViewController::latestResponseId() const {
    const Chat* chat = currentChat();
    if (!chat)
        return std::nullopt;
    const auto found = std::find_if(
        chat->messages.rbegin(), chat->messages.rend(),
        [](const ChatMessage& message) { return message.openaiResponseId.has_value(); });
    return found != chat->messages.rend() ? found->openaiResponseId : std::nullopt;
}

// Rows and stored messages pair up (row r shows stored message r ÷ 2) until a
// turn fails: its question stays on screen without an answer and without a
// stored message. Counting the answers above a row finds its stored message
// in every case.
std::optional<std::size_t> ProgrammaticChatViewController::storedMessagePosition(int row) const {
    const Chat* chat = currentChat();
    if (!chat || row < 0 || static_cast<std::size_t>(row) >= m_messages.size())
        return std::nullopt;
    const auto position = static_cast<std::size_t>(
        std::count_if(m_messages.begin(), m_messages.begin() + row, [](const DisplayMessage& m) {
            return m.role == DisplayMessage::MessageRole::assistant;
        }));
    return position < chat->messages.size() ? std::optional(position) : std::nullopt;
}

bool ProgrammaticChatViewController::isFavoriteRow(int row) const {
    const std::optional<std::size_t> position = storedMessagePosition(row);
    return position && currentChat()->messages[*position].isFavorite;
}
