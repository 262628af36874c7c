// corvana-screenshots: draws the pictures of the app that the README shows,
// without a display: the main window after a streamed answer (at a phone's
// proportions and wide), the prompt library, a prompt's fill-in screen, the
// favourites and the chat list, the message cells in their states (an answer
// read aloud among them), the picture preview, the zoomed text view with its
// copy confirmation, the Siri screen with and without its add-voice-shortcut
// sheet, the answer card of the quick ask, with an answer and empty, the
// quick-ask panel with its card, the start screen and the three introduction
// pages, the settings screen in the light and the dark look with the privacy
// policy, the voice picker with its list and with a preview loading, the PIN
// screen, the review banner and the consent dialog over the main window, and
// the answer, the start screen and the introduction once more in the dark
// look. Every picture but the wide window and the quick-ask panel is 480
// logical pixels wide; all are rendered at twice their logical size (device
// pixel ratio 2), in the Fusion style.
//
//     corvana-screenshots OUTPUT_DIR
//
// The program keeps its data in a temporary directory: the user's chats and
// settings are never read or changed. Exit codes: 0 every picture written,
// 1 a picture could not be made, 2 bad usage.

#include "Corvana_IntentUI/IntentViewController.h"
#include "analytics/StoreReviewRequest.h"
#include "chat/AssistantMessageCell.h"
#include "chat/ImagePreviewViewController.h"
#include "chat/ProgrammaticChatViewController.h"
#include "chat/ThinkingIndicator.h"
#include "chat/TypingIndicator.h"
#include "chat/ZoomTextViewController.h"
#include "library/ProgrammaticPromptsViewController.h"
#include "library/ProgrammaticTemplateViewController.h"
#include "library/SearchViewController.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/DefaultsStore.h"
#include "platform/Localizable.h"
#include "platform/Logging.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ThinScrollBars.h"
#include "platform/ui/ViewController.h"
#include "shared/GlobalSettings.h"
#include "shell/AITabBarViewController.h"
#include "shell/KeyboardShortcutsViewController.h"
#include "shell/MainWindow.h"
#include "siri/SiriViewController.h"
#include "storage/ChatStore.h"
#include "tools/corvana-ask/AskPanel.h"
#include "tools/screenshots/ChatWindow.h"
#include "tools/screenshots/ConsentShots.h"
#include "tools/screenshots/ImageStudioShots.h"
#include "tools/screenshots/IntroShots.h"
#include "tools/screenshots/ManualAnimationDriver.h"
#include "tools/screenshots/PasscodeShots.h"
#include "tools/screenshots/SamplePictures.h"
#include "tools/screenshots/SettingsShots.h"
#include "tools/screenshots/VoicePickerShots.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

constexpr int failure = 1;
constexpr int usageError = 2;

constexpr int pictureWidth = 480;
constexpr int windowHeight = 860;
// A desktop window, for the main window laid out wide.
constexpr int wideWindowWidth = 1280;
constexpr int wideWindowHeight = 800;
// "Write a poem" in the prompt library.
constexpr int writingSection = 2;
constexpr int poemEntry = 3;
// Tall enough for every row of a picture to be laid out before the window
// shrinks to its content.
constexpr int measuringHeight = 3000;
// Longer than any fade or indicator step.
constexpr qint64 settleMilliseconds = 1000;
constexpr int settleRounds = 3;
// Indicator steps tried before giving up on catching the wanted state.
constexpr int maximumIndicatorSteps = 12;

const QString quadraticQuestion =
    QStringLiteral("How do I solve a quadratic equation like 2x² + 3x - 2 = 0?");

const QString quadraticAnswer = QStringLiteral(
    R"(## The quadratic formula
Every equation \(ax^{2} + bx + c = 0\) with \(a \neq 0\) is solved by

\[ x = \left(-b \pm \sqrt{b^2 - 4ac}\right) / 2a \]

The **discriminant** \(b^2 - 4ac\) tells you how many real solutions there are: two when it is positive, one when it is zero and none when it is negative.

---

**Your example:** with a = 2, b = 3 and c = -2 the discriminant is 25, and \(\sqrt{25} = 5\), so

\[ x = (-3 \pm 5) / 4 \]

The two solutions are **x = 1/2** and **x = -2**. As a check, the roots \(\alpha\) and \(\beta\) always satisfy

\[ \alpha + \beta = -\frac{b}{a}, \quad \alpha\beta = \frac{c}{a} \]

More on [the quadratic formula](https://en.wikipedia.org/wiki/Quadratic_formula).)");

const QString codeQuestion =
    QStringLiteral("How do I count the words of a file in Python, most common first?");
const QString codeAnswer = QStringLiteral(
    R"(# Counting words

Read the file, split it into words and let `collections.Counter` do the *counting*:

```python
from collections import Counter

def word_counts(path: str) -> list[tuple[str, int]]:
    with open(path, encoding="utf-8") as file:
        words = file.read().lower().split()
    return Counter(words).most_common()  # most common first
```

1. **Lower-case** the text, so that *The* and *the* are one word.
2. Strip punctuation if it matters:
   - `str.translate` is the fastest;
   - a regular expression such as `\w+` is the clearest.
3. ~~Sort by hand~~ `most_common()` already sorts.

| Approach | Speed | Memory |
|:---|---:|:---:|
| `Counter` | fast | one entry per word |
| `dict` loop | slower | the same |

> For files larger than memory, count line by line: \(O(n)\) time, \(O(k)\) memory.)");

const QString skyQuestion = QStringLiteral("Why is the sky blue?");
const QString cometQuestion = QStringLiteral("What is a comet?");
const QString cometAnswer = QStringLiteral(
    "A **comet** is a small body of ice, dust and rock that orbits the Sun. Near the Sun its "
    "ice turns to gas, which forms a glowing *coma* and often two tails:\n\n"
    "- a **dust tail**, curved along the orbit\n"
    "- an **ion tail**, pointing straight away from the Sun\n\n"
    "More at https://en.wikipedia.org/wiki/Comet");
const QString skyAnswerSoFar = QStringLiteral(
    "The sky looks blue because of Rayleigh scattering. Sunlight holds every colour of the "
    "rainbow, and on its way through the atmosphere it meets nitrogen and oxygen molecules that "
    "are far smaller than its wavelength. These molecules scatter short wavelengths much more "
    "strongly than long ones, so the blue part of sunlight is");

const QString photoQuestion =
    QStringLiteral("Write a short caption for this photo from our hiking trip.");
const QString photoAnswer = QStringLiteral(
    "Here are a few ideas:\n\n**Golden hour at the lake:** the mountains glow and the water "
    "keeps the light.\n\n**Last light, first stars:** the best part of the day was the end "
    "of it.\n\n**Worth every step:** the view that waited at the top of the trail.");

const QString drawingQuestion =
    QStringLiteral("Draw a lighthouse on a rocky shore at night, in a flat illustration style.");
const QString drawingAnswer = QStringLiteral(
    "Here is your lighthouse at night. Click the picture to see it in full size, copy it or "
    "save it.");

const QColor systemBlue(0x00, 0x7A, 0xFF);

// White behind the bubbles, as the phone's light look.
QPalette lightPalette() {
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, systemBlue);
    palette.setColor(QPalette::Link, systemBlue);
    return palette;
}

// Black behind the bubbles, with the phone's dark greys for raised surfaces.
QPalette darkPalette() {
    const QColor background(Qt::black);
    const QColor elevated(0x1C, 0x1C, 0x1E);
    const QColor secondary(0x8E, 0x8E, 0x93);
    const QColor accent(0x0A, 0x84, 0xFF);
    QPalette palette(QColor(0x2C, 0x2C, 0x2E), background);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
          QPalette::HighlightedText})
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::AlternateBase, elevated);
    palette.setColor(QPalette::ToolTipBase, elevated);
    palette.setColor(QPalette::PlaceholderText, secondary);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::Link, accent);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, secondary);
    return palette;
}

DisplayMessage userBubble(const QString& text, const QList<QByteArray>& pictures = {}) {
    return DisplayMessage::user(DisplayMessage::newId(DisplayMessage::MessageRole::user), text,
                                pictures);
}

DisplayMessage answerBubble(const QString& text, bool isStreaming = false,
                            const QList<QByteArray>& pictures = {}) {
    return DisplayMessage::assistant(DisplayMessage::newId(DisplayMessage::MessageRole::assistant),
                                     text, isStreaming, pictures);
}

// The sample chat of the README, its answer starred.
std::vector<DisplayMessage> quadraticChat() {
    return {userBubble(quadraticQuestion), answerBubble(quadraticAnswer)};
}
const QSet<int> quadraticStarredRows{1};

// Takes the pictures one after the other; a failed one is reported and the
// others are still made.
class Screenshots {
public:
    explicit Screenshots(QDir folder)
        : m_folder(std::move(folder)) {
        m_driver.install();
        m_silentBackend.listen(QHostAddress::LocalHost);
    }

    bool takeAll() {
        answerCell(QStringLiteral("answer-cell"));
        richAnswer(QStringLiteral("answer-rich"));
        answerStreaming();
        answerReadAloud();
        answerTyping();
        answerThinking();
        userCellPicture();
        answerWithPicture();
        imagePreview();
        zoomScreens();
        mainWindow(QStringLiteral("main-window"), QSize(pictureWidth, windowHeight));
        mainWindow(QStringLiteral("main-window-wide"), QSize(wideWindowWidth, wideWindowHeight));
        tabScreens();
        imageStudioShots();
        wideScreens();
        siriScreens();
        answerCard(QStringLiteral("answer-card"),
                   QStringLiteral("The sky looks blue because air molecules scatter the short, "
                                  "blue wavelengths of sunlight far more than the red ones. "
                                  "More at https://en.wikipedia.org/wiki/Rayleigh_scattering"));
        answerCard(QStringLiteral("answer-card-empty"), std::nullopt);
        quickAsk();
        introShots().takeAll(QSize(pictureWidth, windowHeight));
        takeSettingsShots(shotTools(), lightPalette(), darkPalette(), pictureWidth);
        takeVoicePickerShots(shotTools(), QSize(pictureWidth, windowHeight));
        PasscodeShots::draw(
            QSize(pictureWidth, windowHeight),
            [this](const QPixmap& picture, const QString& name) { save(picture, name); },
            [this] { settle(); });
        ConsentShots(
            QSize(pictureWidth, windowHeight), [this] { settle(); },
            [this](QWidget& widget, const QString& name) { save(widget, name); })
            .takeAll();
        QApplication::setPalette(darkPalette());
        answerCell(QStringLiteral("answer-cell-dark"));
        richAnswer(QStringLiteral("answer-rich-dark"));
        introShots().takeAll(QSize(pictureWidth, windowHeight), QStringLiteral("-dark"));
        QApplication::setPalette(lightPalette());
        return m_succeeded;
    }

private:
    // Runs what is pending (layout, cell configuration, the queued starts of
    // animations), then lets every running animation end; in a few rounds, as
    // starting an animation takes more than one turn of the event loop and an
    // ending one may start the next step.
    void settle() {
        for (int round = 0; round < settleRounds; ++round) {
            QCoreApplication::processEvents();
            m_driver.advanceBy(settleMilliseconds);
        }
        QCoreApplication::processEvents();
    }

    // A chat whose window is as high as its rows, laid out and at rest.
    std::unique_ptr<ChatWindow> fittedChat(std::vector<DisplayMessage> messages,
                                           QSet<int> starredRows = {}, bool thinking = false) {
        auto chat =
            std::make_unique<ChatWindow>(std::move(messages), QSize(pictureWidth, measuringHeight),
                                         std::move(starredRows), thinking);
        settle();
        chat->fitHeightToContent();
        settle();
        return chat;
    }

    // A chat in a window of a phone's proportions, laid out and at rest.
    std::unique_ptr<ChatWindow> fullWindowChat(std::vector<DisplayMessage> messages,
                                               QSet<int> starredRows = {}) {
        auto chat = std::make_unique<ChatWindow>(
            std::move(messages), QSize(pictureWidth, windowHeight), std::move(starredRows));
        settle();
        return chat;
    }

    void saveList(std::vector<DisplayMessage> messages, const QString& name,
                  QSet<int> starredRows = {}) {
        const std::unique_ptr<ChatWindow> chat =
            fittedChat(std::move(messages), std::move(starredRows));
        save(chat->list(), name);
    }

    void answerCell(const QString& name) { saveList(quadraticChat(), name, quadraticStarredRows); }

    void richAnswer(const QString& name) {
        saveList({userBubble(codeQuestion), answerBubble(codeAnswer)}, name);
    }

    void answerStreaming() {
        saveList({userBubble(skyQuestion), answerBubble(skyAnswerSoFar, true)},
                 QStringLiteral("answer-streaming"));
    }

    // An answer while it is read aloud: its speak button is a stop button.
    void answerReadAloud() {
        const std::unique_ptr<ChatWindow> chat =
            fittedChat({userBubble(cometQuestion), answerBubble(cometAnswer)});
        auto* cell = chat->cell<AssistantMessageCell>(1);
        if (!cell) {
            fail(QStringLiteral("answer-read-aloud"), QStringLiteral("the answer has no cell"));
            return;
        }
        cell->setSpeaking(true);
        settle();
        save(chat->list(), QStringLiteral("answer-read-aloud"));
    }

    // The indicators pulse by themselves; the picture is taken once their
    // steps, driven from here, show the wanted state at rest.
    void saveWithIndicator(const QString& name, const QString& question, bool thinking,
                           const std::function<void(AssistantMessageCell&)>& step,
                           const std::function<bool(const AssistantMessageCell&)>& shown) {
        const std::unique_ptr<ChatWindow> chat =
            fittedChat({userBubble(question), answerBubble(QString(), true)}, {}, thinking);
        auto* cell = chat->cell<AssistantMessageCell>(1);
        if (!cell) {
            fail(name, QStringLiteral("the answer has no cell"));
            return;
        }
        for (int attempt = 0; attempt < maximumIndicatorSteps; ++attempt) {
            step(*cell);
            settle();
            // Nothing runs between this check and the picture, so the
            // indicator's own timer cannot step it in between.
            if (shown(*cell)) {
                save(chat->list(), name);
                return;
            }
        }
        fail(name, QStringLiteral("the indicator never reached the wanted state"));
    }

    void answerTyping() {
        // The middle dot lit.
        saveWithIndicator(
            QStringLiteral("answer-typing"),
            QStringLiteral("Suggest a name for my new sourdough starter."), false,
            [](AssistantMessageCell& cell) { cell.typingIndicator()->step(); },
            [](const AssistantMessageCell& cell) {
                return cell.typingIndicator()->isVisible() &&
                       cell.typingIndicator()->dots().activeDot() == 1;
            });
    }

    void answerThinking() {
        // The symbol enlarged and the middle dot lit.
        saveWithIndicator(
            QStringLiteral("answer-thinking"),
            QStringLiteral("Is 2^31 - 1 a prime number? Walk me through how to check it."), true,
            [](AssistantMessageCell& cell) { cell.thinkingIndicator()->step(); },
            [](const AssistantMessageCell& cell) {
                const ThinkingIndicator* indicator = cell.thinkingIndicator();
                return indicator->isVisible() && indicator->dots().activeDot() == 1 &&
                       indicator->symbolScale() == ThinkingIndicator::enlargedSymbolScale;
            });
    }

    void userCellPicture() {
        saveList({userBubble(photoQuestion, {SamplePictures::encoded(m_landscape)})},
                 QStringLiteral("user-cell-picture"));
    }

    void answerWithPicture() {
        saveList({userBubble(drawingQuestion),
                  answerBubble(drawingAnswer, false,
                               {SamplePictures::encoded(SamplePictures::lighthouseAtNight())})},
                 QStringLiteral("answer-with-picture"));
    }

    void imagePreview() {
        const std::unique_ptr<ChatWindow> chat =
            fullWindowChat({userBubble(photoQuestion, {SamplePictures::encoded(m_landscape)}),
                            answerBubble(photoAnswer)});
        auto* preview = new ImagePreviewViewController(m_landscape);
        chat->screen().present(preview, false);
        settle();
        saveWindowShowing(*chat, preview, QStringLiteral("image-preview"));
    }

    // The zoomed view opened on an answer as the chat screen opens it, then
    // switched to the question, then the answer copied.
    void zoomScreens() {
        const std::unique_ptr<ChatWindow> chat =
            fullWindowChat(quadraticChat(), quadraticStarredRows);
        ZoomTextViewController* zoom = ZoomTextViewController::open(
            &chat->screen(), quadraticQuestion.trimmed(), quadraticAnswer.trimmed());
        if (!zoom) {
            fail(QStringLiteral("zoom-answer"), QStringLiteral("the zoomed view cannot be built"));
            return;
        }
        settle();
        saveWindowShowing(*chat, zoom, QStringLiteral("zoom-answer"));

        showSegment(*zoom, ZoomTextViewController::questionSegment);
        saveWindowShowing(*chat, zoom, QStringLiteral("zoom-question"));

        showSegment(*zoom, ZoomTextViewController::answerSegment);
        zoom->copyButtonPressed();
        settle();
        saveWindowShowing(*chat, zoom->alertController(), QStringLiteral("zoom-copied"));
    }

    // Saves the whole window once the presented screen is fully shown.
    void saveWindowShowing(ChatWindow& chat, const ViewController* presented, const QString& name) {
        if (!presented || !presented->isVisible() || presented->graphicsEffect()) {
            fail(name, QStringLiteral("the screen is not shown"));
            return;
        }
        save(chat.window(), name);
    }

    // The whole window after a streamed answer: the chat screen pushed over
    // the tab container, the answer received in two pieces and then finished.
    // The turn's request goes to a local server that never answers; the
    // answer is handed to the screen as the streaming client hands it.
    void mainWindow(const QString& name, QSize size) {
        ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
        const std::int64_t chatId = store.appendChat(store.newChat());
        MainWindow window(store);
        window.resize(size);
        window.show();
        settle();
        ProgrammaticChatViewController* chat = window.tabBarViewController()->openChat(chatId);
        if (!chat) {
            fail(name, QStringLiteral("the chat screen cannot be opened"));
            return;
        }
        chat->streamingConfiguration.backendBaseURL =
            u"http://127.0.0.1:" + QString::number(m_silentBackend.serverPort());
        settle();
        chat->sendMessage(quadraticQuestion, {});
        chat->turn()->streamingDidReceiveText(quadraticAnswer.left(quadraticAnswer.size() / 2));
        settle();
        chat->turn()->streamingDidComplete(quadraticAnswer, QStringLiteral("resp_sample"));
        settle();
        save(window, name);
    }

    // The prompt library as the window opens, the fill-in screen of one of its
    // entries with a subject typed, and the favourites of two chats.
    void imageStudioShots() {
        ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
        takeImageStudioShots(shotTools(), store, QSize(pictureWidth, windowHeight));
    }

    void tabScreens() {
        ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
        addStarredChats(store);
        MainWindow window(store);
        window.resize(pictureWidth, windowHeight);
        window.show();
        settle();
        save(window, QStringLiteral("prompts-tab"));

        AITabBarViewController* tabs = window.tabBarViewController();
        auto* prompts = qobject_cast<ProgrammaticPromptsViewController*>(
            tabs->viewControllers().at(static_cast<int>(AITabSelections::StartersList)));
        if (!prompts) {
            fail(QStringLiteral("template-fill-in"), QStringLiteral("no prompt library"));
            return;
        }
        prompts->didSelectItem(writingSection, poemEntry);
        settle();
        auto* fillIn = qobject_cast<ProgrammaticTemplateViewController*>(
            window.navigationController()->topViewController());
        if (!fillIn) {
            fail(QStringLiteral("template-fill-in"), QStringLiteral("the entry opened nothing"));
            return;
        }
        fillIn->textView()->setFocus();
        settle();
        fillIn->textView()->insertPlainText(
            QStringLiteral("the first snow on the mountains above our village"));
        settle();
        save(window, QStringLiteral("template-fill-in"));

        window.navigationController()->popToRootViewController(false);
        tabs->didSelectItem(static_cast<int>(AITabSelections::Favorites));
        settle();
        save(window, QStringLiteral("favorites-tab"));

        tabs->didSelectItem(static_cast<int>(AITabSelections::ChatList));
        settle();
        save(window, QStringLiteral("chats-tab"));
    }

    // A wide window on the sample chats: a chat opened beside the chat list,
    // the search over every chat with a word typed, and the keyboard
    // shortcuts sheet.
    void wideScreens() {
        ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
        addStarredChats(store);
        MainWindow window(store);
        window.resize(wideWindowWidth, wideWindowHeight);
        window.show();
        settle();
        window.tabBarViewController()->openChat(store.allChats().front().chatId);
        settle();
        save(window, QStringLiteral("two-panes"));

        SearchViewController* search = window.tabBarViewController()->openSearch();
        if (!search) {
            fail(QStringLiteral("search-results"), QStringLiteral("the search cannot be opened"));
            return;
        }
        settle();
        search->searchField()->setText(QStringLiteral("equation"));
        settle();
        save(window, QStringLiteral("search-results"));

        window.navigationController()->topViewController()->present(
            new KeyboardShortcutsViewController, false);
        settle();
        save(window, QStringLiteral("keyboard-shortcuts"));
    }

    // The Siri screen as the tab container's button opens it, then with the
    // sheet its button presents.
    void siriScreens() {
        ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
        MainWindow window(store);
        window.resize(pictureWidth, windowHeight);
        window.show();
        settle();
        window.tabBarViewController()->startSiriViewController();
        settle();
        auto* siri =
            qobject_cast<SiriViewController*>(window.navigationController()->topViewController());
        if (!siri) {
            fail(QStringLiteral("siri"), QStringLiteral("the Siri screen cannot be opened"));
            return;
        }
        save(window, QStringLiteral("siri"));

        siri->addSiriShortcut();
        settle();
        if (!siri->presentedViewController()) {
            fail(QStringLiteral("siri-sheet"), QStringLiteral("the sheet is not shown"));
            return;
        }
        save(window, QStringLiteral("siri-sheet"));
    }

    // Three chats, used some minutes, hours and days ago, whose answers the
    // user starred.
    static void addStarredChats(ChatStore& store) {
        const struct {
            QString title;
            QString question;
            QString answer;
            qint64 secondsAgo;
        } exchanges[] = {
            {QStringLiteral("Solving quadratic equations"), quadraticQuestion, quadraticAnswer,
             4 * 60},
            {QStringLiteral("Captions for the hiking photos"), photoQuestion, photoAnswer,
             5 * 3600},
            {QStringLiteral("Why the sky is blue"), skyQuestion,
             skyAnswerSoFar + QStringLiteral(" scattered all over the sky."), 3 * 86400},
        };
        for (const auto& exchange : exchanges) {
            Chat chat = store.newChat();
            chat.title = exchange.title;
            chat.lastUpdated = QDateTime::currentDateTimeUtc().addSecs(-exchange.secondsAgo);
            ChatMessage message;
            message.messageId = 2;
            message.request = exchange.question;
            message.response = exchange.answer;
            chat.messages.push_back(message);
            store.setFavorite(*store.chatIndex(store.appendChat(chat)), 0, true);
        }
    }

    // The card the assistant shows for an answer (none: a failed intent), at
    // its default width and the height it asks for.
    void answerCard(const QString& name, const std::optional<QString>& answer) {
        IntentViewController card;
        ChatWithAIIntentResponse response(answer ? ChatWithAIIntentResponseCode::Success
                                                 : ChatWithAIIntentResponseCode::Failure,
                                          std::nullopt);
        response.responseMessage = answer;
        card.configureView({QStringLiteral("userMessage")}, {{skyQuestion}, response},
                           IntentInteractiveBehavior::None,
                           IntentHostedViewContext::AssistantSnippet,
                           [&card](bool, const IntentViewController::Parameters&, QSize size) {
                               card.resize(size);
                           });
        card.show();
        settle();
        save(card, name);
    }

    void showSegment(ZoomTextViewController& zoom, int segment) {
        zoom.segmentedLanguageControl()->setSelectedSegmentIndex(segment);
        zoom.segmentedControlChanged();
        settle();
    }

    // The quick-ask panel with its answer: the panel as the real card program
    // sizes its room, and the card drawn into that room, where its own window
    // stands on a desktop.
    void quickAsk() {
        AskPanel panel(AskPrograms::in(QCoreApplication::applicationDirPath(), QString()));
        ChatWithAIIntentResponse response(ChatWithAIIntentResponseCode::Success, std::nullopt);
        response.responseMessage = cometAnswer;
        panel.questionField()->setText(cometQuestion);
        panel.show();
        panel.showAnswer(cometQuestion, response);
        const QDeadlineTimer patience(std::chrono::seconds(20));
        while (panel.cardRoom().height() < 2 && !patience.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        if (panel.cardRoom().height() < 2) {
            fail(QStringLiteral("quick-ask"), QStringLiteral("the card program did not answer"));
            return;
        }
        settle();
        IntentViewController card;
        card.resize(panel.width(), card.height());
        card.configureView({QStringLiteral("userMessage")}, {{cometQuestion}, response},
                           IntentInteractiveBehavior::None,
                           IntentHostedViewContext::AssistantSnippet,
                           [&card](bool, const IntentViewController::Parameters&, QSize size) {
                               card.resize(size);
                           });
        QPixmap picture = panel.grab();
        QPainter painter(&picture);
        card.render(&painter, panel.cardRoom().topLeft());
        painter.end();
        save(picture, QStringLiteral("quick-ask"));
    }

    ShotTools shotTools() {
        return {[this] { settle(); },
                [this](QWidget& widget, const QString& name) { save(widget, name); },
                [this](const QString& name, const QString& reason) {
                    fail(name, reason);
                }};
    }

    IntroShots introShots() {
        return {[this] { settle(); },
                [this](const QPixmap& picture, const QString& name) { save(picture, name); },
                [this](const QString& name, const QString& reason) {
                    fail(name, reason);
                }};
    }

    void save(QWidget& widget, const QString& name) { save(widget.grab(), name); }

    void save(const QPixmap& picture, const QString& name) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (picture.isNull() || !picture.save(&buffer, "PNG")) {
            fail(name, QStringLiteral("the picture cannot be drawn"));
            return;
        }
        const QString path = m_folder.filePath(name + QStringLiteral(".png"));
        if (const Result<void> written = AtomicFile::write(path, png); !written) {
            fail(name, written.error());
            return;
        }
        // Documentation, not private data: readable by everyone, as a checkout's files are.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther);
        std::printf("%s (%d x %d)\n", qUtf8Printable(QDir::toNativeSeparators(path)),
                    picture.width(), picture.height());
    }

    void fail(const QString& name, const QString& reason) {
        std::fprintf(stderr, "corvana-screenshots: %s: %s\n", qUtf8Printable(name),
                     qUtf8Printable(reason));
        m_succeeded = false;
    }

    QDir m_folder;
    ManualAnimationDriver m_driver;
    const QImage m_landscape = SamplePictures::sunsetLake();
    QTcpServer m_silentBackend; // accepts and never answers
    bool m_succeeded = true;
};

} // namespace

int main(int argc, char** argv) {
    // No window reaches the desktop (nor does the copy of an answer reach the
    // user's clipboard), and every picture gets twice the pixels of its
    // logical size.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    Logging::install();
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: corvana-screenshots OUTPUT_DIR\n");
        return usageError;
    }
    const QTemporaryDir data;
    if (!data.isValid()) {
        std::fprintf(stderr, "corvana-screenshots: no temporary data directory: %s\n",
                     qUtf8Printable(data.errorString()));
        return failure;
    }
    // The standard data directory and the launcher folder lie in it too, so
    // that the Siri screen shows the plain command and finds no entry of the user's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    AppPaths::setDataDirectory(AppPaths::standardDataDirectory());
    // The README's pictures are English, whatever the machine's language.
    Localizable::install({QStringLiteral("en")});
    // The rating invitation has its own picture; the chats' pictures go without it.
    DefaultsStore::standard().setObject(StoreReviewRequest::reviewDueKey, false);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(lightPalette());
    ThinScrollBars::install();
    GlobalSettings::setSelectedModel(AIModel::GPT52);
    if (application.devicePixelRatio() != 2)
        std::fprintf(stderr, "corvana-screenshots: drawing at device pixel ratio %g\n",
                     application.devicePixelRatio());

    const QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "corvana-screenshots: cannot create %s\n",
                     qUtf8Printable(arguments.at(1)));
        return failure;
    }
    Screenshots screenshots(folder);
    return screenshots.takeAll() ? 0 : failure;
}
