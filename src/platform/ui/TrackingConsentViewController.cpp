/*
 * Asks a yes or no question on a card centred over a dimmed screen and reports the outcome through
 * one signal. Both buttons and a cancel request go through answer(), which lets the first outcome
 * through, emits it and then dismisses the dialog. The destructor covers the case where the dialog
 * goes away without any of these, so whoever waits for the signal gets exactly one.
 */
#include "platform/ui/TrackingConsentViewController.h"

#include "platform/Localizable.h"
#include "platform/TrackingAuthorizationStatus.h"
#include "platform/ui/DialogCard.h"
#include "platform/ui/FilledButtonStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int cardWidth = 340;
constexpr int margin = 8;
constexpr int buttonHeight = 36;
// The same radius is written out as 8px in plainButtonStyle; the two must be changed together or
// the buttons' corners differ.
constexpr int buttonRadius = 8;

// The answer that is not the accent: tint-coloured text on a light grey.
const QString plainButtonStyle = QStringLiteral(R"(
QPushButton { background: rgba(120, 120, 128, 0.16); color: #007AFF; border: none;
              border-radius: 8px; padding: 0 16px; }
QPushButton:hover { background: rgba(120, 120, 128, 0.24); }
QPushButton:pressed { background: rgba(120, 120, 128, 0.32); }
QPushButton:focus { border: 2px solid #99CAFF; }
)");

} // namespace

// The card comes before the buttons because it is their parent.
TrackingConsentViewController::TrackingConsentViewController(QWidget* parent)
    : ViewController(parent)
    , m_card(new DialogCard(this))
    , m_allowButton(new QPushButton(Localizable::tr("Allow"), m_card))
    , m_denyButton(new QPushButton(Localizable::tr("Don't Allow"), m_card)) {
    // A filled background would cover the screen behind, which is meant to show through the
    // dimming.
    setAutoFillBackground(false);
    setTitle(Localizable::tr("Usage Statistics"));

    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(
        DialogCard::makeLabel(Localizable::tr("Keep usage statistics?"), 17, true, m_card));
    layout->addWidget(DialogCard::makeLabel(
        Localizable::tr(
            "Corvana can note which screens and buttons you use, in a file in its data directory "
            "on this machine. Nothing is sent anywhere. You can delete the file at any time."),
        13, false, m_card));
    layout->addSpacing(6);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The order in this list is the order in the row, with the refusal first. Equal stretch gives
    // both the same share of the width.
    for (QPushButton* button : {m_denyButton, m_allowButton}) {
        button->setMinimumHeight(buttonHeight);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button, 1);
    }
    m_allowButton->setStyleSheet(filledButtonStyle(buttonRadius));
    m_denyButton->setStyleSheet(plainButtonStyle);
    layout->addLayout(buttons);

    connect(m_allowButton, &QPushButton::clicked, this,
            [this] { answer(TrackingAuthorizationStatus::authorized); });
    connect(m_denyButton, &QPushButton::clicked, this,
            [this] { answer(TrackingAuthorizationStatus::denied); });
}

// Reports a dialog destroyed without an answer. The connections still work here, since QObject's
// own destructor, which removes them, runs later.
TrackingConsentViewController::~TrackingConsentViewController() {
    if (!m_answered) {
        m_answered = true;
        emit answered(TrackingAuthorizationStatus::notDetermined);
    }
}

void TrackingConsentViewController::answer(int status) {
    if (m_answered)
        return;
    // Set before the signal goes out, so that a slot leading back here, or the destructor, cannot
    // report a second time.
    m_answered = true;
    emit answered(status);
    dismiss(true);
}

bool TrackingConsentViewController::cancelRequested() {
    // Cancelling is passed on as no decision, not as a refusal, so it is not mistaken for a
    // denial. After a button was clicked this changes nothing.
    answer(TrackingAuthorizationStatus::notDetermined);
    return true;
}

// Neither answer is preselected: Enter alone must not give consent.
void TrackingConsentViewController::focusFirstChild() {
    // The dialog itself takes the focus, leaving both buttons without it until the user moves
    // there.
    setFocus(Qt::OtherFocusReason);
}

void TrackingConsentViewController::paintEvent(QPaintEvent*) {
    DialogCard::paintDimming(*this);
}

void TrackingConsentViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    placeCard();
}

void TrackingConsentViewController::placeCard() {
    // A window 800 wide gives the full 340 at x = 230; one 300 wide gives 284 at x = 8. The local
    // names hide the methods, hence this->.
    const int width = std::min(cardWidth, this->width() - 2 * margin);
    // The text's height depends on the width it may wrap in, so the width is settled first. The
    // card is never taller than the window.
    const int height = std::min(m_card->layout()->totalHeightForWidth(width), this->height());
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}
