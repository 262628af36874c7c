#include "chat/ProgrammaticChatViewController.h"

#include "platform/ui/AlertController.h"
#include "platform/Console.h"
#include "shared/GlobalSettings.h"
#include "platform/Localizable.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ShareDialog.h"
#include "chat/AssistantMessageCell.h"
#include "chat/ChatComposerView.h"
#include "chat/ChatMessagesView.h"
#include "storage/ChatPictures.h"
#include "chat/ZoomTextViewController.h"
#include "library/ProgrammaticChatListViewController.h"
#include "shell/AITabBarViewController.h"
#include "analytics/AnalyticsEvents.h"
#include "shell/NavigationMenus.h"
#include "storage/ChatStore.h"
#include "storage/ChatTitle.h"
#include "storage/StoredFileName.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUuid>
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

QString newBubbleId(const char* prefix) {
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString storedBubbleId(const char* prefix, std::int64_t messageId) {
    return QLatin1String(prefix) + QString::number(messageId);
}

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
        m_messages, this, [this](int row) { return isFavoriteRow(row); }, this);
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
    if (tabBarViewController)
        tabBarViewController->updateModelButtonTitle();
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
        for (const ChatMessage& message : chat->messages) {
            m_messages.push_back({storedBubbleId("user_", message.messageId),
                                  DisplayMessage::MessageRole::user,
                                  message.request,
                                  false,
                                  0,
                                  readPictures(folder, message.imageFileNames),
                                  {}});
            m_messages.push_back({storedBubbleId("assistant_", message.messageId),
                                  DisplayMessage::MessageRole::assistant,
                                  message.response,
                                  message.response.startsWith(processingPlaceholder),
                                  0,
                                  {},
                                  readPictures(folder, message.generatedImageFileNames)});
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

    m_messages.push_back({newBubbleId("user_"),
                          DisplayMessage::MessageRole::user,
                          text,
                          false,
                          0,
                          QList<QByteArray>(storedPictures.begin(), storedPictures.end()),
                          {}});
    m_messages.push_back({newBubbleId("assistant_"),
                          DisplayMessage::MessageRole::assistant,
                          QString(),
                          true,
                          0,
                          {},
                          {}});

    std::vector<Message> history;
    if (Chat* chat = currentChat()) {
        history = ChatStore::conversationMessages(*chat);
        ChatMessage message;
        message.messageId = m_store.nextMessageId(chatIndex);
        message.request = text;
        if (!storedPictures.empty())
            message.imageFileNames =
                m_store.saveMessageImages(storedPictures, chat->chatId, message.messageId);
        chat->messages.push_back(message);
        chat->lastUpdated = QDateTime::currentDateTimeUtc();
        chat->lastUsedModel = rawValue(GlobalSettings::selectedModel());
    }

    m_collectionView->applyMessageChanges(true);
    m_collectionView->scrollToLastItem(true);
    m_requestIsRunning = true;
    m_composerView->setSendEnabled(false);

    const std::optional<QString> previousResponseId =
        GlobalSettings::usesResponsesAPI() ? latestResponseId() : std::nullopt;
    Console::log(
        QStringLiteral("[CHAT] Sending message. usesResponsesAPI=") +
        (GlobalSettings::usesResponsesAPI() ? QStringLiteral("true") : QStringLiteral("false")) +
        QStringLiteral(", previousResponseId=") +
        previousResponseId.value_or(QStringLiteral("nil")));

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
    if (Chat* chat = currentChat(); chat && !chat->messages.empty())
        chat->messages.back().response = text;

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

    if (Chat* chat = currentChat(); chat && !chat->messages.empty()) {
        ChatMessage& message = chat->messages.back();
        message.response = text;
        message.messageId = m_store.nextMessageId(chatIndex);
        if (responseId) {
            message.openaiResponseId = *responseId;
            Console::log(QStringLiteral("[CHAT] Received and saved responseId=") + *responseId);
        } else {
            Console::log(QStringLiteral("[CHAT] Streaming completed but no responseId received"));
        }
        if (!answer.generatedImages.isEmpty()) {
            message.generatedImageFileNames =
                m_store.saveGeneratedImages(std::vector<QByteArray>(answer.generatedImages.begin(),
                                                                    answer.generatedImages.end()),
                                            chat->chatId, message.messageId);
        }
        if (chat->messages.size() == 1 && chat->title.value_or(QString()).trimmed().isEmpty())
            chat->title = titleFromFirstExchange(message.request, message.response);
        m_store.saveChats();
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
    Console::log(QStringLiteral("Streaming error: ") + error.description);
    if (lastBubbleIsAnswer() && m_messages.back().isStreaming) {
        m_messages.pop_back();
        if (Chat* chat = currentChat(); chat && !chat->messages.empty())
            chat->messages.pop_back();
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
        if (chat->messages.empty()) {
            removeChat();
        } else if (m_requestIsRunning) {
            if (chat->messages.size() == 1)
                removeChat();
            else
                m_store.allChats[chatIndex].messages.pop_back();
        }
    }
    m_requestIsRunning = false;
    if (chatListTableViewController)
        chatListTableViewController->viewWillAppear(true);
}

void ProgrammaticChatViewController::removeChat() {
    m_store.deleteChatImages(chatIndex);
    m_store.allChats.erase(m_store.allChats.begin() + static_cast<std::ptrdiff_t>(chatIndex));
    // chatIndex now names the next chat, or nothing: this screen has no chat any more.
    m_chatRemoved = true;
}

// Cell actions -----------------------------------------------------------------

void ProgrammaticChatViewController::copyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    showCopiedFeedback();
}

void ProgrammaticChatViewController::showCopiedFeedback() {
    auto* alert = new AlertController(Localizable::tr("Copied"), QString());
    present(alert, false);
    QTimer::singleShot(copiedAlertDuration, alert, [alert] { alert->dismiss(true); });
}

void ProgrammaticChatViewController::shareText(const QString& text, QWidget* anchor) {
    ShareDialog::present(anchor, {text});
}

void ProgrammaticChatViewController::setFavorite(int row, bool isFavorite) {
    if (const std::optional<std::size_t> position = storedMessagePosition(row))
        m_store.setFavorite(chatIndex, *position, isFavorite);
}

void ProgrammaticChatViewController::readAloud(const QString&) {
    // Reading aloud arrives with the speech service.
}

void ProgrammaticChatViewController::zoom(const QString& requestText, const QString& responseText) {
    ZoomTextViewController::open(this, requestText.trimmed(), responseText.trimmed());
}

void ProgrammaticChatViewController::sendFollowUp(const QString& text) {
    m_lastRequestText = text;
    sendMessage(text, {});
}

// Helpers ----------------------------------------------------------------------

Chat* ProgrammaticChatViewController::currentChat() {
    return !m_chatRemoved && chatIndex < m_store.allChats.size() ? &m_store.allChats[chatIndex]
                                                                 : nullptr;
}

bool ProgrammaticChatViewController::lastBubbleIsAnswer() const {
    return !m_messages.empty() && m_messages.back().role == DisplayMessage::MessageRole::assistant;
}

std::optional<QString> ProgrammaticChatViewController::latestResponseId() {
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
std::optional<std::size_t> ProgrammaticChatViewController::storedMessagePosition(int row) {
    const Chat* chat = currentChat();
    if (!chat || row < 0 || static_cast<std::size_t>(row) >= m_messages.size())
        return std::nullopt;
    const auto position = static_cast<std::size_t>(
        std::count_if(m_messages.begin(), m_messages.begin() + row, [](const DisplayMessage& m) {
            return m.role == DisplayMessage::MessageRole::assistant;
        }));
    return position < chat->messages.size() ? std::optional(position) : std::nullopt;
}

bool ProgrammaticChatViewController::isFavoriteRow(int row) {
    const std::optional<std::size_t> position = storedMessagePosition(row);
    return position && currentChat()->messages[*position].isFavorite;
}
