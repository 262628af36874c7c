/*
 * Runs one question at a time from the field to the card. ask() locks the field and passes the
 * text to m_intent; its answer or failure comes back as a signal and goes through showAnswer(),
 * which unlocks the field, lays out the panel and sends the card to its place. The card process
 * then reports its size, and cardShown() opens a gap of that height. m_question and m_response
 * hold the current exchange for continueInApp(). Whatever changes the height must end in refit(),
 * which also renews the window's mask.
 */
#include "tools/corvana-ask/AskPanel.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"
#include "tools/corvana-ask/AskLogging.h"
#include "tools/corvana-ask/HandOver.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
constexpr int margin = 16;
constexpr int buttonHeight = 32;
constexpr int markSize = 24;
} // namespace

// Members are initialised in the header's order: m_buttons has to come before the two push
// buttons, which take it as their parent.
AskPanel::AskPanel(const AskPrograms& programs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_programs(programs)
    , m_intent(programs.intent, programs.dataDirectoryArguments)
    , m_card(programs.card)
    , m_field(new QLineEdit(this))
    , m_busy(new QLabel(QStringLiteral("…"), this))
    , m_room(new QWidget(this))
    , m_status(new QLabel(this))
    , m_buttons(new QWidget(this))
    , m_continueButton(new QPushButton(Localizable::tr("Continue in Corvana"), m_buttons))
    , m_doneButton(new QPushButton(Localizable::tr("Done"), m_buttons)) {
    setWindowTitle(Localizable::tr("Ask Corvana"));
    setFixedWidth(panelWidth);

    m_field->setPlaceholderText(Localizable::tr("Ask Corvana"));
    m_field->setFont(systemFont(17));
    m_field->setFrame(false);
    m_field->setMinimumHeight(36);
    m_busy->setFont(systemFont(17, QFont::Bold));
    m_busy->hide();
    // The app's mark before the question, so the panel says whose it is.
    auto* mark = new QLabel(this);
    mark->setPixmap(Symbols::pixmap(QStringLiteral("bubble.left.fill"), SystemColors::blue(),
                                    QSize(markSize, markSize), devicePixelRatioF()));
    QHBoxLayout* questionRow = new QHBoxLayout;
    questionRow->addWidget(mark);
    questionRow->addWidget(m_field, 1);
    questionRow->addWidget(m_busy);

    // The room has no height until the card process has reported one.
    m_room->setFixedHeight(0);
    m_room->hide();
    m_status->setWordWrap(true);
    m_status->setFont(systemFont(13));
    m_status->hide();

    m_continueButton->setStyleSheet(filledButtonStyle(buttonHeight / 2));
    for (QPushButton* button : {m_continueButton, m_doneButton}) {
        button->setFixedHeight(buttonHeight);
        button->setAutoDefault(false);
    }
    QHBoxLayout* buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_continueButton);
    buttonRow->addWidget(m_doneButton);
    m_buttons->hide();

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(margin);
    layout->addLayout(questionRow);
    layout->addWidget(m_room);
    layout->addWidget(m_status);
    layout->addWidget(m_buttons);

    connect(m_field, &QLineEdit::returnPressed, this, &AskPanel::ask);
    connect(m_doneButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_continueButton, &QPushButton::clicked, this, &AskPanel::continueInApp);
    // Escape and Done both go through QWidget::close, so closeEvent is the one place that ends the
    // card and emits finished.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            &QWidget::close);
    connect(&m_intent, &IntentProcess::answered, this,
            [this](const ChatWithAIIntentResponse& response) { showAnswer(m_question, response); });
    // A failure takes the same path as an answer, so the field is unlocked again and the status
    // line appears; the reason itself goes to the log.
    connect(&m_intent, &IntentProcess::failed, this, [this](const QString& reason) {
        qCInfo(lcAsk).noquote() << QStringLiteral("No answer: ") + reason;
        showAnswer(m_question,
                   ChatWithAIIntentResponse(ChatWithAIIntentResponseCode::Failure, std::nullopt));
    });
    connect(&m_card, &AnswerCard::shown, this, &AskPanel::cardShown);
    connect(&m_card, &AnswerCard::failed, this, &AskPanel::cardFailed);
    refit();
}

void AskPanel::placeOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // On an available area of 1920 x 1040 at the origin, the 560 wide panel goes to x = 680, y =
    // 173.
    move(available.x() + (available.width() - width()) / 2, available.y() + available.height() / 6);
}

QRect AskPanel::cardRoom() const {
    // isHidden() asks about the room itself, so the result also holds while the panel is not yet
    // on screen. The rectangle ignores the layout's margins, because the card takes the panel's
    // full width.
    return !m_room->isHidden() ? QRect(0, m_room->y(), width(), m_room->height()) : QRect();
}

void AskPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(SystemColors::grey());
    // A one pixel outline is drawn one pixel beyond the rectangle's right and bottom edges, hence
    // the -1 to keep it inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AskPanel::closeEvent(QCloseEvent* event) {
    m_card.close();
    event->accept();
    emit finished();
}

void AskPanel::ask() {
    const QString question = m_field->text().trimmed();
    // A disabled field means that a question is still open.
    if (question.isEmpty() || !m_field->isEnabled())
        return;
    m_question = question;
    setBusy(true);
    m_intent.ask(question);
}

void AskPanel::showAnswer(const QString& question, const ChatWithAIIntentResponse& response) {
    setBusy(false);
    m_question = question;
    m_response = response;
    m_continueButton->setEnabled(response.userActivity.has_value());
    if (response.code == ChatWithAIIntentResponseCode::Success)
        m_status->hide();
    else
        showStatus(Localizable::tr("Corvana could not answer."));
    m_buttons->show();
    m_room->show();
    // The room must be shown and laid out before cardRoom() is read below, or the card would be
    // sent to an outdated position. On the first answer the room is still 0 high, but its top left
    // corner is already right.
    refit();
    m_card.show(m_question, response, mapToGlobal(cardRoom().topLeft()), width());
}

void AskPanel::cardShown(QSize size) {
    // Just the height is taken over; the width was set by the panel in show().
    m_room->setFixedHeight(size.height());
    refit();
}

// Without the card the answer is still readable in the panel.
void AskPanel::cardFailed(const QString& reason) {
    qCInfo(lcAsk).noquote() << reason;
    // Hiding the room makes cardRoom() empty, so refit() closes the gap in the panel. Without a
    // response message, the status line stays as showAnswer() left it.
    m_room->hide();
    if (m_response && m_response->responseMessage)
        showStatus(*m_response->responseMessage);
    refit();
}

void AskPanel::continueInApp() {
    if (!m_response || !m_response->userActivity)
        return;
    const Result<void> handedOver = HandOver::continueInApp(m_programs, *m_response->userActivity);
    if (!handedOver) {
        qCInfo(lcAsk).noquote() << QStringLiteral("Not continued in the app: ") +
                                       handedOver.error();
        // The panel stays open after a failure, with the answer still there and the button ready
        // for another try.
        showStatus(Localizable::tr("Corvana could not be opened."));
        refit();
        return;
    }
    close();
}

void AskPanel::setBusy(bool busy) {
    m_field->setEnabled(!busy);
    m_busy->setVisible(busy);
    // Focus comes after enabling, since a disabled widget cannot take it.
    if (!busy)
        m_field->setFocus();
}

void AskPanel::showStatus(const QString& text) {
    m_status->setText(text);
    m_status->show();
}

void AskPanel::refit() {
    // The wrapped status text makes the height depend on the width, which sizeHint() alone would
    // not reflect.
    resize(width(), hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height());
    // Lays the children out now instead of at the next event, so that cardRoom() below returns the
    // new position.
    layout()->activate();
    const QRect room = cardRoom();
    // With the room at y = 70 and 200 high, rows 70 to 269 are cut out; neither painting nor mouse
    // clicks of the panel reach there. A hidden or 0 high room leaves the panel whole.
    if (room.isEmpty())
        clearMask();
    else
        setMask(QRegion(rect()).subtracted(room));
}
