/*
 * Runs one chat on screen: it mirrors the stored messages as bubbles, takes what the user sends
 * and redraws while the answer arrives. Sending, retrying and regenerating all end in startTurn(),
 * which adds an empty streaming bubble, and attach(), which listens to the turn until it ends or
 * the screen is left. The bubble array m_messages is changed first, with a higher version for a
 * changed bubble, and the list is told afterwards. A stored message has one or two rows, so cell
 * actions turn their row into a store position through storedMessagePosition().
 */
#include "chat/ProgrammaticChatViewController.h"

#include "AppLogging.h"
#include "analytics/AnalyticsEvents.h"
#include "analytics/StoreReviewRequest.h"
#include "chat/AssistantMessageCell.h"
#include "chat/ChatComposerView.h"
#include "chat/ChatMessagesView.h"
#include "chat/ChatTurn.h"
#include "chat/ChatTurns.h"
#include "chat/NavigationMenus.h"
#include "chat/RowFlash.h"
#include "chat/ZoomTextViewController.h"
#include "platform/Localizable.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/ShareDialog.h"
#include "rendering/UtilityFunctions.h"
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

// The interval is given in seconds; the cast cuts it to whole milliseconds.
constexpr std::chrono::milliseconds throttleInterval{
    static_cast<int>(ProgrammaticChatViewController::uiUpdateThrottleInterval * 1000)};
constexpr std::chrono::milliseconds copiedAlertDuration{1000};

// An answer that earlier versions stored while waiting is still being received.
const QString processingPlaceholder = QStringLiteral("Processing");

// The readable files among stored picture names, in order.
QList<QByteArray> readPictures(const QString& folder, const std::optional<QStringList>& names) {
    QList<QByteArray> pictures;
    for (const QString& name : names.value_or(QStringList())) {
        // A name that gives no path and a file that does not open are both skipped, so the result
        // can be shorter than the list of names and positions in the two need not match. Absent
        // names give an empty list.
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
    // The text to draw is already in the last bubble; m_pendingStreamingText only tells that a
    // redraw is still owed.
    connect(m_streamingUIUpdateTimer, &QTimer::timeout, this, [this] {
        if (m_pendingStreamingText)
            updateStreamingMessage();
    });
    // The store reports changes of all chats, so the id is compared first. The removal of this
    // chat closes the screen; other changes may have altered its title.
    connect(&m_store, &ChatStore::chatsChanged, this,
            [this](ChatStore::Change change, std::int64_t changedId) {
                if (change == ChatStore::Change::Removed && changedId == chatId)
                    chatRemoved();
                else if (changedId == chatId)
                    updateWindowTitle();
            });
}

// The window shows the chat's title (the navigation bar keeps the app's).
void ProgrammaticChatViewController::updateWindowTitle() {
    const Chat* chat = currentChat();
    const std::optional<QString> title = chat ? ChatStore::displayTitle(*chat) : std::nullopt;
    // A title with line breaks is folded into one line, and no chat or no title gives an empty
    // window title.
    setWindowTitle(title ? title->simplified() : QString());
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
            // The thinking flag follows the model selected now, not the one that wrote the answer.
            // Regenerate is offered on the last row only, once it has stopped streaming. An empty
            // m_speakingMessageId means that no answer is being read, hence the check before the
            // ids are compared.
            const DisplayMessage& shown = m_messages[static_cast<std::size_t>(row)];
            return ChatMessagesView::AnswerState{
                isFavoriteRow(row), GlobalSettings::selectedModel() == AIModel::GPT52Thinking,
                static_cast<std::size_t>(row) + 1 == m_messages.size() && !shown.isStreaming,
                !m_speakingMessageId.isEmpty() && shown.id == m_speakingMessageId};
        },
        this);
    m_composerView = new ChatComposerView(this);
    // The same limit as in the list keeps the composer in line with the column of bubbles on a
    // wide window.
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
    connect(m_composerView, &ChatComposerView::stopButtonTapped, this,
            &ProgrammaticChatViewController::stopTapped);
    connect(m_composerView, &ChatComposerView::cancelEditingTapped, this,
            &ProgrammaticChatViewController::cancelEditing);
    connect(m_composerView, &ChatComposerView::attachImageTapped, this,
            &ProgrammaticChatViewController::attachImageTapped);
    connect(m_composerView, &ChatComposerView::removeImageTapped, this,
            &ProgrammaticChatViewController::removeImageTapped);

    // The order matters: loadChat() may call updateModelTitle(), which reads both menus, and it
    // fills the list created above.
    setUpNavigationBar();
    loadChat();
    logAnalyticsEvent(QStringLiteral("programmatic_chat_launched"));
    // The starter must wait for loadChat(), which clears m_messages and would wipe the new
    // bubbles.
    if (initiateStarter && !starterText.isEmpty())
        sendMessage(starterText, {});
}

void ProgrammaticChatViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The scroll to the end comes first, so that a message waiting to be revealed has the last
    // word on the position.
    m_collectionView->scrollToEnd(false);
    m_composerView->inputTextView()->setFocus();
    m_appeared = true;
    showMessageToReveal();
}

// Revealing a message ---------------------------------------------------------

void ProgrammaticChatViewController::revealMessage(std::int64_t messageId) {
    // Before the screen has appeared the id is only kept, and viewDidAppear() shows it; a second
    // call before then replaces the first.
    m_messageToReveal = messageId;
    if (m_appeared)
        showMessageToReveal();
}

void ProgrammaticChatViewController::showMessageToReveal() {
    // Taking the id out of the member makes the reveal happen once, even when the screen appears
    // again.
    const std::optional<std::int64_t> messageId = std::exchange(m_messageToReveal, std::nullopt);
    if (!messageId)
        return;
    using Role = DisplayMessage::MessageRole;
    // A stored message 7 is shown by "user_7" and "assistant_7"; both are looked for, so that
    // question and answer are revealed together.
    const QString ids[] = {DisplayMessage::storedId(Role::user, *messageId),
                           DisplayMessage::storedId(Role::assistant, *messageId)};
    int first = -1;
    int last = -1;
    for (int row = 0; row < static_cast<int>(m_messages.size()); ++row) {
        if (std::find(std::begin(ids), std::end(ids), m_messages[row].id) == std::end(ids))
            continue;
        // The first match stays and the last one moves on: question and answer in rows 4 and 5
        // give 4 and 5, an unanswered question in row 4 gives 4 and 4. Without a match first stays
        // -1 and nothing is revealed.
        first = first < 0 ? row : first;
        last = row;
    }
    if (first >= 0)
        RowFlash::reveal(*m_collectionView, first, last);
}

void ProgrammaticChatViewController::setUpNavigationBar() {
    m_helpMenu = createHelpMenu(this, [this] { sendMessage(whatCanYouDoText(), {}); });
    m_modelMenu = createModelMenu(this, [this](AIModel model) {
        GlobalSettings::setSelectedModel(model);
        updateModelTitle();
    });
    updateModelTitle();
}

// The bar items are built anew for each change of the title, while the two menus are reused. It
// needs both menus, so it may run only after setUpNavigationBar() has created them.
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
    updateWindowTitle();
    if (const Chat* chat = currentChat()) {
        // Opening a chat switches the app-wide model to the one this chat used last. When the
        // stored name gives no model, the current selection stays.
        if (const auto model = modelFromRawValue(chat->lastUsedModel.value_or(QString()))) {
            GlobalSettings::setSelectedModel(*model);
            updateModelTitle();
        }
        const QString folder = m_store.chatImagesDirectory();
        ChatTurn* running = ChatTurns::of(m_store).turn(chatId);
        // A stored message gives two bubbles at most, a question and an answer.
        m_messages.reserve(2 * chat->messages.size());
        using Role = DisplayMessage::MessageRole;
        for (const ChatMessage& message : chat->messages) {
            // Comparing addresses marks exactly the last message, which is the one a running turn
            // answers.
            const bool arriving = running && &message == &chat->messages.back();
            DisplayMessage question =
                DisplayMessage::user(DisplayMessage::storedId(Role::user, message.messageId),
                                     message.request, readPictures(folder, message.imageFileNames));
            // The message being answered now never counts as unanswered, or its answer row would
            // be missing while the text arrives.
            question.isUnanswered = !arriving && ChatStore::isUnanswered(message);
            m_messages.push_back(std::move(question));
            // The flag is read from the array because question has been moved from. An unanswered
            // question gets no answer row.
            if (m_messages.back().isUnanswered)
                continue;
            // For an answer still arriving, the text so far comes from the store but the pictures
            // come from the turn; a finished answer has its pictures read from files.
            m_messages.push_back(DisplayMessage::assistant(
                DisplayMessage::storedId(Role::assistant, message.messageId), message.response,
                arriving || message.response.startsWith(processingPlaceholder),
                arriving ? running->generatedImages()
                         : readPictures(folder, message.generatedImageFileNames)));
        }
        // Listening starts only after the loop, when the last bubble is the answer that the turn's
        // signals will change.
        if (running)
            attach(running);
    }
    m_collectionView->reloadMessages(false);
    m_collectionView->scrollToEnd(false);
}

// The composer ---------------------------------------------------------------

void ProgrammaticChatViewController::sendButtonTapped() {
    // The send button is off during a turn, but Enter in the text view still
    // arrives: keep what the user wrote for the next turn.
    if (requestIsRunning())
        return;
    const QString text = m_composerView->text().trimmed();
    // Pictures alone are enough to send; only blank text without pictures is ignored.
    if (text.isEmpty() && m_selectedImages.empty())
        return;
    // False means that the user is being asked first or that the store did not drop the messages.
    // The composer has not been touched yet, so text and pictures are still there for another try.
    if (m_editing && !replaceEditedExchange())
        return;
    m_composerView->clearText();
    // The pictures are taken out of the member, so the preview set next is empty.
    const std::vector<QImage> pictures = std::exchange(m_selectedImages, {});
    m_composerView->setPreviewImages(m_selectedImages);
    if (m_editing) {
        // What the user had begun before editing comes back.
        m_composerView->setEditingShown(false);
        // The edit is over before the question is sent, and the copy keeps the draft that is put
        // back afterwards.
        const Editing editing = *std::exchange(m_editing, std::nullopt);
        sendMessage(text, pictures);
        m_composerView->setText(editing.draftText);
        // The selected pictures were emptied above, so appending here brings back just those of
        // the draft.
        imagePickerDidFinish(editing.draftPictures);
        return;
    }
    sendMessage(text, pictures);
}

// True lets sendButtonTapped() go on, false stops it. The message id is checked besides the
// position, because the chat may have changed since edit() and another message may stand there
// now.
bool ProgrammaticChatViewController::replaceEditedExchange() {
    const Chat* chat = currentChat();
    const std::size_t position = m_editing->position;
    if (!chat || position >= chat->messages.size() ||
        chat->messages[position].messageId != m_editing->messageId)
        return true; // the exchange is gone: the text goes as a new question
    // With 5 messages and the edited one at position 2, 5 - 2 - 1 = 2 later questions would go.
    // The range check above keeps the subtraction from wrapping. For the last message the result
    // is 0 and nothing is asked.
    const std::size_t later = chat->messages.size() - position - 1;
    if (later > 0 && !m_editing->replacingConfirmed) {
        const int laterCount = static_cast<int>(later);
        auto* alert = new AlertController(
            Localizable::tr("Replace this question?"),
            Localizable::tr("The %n question(s) after it and their answers will be removed.",
                            nullptr, laterCount));
        AlertAction cancel;
        cancel.title = Localizable::tr("Cancel");
        cancel.style = AlertAction::Style::Cancel;
        alert->addAction(cancel);
        AlertAction replace;
        replace.title = Localizable::tr("Replace");
        replace.style = AlertAction::Style::Destructive;
        // The alert may outlast the screen or the edit, so both are checked. The handler then
        // sends again from the start with what the composer holds at that moment, and the flag
        // lets it pass the question this time.
        replace.handler = [screen = QPointer(this)] {
            if (screen && screen->m_editing) {
                screen->m_editing->replacingConfirmed = true;
                screen->sendButtonTapped();
            }
        };
        alert->addAction(replace);
        present(alert, true);
        return false;
    }
    return dropFrom(position);
}

// Loads a stored question into the composer without changing the chat; the exchange is replaced
// only when the user sends.
void ProgrammaticChatViewController::edit(int row) {
    const std::optional<std::size_t> position = storedMessagePosition(row);
    if (!position)
        return;
    const ChatMessage& message = currentChat()->messages[*position];
    // The draft is saved only when no edit is running. Going from one question straight to another
    // would otherwise save the first question's text as the draft.
    if (!m_editing)
        m_editing = Editing{0, 0, m_composerView->text(), m_selectedImages, false};
    m_editing->position = *position;
    m_editing->messageId = message.messageId;
    // A confirmation holds for one question only, since another position removes a different
    // number of later ones.
    m_editing->replacingConfirmed = false;
    m_composerView->setText(message.request);
    m_selectedImages = picturesOf(message);
    m_composerView->setPreviewImages(m_selectedImages);
    m_composerView->setEditingShown(true);
    m_composerView->inputTextView()->moveCursor(QTextCursor::End);
    m_composerView->inputTextView()->setFocus();
}

void ProgrammaticChatViewController::cancelEditing() {
    if (!m_editing)
        return;
    const Editing editing = *std::exchange(m_editing, std::nullopt);
    m_composerView->setEditingShown(false);
    m_composerView->clearText();
    m_composerView->setText(editing.draftText);
    // The pictures are assigned, not appended, so those of the edited question go away.
    m_selectedImages = editing.draftPictures;
    m_composerView->setPreviewImages(m_selectedImages);
}

void ProgrammaticChatViewController::attachImageTapped() {
    if (!picturesAllowed(GlobalSettings::selectedModel())) {
        const QString explanation =
            Localizable::tr("Image analysis requires GPT-5.2. Please switch to GPT-5.2 model.");
        showAlert(this, Localizable::tr("Vision not supported"), explanation);
        return;
    }
    // The choice may arrive after the screen is gone, hence the guarded pointer. No data and data
    // that does not decode both give a null picture, which is ignored.
    PhotoPicker::pickImage(
        window(), [screen = QPointer(this)](std::optional<QByteArray> imageData) {
            const QImage picture = imageData ? QImage::fromData(*imageData) : QImage();
            if (screen && !picture.isNull())
                screen->imagePickerDidFinish({picture});
        });
}

// Adds to the pictures already chosen instead of replacing them; it serves the picker as well as
// the draft that returns after an edit.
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
    // A refused text is not kept here, so callers that clear the composer or drop messages check
    // for a running turn themselves beforehand.
    if (requestIsRunning() || !currentChat())
        return;
    m_lastRequestText = text;
    // The prepared bytes go into both the bubble and the store, while the turn gets the pictures
    // as they were passed in.
    const std::vector<QByteArray> storedPictures = ChatPictures::preparedForStoring(pictures);
    // The answer above is no longer the last: it is drawn again without Regenerate.
    if (lastBubbleIsAnswer())
        ++m_messages.back().version;

    using Role = DisplayMessage::MessageRole;
    m_messages.push_back(
        DisplayMessage::user(DisplayMessage::newId(Role::user), text,
                             QList<QByteArray>(storedPictures.begin(), storedPictures.end())));
    // The turn answers the chat's last stored message, so the question must be in the store before
    // startTurn(). Adding one bubble and one stored message together also keeps the count in
    // storedMessagePosition() right.
    m_store.appendMessage(chatId, text, storedPictures, rawValue(GlobalSettings::selectedModel()));
    startTurn(pictures);
}

void ProgrammaticChatViewController::retry(int row) {
    const std::optional<std::size_t> position = storedMessagePosition(row);
    if (requestIsRunning() || !position)
        return;
    const Chat* chat = currentChat();
    const ChatMessage& message = chat->messages[*position];
    if (!ChatStore::isUnanswered(message))
        return;
    const QString question = message.request; // sending may move the stored message
    // Only the last message can be answered in its place. An earlier question is asked again as a
    // new one at the end, and its old row stays.
    const bool isLast = *position + 1 == chat->messages.size();
    const std::vector<QImage> pictures = picturesOf(message);
    // The question was put back into the composer when it failed: it is asked now.
    if (m_composerView->text() == question)
        m_composerView->clearText();
    // The store is asked to retry only when the message is the last; if it declines, the question
    // is sent as a new one too.
    if (!isLast || !m_store.retryLastMessage(chatId)) {
        sendMessage(question, pictures);
        return;
    }
    m_lastRequestText = question;
    // An unanswered message has no answer row, so the last bubble is the question itself. Its
    // higher version makes the list draw it again without the mark.
    DisplayMessage& shown = m_messages.back();
    shown.isUnanswered = false;
    ++shown.version;
    // This skips sendMessage(), which would store the question a second time and add another
    // bubble for it.
    startTurn(pictures);
}

void ProgrammaticChatViewController::regenerate(int row) {
    const std::optional<std::size_t> position = storedMessagePosition(row);
    if (requestIsRunning() || !position)
        return;
    const ChatMessage& message = currentChat()->messages[*position];
    // Only the last exchange can be regenerated, because dropping an earlier one would take the
    // later ones with it.
    if (*position + 1 != currentChat()->messages.size() || ChatStore::isUnanswered(message))
        return;
    // Question and pictures are copied before dropFrom() removes the message they come from.
    const QString question = message.request;
    const std::vector<QImage> pictures = picturesOf(message);
    if (dropFrom(*position))
        sendMessage(question, pictures);
}

bool ProgrammaticChatViewController::dropFrom(std::size_t position) {
    // The store goes first: when it refuses, the rows stay as they are and still match it.
    if (!m_store.dropMessages(chatId, position))
        return false;
    // The rows are cut at the question's own row. With the rows question, answer, question,
    // question, dropping from position 2 keeps the first 3.
    m_messages.resize(static_cast<std::size_t>(questionRow(position)));
    m_collectionView->applyMessageChanges(false);
    return true;
}

void ProgrammaticChatViewController::startTurn(const std::vector<QImage>& pictures) {
    using Role = DisplayMessage::MessageRole;
    m_messages.push_back(
        DisplayMessage::assistant(DisplayMessage::newId(Role::assistant), QString(), true));
    // The empty answer row is shown before the turn starts, so that arriving text finds the cell
    // it belongs to.
    m_collectionView->applyMessageChanges(true);
    m_collectionView->scrollToEnd(true);
    attach(ChatTurns::of(m_store).answerLastMessage(chatId, streamingConfiguration, pictures));
}

// The answer arrives -----------------------------------------------------------
//
// The turn reports to this screen while it shows the chat; a screen that is
// left stops listening and the turn goes on without it.

void ProgrammaticChatViewController::attach(ChatTurn* turn) {
    if (!turn)
        return;
    m_turn = turn;
    // Sending is off and Stop is shown for as long as this screen listens to a running turn;
    // endTurn() reverses both.
    m_composerView->setSendEnabled(false);
    m_composerView->setStopShown(true);
    connect(turn, &ChatTurn::textReceived, this, &ProgrammaticChatViewController::turnReceivedText);
    connect(turn, &ChatTurn::generatedImageReceived, this,
            &ProgrammaticChatViewController::turnReceivedPicture);
    connect(turn, &ChatTurn::completed, this, &ProgrammaticChatViewController::turnCompleted);
    connect(turn, &ChatTurn::failed, this, &ProgrammaticChatViewController::turnFailed);
    connect(turn, &ChatTurn::stoppedUnanswered, this,
            &ProgrammaticChatViewController::keepQuestionUnanswered);
}

// Cuts the signals from the turn to this screen but does not stop the turn, which keeps writing to
// the store.
void ProgrammaticChatViewController::detachTurn() {
    if (m_turn)
        m_turn->disconnect(this);
    m_turn = nullptr;
}

void ProgrammaticChatViewController::turnReceivedText(const QString& text) {
    if (!lastBubbleIsAnswer())
        return;
    // The signal brings the whole answer so far, so it replaces the text instead of being added to
    // it. The bubble is kept current even when drawing has to wait.
    m_messages.back().text = text;

    // Before the first redraw the clock is not valid; that counts as a full interval, so the first
    // text shows at once.
    const std::chrono::milliseconds sinceLastUpdate{
        m_lastUIUpdateTime.isValid() ? m_lastUIUpdateTime.elapsed() : throttleInterval.count()};
    if (sinceLastUpdate >= throttleInterval) {
        updateStreamingMessage();
        return;
    }
    m_pendingStreamingText = text;
    // Only the rest of the interval is waited for: 30 ms into an interval of 100 would leave 70. A
    // timer already running is left alone, since it will draw whatever text the bubble holds by
    // then.
    if (!m_streamingUIUpdateTimer->isActive())
        m_streamingUIUpdateTimer->start(throttleInterval - sinceLastUpdate);
}

void ProgrammaticChatViewController::updateStreamingMessage() {
    if (m_messages.empty())
        return;
    // Each redraw restarts the interval and drops a waiting one, so the same text is not drawn
    // twice.
    m_lastUIUpdateTime.start();
    stopPendingRedraw();
    ++m_messages.back().version;
    m_collectionView->refreshLastMessage(false);
}

void ProgrammaticChatViewController::turnReceivedPicture() {
    if (!lastBubbleIsAnswer() || !m_turn)
        return;
    DisplayMessage& answer = m_messages.back();
    // The turn holds all pictures so far, so the list is taken over as a whole. Pictures are drawn
    // at once, without the throttling used for text.
    answer.generatedImages = m_turn->generatedImages();
    ++answer.version;
    m_collectionView->refreshLastMessage(true);
}

void ProgrammaticChatViewController::turnCompleted(const QString& text) {
    // A redraw left over from the stream is dropped first, as the finished text is applied in full
    // below.
    stopPendingRedraw();
    if (lastBubbleIsAnswer()) {
        DisplayMessage& answer = m_messages.back();
        answer.text = text;
        answer.isStreaming = false;
        ++answer.version;
        m_collectionView->applyMessageChanges(false);
        // The finished answer gets its action row and is set once more as a
        // whole: measure it again on the next turn of the event loop, then
        // settle the list and bring its end into view.
        QTimer::singleShot(0, m_collectionView, [list = m_collectionView] {
            list->invalidateLayout();
            QTimer::singleShot(0, list, [list] {
                list->invalidateLayout();
                list->followEnd(true);
            });
        });
    }
    // This runs even when the last bubble is no answer, or the composer would stay locked.
    endTurn();
    StoreReviewRequest::requestReviewIfNeeded();
}

void ProgrammaticChatViewController::turnFailed() {
    // The rows and the composer are settled before the alert covers them.
    keepQuestionUnanswered();
    showAlert(this, Localizable::tr("Error"),
              Localizable::tr("Failed to get response. Please try again."));
}

// Shared by a failure and by a stop before anything arrived; the alert is the only difference
// between the two.
void ProgrammaticChatViewController::keepQuestionUnanswered() {
    stopPendingRedraw();
    // Only an answer still streaming is taken away, so a finished one at the end stays.
    if (lastBubbleIsAnswer() && m_messages.back().isStreaming) {
        // The question stays, marked as unanswered, with Retry.
        m_messages.pop_back();
        if (!m_messages.empty()) {
            // With the answer removed, the last bubble is its question.
            m_messages.back().isUnanswered = true;
            ++m_messages.back().version;
        }
        m_collectionView->applyMessageChanges(true);
    }
    endTurn();
    // The question returns to the composer only when the user has not begun something new there.
    if (m_composerView->text().isEmpty())
        m_composerView->setText(m_lastRequestText);
}

// Nothing changes on screen yet: the turn reports back as completed or stoppedUnanswered, and
// those handlers unlock the composer.
void ProgrammaticChatViewController::stopTapped() {
    if (m_turn)
        m_turn->stopKeepingAnswer();
}

// The timer and the mark go together; a mark left behind would let a later timeout draw for a turn
// that is over.
void ProgrammaticChatViewController::stopPendingRedraw() {
    m_streamingUIUpdateTimer->stop();
    m_pendingStreamingText.reset();
}

void ProgrammaticChatViewController::endTurn() {
    detachTurn();
    m_composerView->setStopShown(false);
    m_composerView->setSendEnabled(true);
}

// Leaving ----------------------------------------------------------------------

void ProgrammaticChatViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // A running turn goes on without the screen and is saved when it ends.
    detachTurn();
    stopPendingRedraw();
    // The chat may be gone already, so it is looked up first; a chat that holds messages is kept.
    if (const Chat* chat = currentChat(); chat && chat->messages.empty())
        m_store.discardChat(chatId); // a new chat left before anything was sent
}

void ProgrammaticChatViewController::chatRemoved() {
    detachTurn();
    stopPendingRedraw();
    // The chat can be removed before the view has loaded, when there is no composer yet. Unlike
    // endTurn(), this leaves sending off, as there is no chat left to send to.
    if (m_composerView) {
        m_composerView->setStopShown(false);
        m_composerView->setSendEnabled(false);
    }
    NavigationController* navigation = navigationController();
    // Popping is right only while this screen is on top, since it would otherwise close the screen
    // above it.
    if (navigation && navigation->topViewController() == this)
        navigation->popViewController(true);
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

// A cell that does not know its row passes none, and the action is then ignored; editing,
// regenerating and starring do the same.
void ProgrammaticChatViewController::retryQuestion(std::optional<int> row) {
    if (row)
        retry(*row);
}

void ProgrammaticChatViewController::editQuestion(std::optional<int> row) {
    if (row)
        edit(*row);
}

void ProgrammaticChatViewController::regenerateAnswer(std::optional<int> row) {
    if (row)
        regenerate(*row);
}

void ProgrammaticChatViewController::starAnswer(std::optional<int> row, bool isFavorite) {
    logAnalyticsEvent(QStringLiteral("id_translation_favorite_pressed"));
    if (row)
        setFavorite(*row, isFavorite);
}

void ProgrammaticChatViewController::copyAnswer(const QString& responseText,
                                                const QList<QByteArray>& pictures) {
    logAnalyticsEvent(QStringLiteral("id_translation_copy_pressed"));
    // Text wins over pictures. An answer with blank text and no pictures takes this path too.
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
    // One picture fits the clipboard, so the first that decodes is taken. The text passed above
    // was empty, so the list holds images only and std::get finds one.
    QGuiApplication::clipboard()->setImage(std::get<QImage>(decoded.constFirst()));
    showCopiedFeedback();
}

void ProgrammaticChatViewController::readAloud(const QString& responseText,
                                               std::optional<int> row) {
    logAnalyticsEvent(QStringLiteral("id_translation_replay_pressed"));
    const bool known = row && *row >= 0 && static_cast<std::size_t>(*row) < m_messages.size();
    // The id is kept instead of the row, because rows may shift before the audio arrives. An
    // unknown row gives an empty id: the audio plays, but no row is marked as speaking.
    const QString messageId = known ? m_messages[static_cast<std::size_t>(*row)].id : QString();
    // The phone sets its audio session to playback here; the desktop has none.
    ReadAloud::start(
        UtilityFunctions::plainTextForSpeech(responseText),
        m_readAloudServices ? *m_readAloudServices : ReadAloud::Services::shared(), this,
        [this, messageId](const QByteArray& audio) { playReadAloudAudio(audio, messageId); });
}

void ProgrammaticChatViewController::stopReadingAloud() {
    if (m_avPlayer)
        m_avPlayer->stop();
    setSpeakingMessage(QString());
}

void ProgrammaticChatViewController::setReadAloudServices(const ReadAloud::Services& services) {
    m_readAloudServices.emplace(services);
}

void ProgrammaticChatViewController::playReadAloudAudio(const QByteArray& audio,
                                                        const QString& messageId) {
    // When the audio cannot be opened, the earlier player and its mark stay untouched.
    Result<std::unique_ptr<AudioPlayer>> player = AudioPlayer::create(audio);
    if (!player) {
        qCInfo(lcSpeech).noquote()
            << QStringLiteral("Error occurred while playing audio: ") + player.error();
        return;
    }
    // The earlier player goes, and its sound with it.
    m_avPlayer = std::move(*player);
    connect(m_avPlayer.get(), &AudioPlayer::finishedPlaying, this,
            [this] { setSpeakingMessage(QString()); });
    connect(m_avPlayer.get(), &AudioPlayer::failed, this,
            &ProgrammaticChatViewController::playbackFailed);
    // The mark is set and the signals are connected before play(), so a failure reported straight
    // from that call clears the mark instead of being overwritten by it.
    setSpeakingMessage(messageId);
    m_avPlayer->play();
}

void ProgrammaticChatViewController::playbackFailed(const QString& description) {
    qCInfo(lcSpeech).noquote() << QStringLiteral("Error occurred while playing audio: ") +
                                      description;
    setSpeakingMessage(QString());
}

// The row is searched by id at each call, since rows move when messages are dropped or added. None
// is returned when the message is no longer shown.
std::optional<int> ProgrammaticChatViewController::speakingRow() const {
    if (m_speakingMessageId.isEmpty())
        return std::nullopt;
    const auto found =
        std::find_if(m_messages.begin(), m_messages.end(), [this](const DisplayMessage& message) {
            return message.id == m_speakingMessageId;
        });
    if (found == m_messages.end())
        return std::nullopt;
    return static_cast<int>(found - m_messages.begin());
}

void ProgrammaticChatViewController::setSpeakingMessage(const QString& messageId) {
    if (messageId == m_speakingMessageId)
        return;
    QList<CollectionView::ItemIdentifier> changed;
    for (const DisplayMessage& message : m_messages) {
        // Both the row losing the mark and the one gaining it are collected: going from
        // "assistant_3" to "assistant_5" redraws two rows, stopping redraws one.
        if (message.id == messageId || message.id == m_speakingMessageId)
            changed.append(ChatMessagesView::itemIdentifier(message));
    }
    // The new id must be in place before the rows are reconfigured, because the answer state given
    // to the cells reads it. Versions are not raised, as the messages themselves are unchanged.
    m_speakingMessageId = messageId;
    if (m_collectionView)
        m_collectionView->reconfigureItems(changed);
}

void ProgrammaticChatViewController::zoom(const QString& requestText, const QString& responseText) {
    logAnalyticsEvent(QStringLiteral("id_translation_zoom_pressed"));
    ZoomTextViewController::open(this, requestText.trimmed(), responseText.trimmed());
}

void ProgrammaticChatViewController::shareAnswer(const QString& responseText,
                                                 const QList<QByteArray>& pictures,
                                                 QWidget* anchor) {
    logAnalyticsEvent(QStringLiteral("id_translation_share_pressed"));
    // Without pictures the text is shared as it is. With pictures, those that decode come first
    // and the text follows unless blank, so the list is empty only when nothing decodes and there
    // is no text.
    const QList<ShareItem> items =
        pictures.isEmpty() ? QList<ShareItem>{responseText} : shareItems(pictures, responseText);
    if (!items.isEmpty())
        ShareDialog::present(anchor, items);
}

void ProgrammaticChatViewController::sendFollowUp(const QString& text) {
    m_lastRequestText = text;
    // Pictures waiting in the composer are not sent along and stay there.
    sendMessage(text, {});
}

void ProgrammaticChatViewController::copyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    showCopiedFeedback();
}

void ProgrammaticChatViewController::showCopiedFeedback() {
    auto* alert = new AlertController(Localizable::tr("Copied"), QString());
    present(alert, false);
    // The alert is the timer's context, so nothing is called when it is destroyed within that
    // second.
    QTimer::singleShot(copiedAlertDuration, alert, [alert] { alert->dismiss(true); });
}

void ProgrammaticChatViewController::setFavorite(int row, bool isFavorite) {
    const std::optional<std::size_t> position = storedMessagePosition(row);
    // This store call takes a position among the chats, not an id. It is looked up right before
    // use, because it may differ from one moment to the next.
    if (const std::optional<std::size_t> index = m_store.chatIndex(chatId); index && position)
        m_store.setFavorite(*index, *position, isFavorite);
}

QList<ShareItem> ProgrammaticChatViewController::shareItems(const QList<QByteArray>& pictures,
                                                            const QString& text) {
    QList<ShareItem> items;
    for (const QByteArray& bytes : pictures) {
        QImage image = QImage::fromData(bytes);
        // Bytes that do not decode are left out, so callers check for an empty list.
        if (!image.isNull())
            items.append(std::move(image));
    }
    if (!text.trimmed().isEmpty())
        items.append(text);
    return items;
}

// Helpers ----------------------------------------------------------------------

const Chat* ProgrammaticChatViewController::currentChat() const {
    // The chat is looked up at each call instead of being kept, because changes in the store can
    // move or remove it. A pointer from here should not be used across such a change.
    return m_store.chat(chatId);
}

bool ProgrammaticChatViewController::lastBubbleIsAnswer() const {
    return !m_messages.empty() && m_messages.back().role == DisplayMessage::MessageRole::assistant;
}

// Every stored message has one question row, and its answer row (when it
// has one) follows it: row r shows the stored message counted by the
// questions up to and including row r.
std::optional<std::size_t> ProgrammaticChatViewController::storedMessagePosition(int row) const {
    const Chat* chat = currentChat();
    if (!chat || row < 0 || static_cast<std::size_t>(row) >= m_messages.size())
        return std::nullopt;
    // For the rows question, answer, question, question, answer, row 4 has three questions up to
    // it and gives position 2; row 3, its question, gives 2 as well.
    const auto questions = static_cast<std::size_t>(std::count_if(
        m_messages.begin(), m_messages.begin() + row + 1,
        [](const DisplayMessage& m) { return m.role == DisplayMessage::MessageRole::user; }));
    // No question up to the row would wrap below zero, and more questions than stored messages
    // would point past the end; both give no position.
    return questions > 0 && questions <= chat->messages.size() ? std::optional(questions - 1)
                                                               : std::nullopt;
}

bool ProgrammaticChatViewController::isFavoriteRow(int row) const {
    const std::optional<std::size_t> position = storedMessagePosition(row);
    // A position is found only when the chat exists, so the second lookup needs no check of its
    // own.
    return position && currentChat()->messages[*position].isFavorite;
}

// The inverse of storedMessagePosition(): for the rows question, answer, question, question,
// answer, position 2 gives row 3. A position past the last question gives the number of rows, so
// cutting there removes nothing.
int ProgrammaticChatViewController::questionRow(std::size_t position) const {
    std::size_t questions = 0;
    for (std::size_t row = 0; row < m_messages.size(); ++row) {
        // The role is tested first, so the counter moves on question rows only.
        if (m_messages[row].role == DisplayMessage::MessageRole::user && questions++ == position)
            return static_cast<int>(row);
    }
    return static_cast<int>(m_messages.size());
}

// The pictures come from the chat's files, so retrying or editing uses the stored versions and
// leaves out files that cannot be read.
std::vector<QImage> ProgrammaticChatViewController::picturesOf(const ChatMessage& message) const {
    std::vector<QImage> pictures;
    for (const QByteArray& bytes :
         readPictures(m_store.chatImagesDirectory(), message.imageFileNames))
        pictures.push_back(QImage::fromData(bytes));
    return pictures;
}
