/*
 * Shows a sheet with the voices of one language, stores the name of the chosen one in the settings
 * and plays a spoken greeting as a preview. Loading builds the views, requests the voices and
 * filters the answer into m_voices; from then on a row number is an index into that list, for
 * cells, choices and previews alike. One row at most is marked as playing, in m_playingIndex, and
 * a preview moves from the request through a timeout to the player, each way out clearing that
 * mark. Answers that arrive later reach the sheet through a QPointer, so they are dropped once it
 * is destroyed.
 */
#include "speech/ProgrammaticVoiceSelectorViewController.h"

#include "AppLogging.h"
#include "platform/BuildSettings.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"
#include "speech/LocalSpeechEngine.h"
#include "speech/VoiceCell.h"
#include "storage/AppSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int headerMargin = 20;
constexpr int subtitleGap = 4;
constexpr int listGap = 16;

// The greetings of the previews, by the first two letters of the language.
struct SampleText {
    // Two lower-case letters, since the lookup lower-cases the language code and cuts it to two
    // characters before comparing.
    const char* prefix;
    const char* text;
};
// English has no entry, as it gets the fallback text below.
constexpr SampleText sampleTexts[] = {
    {"ru", "Привет! Я ваш ассистент искусственного интеллекта. Чем могу вам помочь?"},
    {"de",
     "Hallo! Ich bin dein Assistent für künstliche Intelligenz. Wie kann ich dir heute helfen?"},
    {"fr", "Bonjour ! Je suis votre assistant d'intelligence artificielle. Comment puis-je vous "
           "aider aujourd'hui ?"},
    {"es", "¡Hola! Soy tu asistente de inteligencia artificial. ¿Cómo puedo ayudarte hoy?"},
    {"it", "Ciao! Sono il tuo assistente di intelligenza artificiale. Come posso aiutarti oggi?"},
    {"ja",
     "こんにちは！私はあなたの人工知能アシスタントです。今日はどのようにお手伝いできますか？"},
    {"ko", "안녕하세요! 저는 인공지능 어시스턴트입니다. 오늘 무엇을 도와드릴까요?"},
    {"zh", "你好！我是你的人工智能助手。今天我能帮你什么？"},
    {"pt", "Olá! Sou seu assistente de inteligência artificial. Como posso ajudá-lo hoje?"},
    {"nl",
     "Hallo! Ik ben je assistent voor kunstmatige intelligentie. Hoe kan ik je vandaag helpen?"},
    {"pl", "Cześć! Jestem twoim asystentem sztucznej inteligencji. Jak mogę ci dzisiaj pomóc?"},
    {"sv", "Hej! Jag är din assistent för artificiell intelligens. Hur kan jag hjälpa dig idag?"},
    {"da", "Hej! Jeg er din assistent for kunstig intelligens. Hvordan kan jeg hjælpe dig i dag?"},
    {"nb",
     "Hei! Jeg er assistenten din for kunstig intelligens. Hvordan kan jeg hjelpe deg i dag?"},
    {"no",
     "Hei! Jeg er assistenten din for kunstig intelligens. Hvordan kan jeg hjelpe deg i dag?"},
    {"fi", "Hei! Olen tekoälyavustajasi. Miten voin auttaa sinua tänään?"},
    {"cs", "Ahoj! Jsem tvůj asistent umělé inteligence. Jak ti mohu dnes pomoci?"},
    {"sk", "Ahoj! Som tvoj asistent umelej inteligencie. Ako ti môžem dnes pomôcť?"},
    {"hu", "Szia! Én vagyok a mesterséges intelligencia asszisztensed. Miben segíthetek ma?"},
    {"ro", "Bună! Sunt asistentul tău de inteligență artificială. Cum te pot ajuta astăzi?"},
    {"el", "Γεια! Είμαι ο βοηθός τεχνητής νοημοσύνης σου. Πώς μπορώ να σε βοηθήσω σήμερα;"},
    {"tr", "Merhaba! Ben senin yapay zeka asistanınım. Bugün sana nasıl yardımcı olabilirim?"},
    {"ar", "مرحبًا! أنا مساعدك للذكاء الاصطناعي. كيف يمكنني مساعدتك اليوم؟"},
    {"he", "שלום! אני העוזר של הבינה המלאכותית שלך. איך אוכל לעזור לך היום?"},
    {"hi", "नमस्ते! मैं आपका कृत्रिम बुद्धिमत्ता सहायक हूं। आज मैं आपकी कैसे मदद कर सकता हूं?"},
    {"th", "สวัสดี! ฉันคือผู้ช่วยปัญญาประดิษฐ์ของคุณ วันนี้ฉันจะช่วยอะไรคุณได้บ้าง?"},
    {"vi", "Xin chào! Tôi là trợ lý trí tuệ nhân tạo của bạn. Hôm nay tôi có thể giúp gì cho bạn?"},
    {"id",
     "Halo! Saya asisten kecerdasan buatan Anda. Bagaimana saya bisa membantu Anda hari ini?"},
    {"ms",
     "Hai! Saya pembantu kecerdasan buatan anda. Bagaimana saya boleh membantu anda hari ini?"},
    {"uk", "Привіт! Я ваш асистент штучного інтелекту. Чим можу вам допомогти сьогодні?"},
};
// Spoken for English, for a language without an entry above and for an empty language code.
constexpr const char* englishSampleText =
    "Hello! I'm your artificial intelligence assistant. How can I help you today?";

// Empty for a voice without languages, where reading code 0 would be out of range.
QString firstLanguageCode(const Voice& voice) {
    return voice.language_codes().empty() ? QString()
                                          : QString::fromStdString(voice.language_codes(0));
}

// noquote prints the line as it is, without the quotes and escapes QDebug puts around a QString.
void logLine(const QString& line) {
    qCInfo(lcSpeech).noquote() << line;
}

} // namespace

ProgrammaticVoiceSelectorViewController::Speech
ProgrammaticVoiceSelectorViewController::Speech::shared() {
    // The closure below shares ownership of this service, so it lives as long as a copy of that
    // closure does, beyond the end of this function.
    auto service = std::make_shared<TextToSpeechService>();
    Speech speech;
    speech.listVoices = [service](const QString& languageCode,
                                  TextToSpeechService::ListVoicesCompletion completion) {
        service->listVoices(languageCode, std::move(completion));
    };
    speech.synthesizeSpeech = [](const QString& text, const Voice& voice,
                                 TextToSpeechRecognitionService::AudioCompletion completion) {
        TextToSpeechRecognitionService::shared().synthesizeSpeech(text, voice,
                                                                  std::move(completion));
    };
    // Decides whether names with the local marker are accepted. It has to agree with where the
    // voices come from: if it were false while the voices are local, listedVoices would drop them
    // all.
    speech.localVoices = BuildSettings::current().googleCloudApiKey.isEmpty();
    return speech;
}

ProgrammaticVoiceSelectorViewController::ProgrammaticVoiceSelectorViewController(QWidget* parent)
    : ProgrammaticVoiceSelectorViewController(Speech::shared(), AppSettings::shared(), parent) {}

ProgrammaticVoiceSelectorViewController::ProgrammaticVoiceSelectorViewController(
    Speech speech, AppSettings& settings, QWidget* parent)
    : SheetViewController(parent)
    , m_speech(std::move(speech))
    , m_settings(settings) {
    setTitle(Localizable::tr("Select Voice"));
    // Each start gives at most one timeout, and starting again for another preview replaces the
    // wait still running.
    m_playbackTimeoutWorkItem.setSingleShot(true);
    connect(&m_playbackTimeoutWorkItem, &QTimer::timeout, this,
            &ProgrammaticVoiceSelectorViewController::playbackTimedOut);
}

ProgrammaticVoiceSelectorViewController::~ProgrammaticVoiceSelectorViewController() = default;

// The hyphens on both sides make a marker match a whole part of a name, as in "en-US-Wavenet-A". A
// voice whose name has none of these parts does not appear in the list, so a new family of voices
// needs its marker here.
QStringList ProgrammaticVoiceSelectorViewController::voiceNameMarkers(bool localVoices) {
    QStringList markers{QStringLiteral("-Wavenet-"),  QStringLiteral("-Standard-"),
                        QStringLiteral("-Neural2-"),  QStringLiteral("-Studio-"),
                        QStringLiteral("-Polyglot-"), QStringLiteral("-News-"),
                        QStringLiteral("-Casual-")};
    if (localVoices)
        markers.append(QString::fromLatin1(LocalSpeechEngine::voiceNameMarker));
    return markers;
}

QList<Voice> ProgrammaticVoiceSelectorViewController::listedVoices(
    const ListVoicesResponse& response, const QString& languageCode, bool localVoices) {
    const QStringList markers = voiceNameMarkers(localVoices);
    QList<Voice> listed;
    for (const Voice& voice : response.voices()) {
        const QString name = QString::fromStdString(voice.name());
        const bool marked =
            std::any_of(markers.begin(), markers.end(),
                        [&name](const QString& marker) { return name.contains(marker); });
        // Only a voice's first language counts, and it must equal the code exactly, region and
        // case included: "fr-FR" does not take in a voice of "fr-CA".
        if (!voice.language_codes().empty() && firstLanguageCode(voice) == languageCode && marked)
            listed.append(voice);
    }
    // By name, whatever order the response had: the local variants come as F1, F2, F3, M1, M2, M3
    // here, although LocalVoices lists them from the third to the first.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Voice& a, const Voice& b) { return a.name() < b.name(); });
    return listed;
}

QString ProgrammaticVoiceSelectorViewController::voiceSampleText(const QString& languageCode) {
    // "pt-BR" becomes "pt" and finds the Portuguese greeting; "en-US" becomes "en", finds none and
    // falls through to the English one.
    const QString prefix = languageCode.toLower().left(2);
    for (const SampleText& sample : sampleTexts) {
        if (prefix == QLatin1String(sample.prefix))
            return QString::fromUtf8(sample.text);
    }
    return QString::fromUtf8(englishSampleText);
}

// Null before the views are built and for a row that has no cell at the moment, so callers have to
// check.
VoiceCell* ProgrammaticVoiceSelectorViewController::cellForRow(int row) const {
    return m_collectionView ? qobject_cast<VoiceCell*>(m_collectionView->cellForRow(row)) : nullptr;
}

// Loading ----------------------------------------------------------------------

void ProgrammaticVoiceSelectorViewController::viewDidLoad() {
    // The views come first because the answer to the request stops the indicator and fills the
    // list.
    buildViews();
    m_loadingIndicator->startAnimating();
    // The voices may arrive after the sheet is gone; the pointer is null by then and the answer is
    // ignored.
    const QPointer<ProgrammaticVoiceSelectorViewController> screen(this);
    m_speech.listVoices(languageCode, [screen](std::optional<ListVoicesResponse> response,
                                               std::optional<Failure> error) {
        if (screen)
            screen->voicesLoaded(response, error);
    });
}

void ProgrammaticVoiceSelectorViewController::voicesLoaded(
    const std::optional<ListVoicesResponse>& response, const std::optional<Failure>& error) {
    // Before the outcome is looked at, so that the indicator does not go on turning after a
    // failure.
    m_loadingIndicator->stopAnimating();
    if (error) {
        logLine(QStringLiteral("Error fetching voices: ") + error->reason);
        return;
    }
    // Neither an error nor a response is possible, as both are optional. Like an error, it is
    // logged and leaves the list as it was.
    if (!response) {
        logLine(QStringLiteral("No voices data received"));
        return;
    }
    // Replaced before the reload, since cellFor reads the voice of a row from m_voices.
    m_voices = listedVoices(*response, languageCode, m_speech.localVoices);
    reloadData();
}

void ProgrammaticVoiceSelectorViewController::buildViews() {
    m_headerLabel = new QLabel(title(), contentView());
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_headerLabel->setFont(systemFont(headerPixelSize, QFont::Bold));
    // clang-format off
    m_subtitleLabel = new QLabel(Localizable::tr("Tap to select, hold play button to preview"), contentView());
    // clang-format on
    m_subtitleLabel->setObjectName(QStringLiteral("subtitleLabel"));
    m_subtitleLabel->setFont(systemFont(subtitlePixelSize));
    QPalette secondary = m_subtitleLabel->palette();
    secondary.setColor(QPalette::WindowText, SystemColors::grey());
    m_subtitleLabel->setPalette(secondary);
    // Qt would otherwise guess the format, and a translation that looks like markup would be
    // rendered instead of shown as written.
    for (QLabel* label : {m_headerLabel, m_subtitleLabel})
        label->setTextFormat(Qt::PlainText);

    m_closeButton = new QToolButton(contentView());
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(
        Symbols::icon(QStringLiteral("xmark.circle.fill"), SystemColors::grey(), closeButtonSize));
    m_closeButton->setIconSize(QSize(closeButtonSize, closeButtonSize));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setToolTip(Localizable::tr("Close"));
    // The button has only an icon, so a screen reader needs a name for it.
    m_closeButton->setAccessibleName(m_closeButton->toolTip());
    connect(m_closeButton, &QToolButton::clicked, this,
            &ProgrammaticVoiceSelectorViewController::closeTapped);

    m_collectionView = new CollectionView(contentView());
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    m_collectionView->setFrameShape(QFrame::NoFrame);
    m_collectionView->viewport()->setAutoFillBackground(false);
    m_collectionView->setEstimatedRowHeight(estimatedRowHeight);
    m_collectionView->setSpacing(rowSpacing);
    m_collectionView->setContentInsets(sectionInsets);
    m_collectionView->registerCell<VoiceCell>(VoiceCell::cellIdentifier);
    m_collectionView->setCellProvider(
        [this](CollectionView&, int row, const QString&) { return cellFor(row); });
    // The space key previews the selected row (see keyPressEvent), which takes rows that can be
    // selected.
    m_collectionView->setRowSelectable([](int) { return true; });
    connect(m_collectionView, &CollectionView::rowClicked, this,
            &ProgrammaticVoiceSelectorViewController::didSelectVoice);
    connect(m_collectionView, &CollectionView::rowActivated, this,
            &ProgrammaticVoiceSelectorViewController::didSelectVoice);

    m_loadingIndicator =
        new ActivityIndicatorView(SystemColors::grey(), loadingIndicatorDiameter, contentView());
    m_loadingIndicator->setObjectName(QStringLiteral("loadingIndicator"));

    // The inner layouts are made without a parent; addLayout hands them over to the layout that
    // takes them in.
    auto* titles = new QVBoxLayout;
    titles->setSpacing(subtitleGap);
    titles->addWidget(m_headerLabel);
    titles->addWidget(m_subtitleLabel);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(headerMargin, headerMargin, headerMargin, listGap);
    header->addLayout(titles, 1);
    header->addWidget(m_closeButton, 0, Qt::AlignTop);
    // The indicator turns in the middle of the list's area, over it.
    auto* layout = new QGridLayout(contentView());
    // The header brings its own margins, so the list can reach the edges of the sheet.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header, 0, 0);
    layout->addWidget(m_collectionView, 1, 0);
    layout->addWidget(m_loadingIndicator, 1, 0, Qt::AlignCenter);
    // All spare height goes to the list; the header keeps the height it needs.
    layout->setRowStretch(1, 1);
    // List and indicator share a grid cell, so the stacking order decides which one is seen.
    m_loadingIndicator->raise();
}

// The grid -------------------------------------------------------------------

void ProgrammaticVoiceSelectorViewController::reloadData() {
    // One identifier for each voice, in the order of m_voices: a row of the view has to be the
    // same index in the list.
    QList<QString> identifiers;
    identifiers.reserve(m_voices.size());
    for (const Voice& voice : std::as_const(m_voices))
        identifiers.append(QString::fromStdString(voice.name()));
    m_collectionView->apply(identifiers, false);
    // After a choice the identifiers are the same as before and only the mark of the voice in use
    // has moved, so the cells have to be configured anew as well.
    m_collectionView->reconfigureItems(identifiers);
}

CollectionViewCell* ProgrammaticVoiceSelectorViewController::cellFor(int row) {
    // The cast relies on buildViews having registered VoiceCell under this identifier.
    auto* cell =
        static_cast<VoiceCell*>(m_collectionView->dequeueReusableCell(VoiceCell::cellIdentifier));
    const Voice& voice = m_voices.at(row);
    // Cells are reused, so voice, use and playing state are all set each time. An empty
    // m_playingIndex equals no row, so nothing is marked while nothing plays.
    cell->configure(voice, isVoiceInUse(voice), m_playingIndex == row);
    const QPointer<ProgrammaticVoiceSelectorViewController> screen(this);
    // Holds the row, not the voice, and is replaced whenever the cell is configured, so a reused
    // cell previews the row it now shows.
    cell->playAction = [screen, row] {
        if (screen)
            screen->previewVoice(row);
    };
    return cell;
}

// Compared by name. Listed names contain a marker and are never empty, so an empty setting marks
// no row.
bool ProgrammaticVoiceSelectorViewController::isVoiceInUse(const Voice& voice) const {
    return m_settings.voiceName == QString::fromStdString(voice.name());
}

// Choosing -------------------------------------------------------------------

void ProgrammaticVoiceSelectorViewController::didSelectVoice(int row) {
    // With an empty list every row is turned down here.
    if (row < 0 || row >= m_voices.size())
        return;
    m_settings.voiceName = QString::fromStdString(m_voices.at(row).name());
    m_settings.save();
    reloadData();
    // The delay leaves the moved mark in view for a moment. With the sheet as the timer's context,
    // the call is dropped if the sheet is destroyed first.
    QTimer::singleShot(dismissDelay, this, &ProgrammaticVoiceSelectorViewController::close);
}

void ProgrammaticVoiceSelectorViewController::closeTapped() {
    close();
}

// Through the presenter, so that an alert over the sheet goes with it; once
// the sheet is on its way out, the presenter no longer holds it.
void ProgrammaticVoiceSelectorViewController::close() {
    ViewController* presenter = presentingViewController();
    // Closing can be asked for twice, by the close button and by the delayed call after a choice.
    // Without the comparison the second call could dismiss something else the presenter has put up
    // since.
    if (presenter && presenter->presentedViewController() == this)
        presenter->dismiss(true);
}

bool ProgrammaticVoiceSelectorViewController::cancelRequested() {
    closeTapped();
    return true;
}

void ProgrammaticVoiceSelectorViewController::viewWillDisappear(bool animated) {
    SheetViewController::viewWillDisappear(animated);
    // A timeout running on would present its alert from a sheet that is leaving.
    m_playbackTimeoutWorkItem.stop();
    if (m_avPlayer)
        m_avPlayer->stop();
}

// Previews -------------------------------------------------------------------

void ProgrammaticVoiceSelectorViewController::previewVoice(int row) {
    if (row < 0 || row >= m_voices.size())
        return;
    m_playbackTimeoutWorkItem.stop();
    if (m_avPlayer)
        m_avPlayer->stop();
    // Has to come before m_playingIndex takes the new row: the row to unmark is found through it,
    // and the earlier cell would otherwise stay marked.
    clearPlayingState();
    m_playingIndex = row;
    setRowPlaying(row, true);
    // Remembers which row this wait belongs to, for the comparison in playbackTimedOut.
    m_timeoutRow = row;
    // Covers the wait for the audio only; previewAudioArrived stops it before playing.
    m_playbackTimeoutWorkItem.start(playbackTimeout);

    const Voice& voice = m_voices.at(row);
    // listedVoices lets through only voices with a language; for one without, "en-US" leads to the
    // English greeting.
    const QString language =
        voice.language_codes().empty() ? QStringLiteral("en-US") : firstLanguageCode(voice);
    const QPointer<ProgrammaticVoiceSelectorViewController> screen(this);
    m_speech.synthesizeSpeech(voiceSampleText(language), voice, [screen](const QByteArray& audio) {
        if (screen)
            screen->previewAudioArrived(audio);
    });
}

void ProgrammaticVoiceSelectorViewController::playbackTimedOut() {
    // No alert when the mark has been cleared or has moved to another row: an empty m_playingIndex
    // differs from every row.
    if (m_playingIndex != m_timeoutRow)
        return;
    clearPlayingState();
    auto* alert =
        new AlertController(Localizable::tr("Error"),
                            Localizable::tr("Could not play voice sample. Please try again."));
    AlertAction ok;
    ok.title = Localizable::tr("OK");
    alert->addAction(ok);
    present(alert, true);
}

void ProgrammaticVoiceSelectorViewController::previewAudioArrived(const QByteArray& audio) {
    // The audio is here, so a greeting that takes longer to play than the timeout is not reported
    // as a failure.
    m_playbackTimeoutWorkItem.stop();
    Result<std::unique_ptr<AudioPlayer>> player = AudioPlayer::create(audio);
    // Audio that no player can be made from ends like a failure while playing: logged, and the row
    // unmarked.
    if (!player) {
        playbackFailed(player.error());
        return;
    }
    // Destroys the player of the preview before, and its connections with it, so that a late
    // signal from it cannot clear the mark of the new row.
    m_avPlayer = std::move(*player);
    connect(m_avPlayer.get(), &AudioPlayer::finishedPlaying, this,
            &ProgrammaticVoiceSelectorViewController::clearPlayingState);
    connect(m_avPlayer.get(), &AudioPlayer::failed, this,
            &ProgrammaticVoiceSelectorViewController::playbackFailed);
    // Started only after both connections are made, so that even an immediate end or failure
    // clears the mark.
    m_avPlayer->play();
}

// Logs and unmarks without an alert; only the timeout shows one.
void ProgrammaticVoiceSelectorViewController::playbackFailed(const QString& description) {
    logLine(QStringLiteral("Error playing audio: ") + description);
    clearPlayingState();
}

// Does nothing when no row is marked, so it can follow any outcome, even twice. The index is reset
// last because it tells which cell to change.
void ProgrammaticVoiceSelectorViewController::clearPlayingState() {
    if (m_playingIndex)
        setRowPlaying(*m_playingIndex, false);
    m_playingIndex.reset();
}

void ProgrammaticVoiceSelectorViewController::setRowPlaying(int row, bool playing) {
    // A row without a cell needs nothing here: cellFor compares it with m_playingIndex when it
    // gets one.
    if (VoiceCell* cell = cellForRow(row))
        cell->setPlaying(playing);
}

// Keyboard and look ------------------------------------------------------------

void ProgrammaticVoiceSelectorViewController::focusFirstChild() {
    // The focus can be asked for before viewDidLoad has built the list.
    if (m_collectionView)
        m_collectionView->setFocus(Qt::OtherFocusReason);
    else
        SheetViewController::focusFirstChild();
}

void ProgrammaticVoiceSelectorViewController::keyPressEvent(QKeyEvent* event) {
    // Without a list or a selected row (below 0), the space key goes on to the base class like any
    // other key.
    if (event->key() == Qt::Key_Space && m_collectionView && m_collectionView->selectedRow() >= 0) {
        previewVoice(m_collectionView->selectedRow());
        // An accepted event is not passed on to the parent widget.
        event->accept();
        return;
    }
    SheetViewController::keyPressEvent(event);
}

QColor ProgrammaticVoiceSelectorViewController::sheetColor() const {
    return SystemColors::groupedBackground(palette());
}
