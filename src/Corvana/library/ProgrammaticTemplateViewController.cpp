/*
 * Shows a form with one text input and, on the start button or Ctrl+Enter, puts the input into the
 * starter text's blanks and emits newChatRequested. The labels are filled from the initial values
 * in viewDidLoad, so those must be set before the view loads. The placeholder is real text inside
 * the editor, and isPlaceholderActive is what tells it from typed text; the focus handlers and
 * startChatTapped depend on that flag. eventFilter turns the editor's focus changes into
 * placeholder and border changes, and clicks beside the input into a loss of focus. The widgets
 * come from getters that build them on first call, and viewDidLoad has them all made before
 * placeContents uses them.
 */
#include "library/ProgrammaticTemplateViewController.h"

#include "analytics/AnalyticsEvents.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"
#include "prompts/PromptCatalogue.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int sideMargin = 16;
constexpr int contentTop = 32;
constexpr int contentBottom = 24;
constexpr int badgeToTitle = 20;
constexpr int titleToPrompt = 8;
constexpr int promptToInput = 24;
constexpr int inputPadding = 12;
constexpr int inputPixelSize = 16;
constexpr int buttonPixelSize = 17;
constexpr int buttonIconSize = 20;

// Takes the colour by value, so the caller's colour keeps its own alpha.
QColor withAlpha(QColor colour, float alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

// One source for the unfocused colour: the frame starts with it, inputLostFocus animates back to
// it, and inputBorderColor reports it before the frame exists.
QColor restingBorderColor() {
    return withAlpha(SystemColors::blue(), 0.3F);
}

// The round badge at the top: a pale blue disc.
class BadgeView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(SystemColors::blue(), 0.1F));
        // Comes out as a circle because iconContainerView() fixes the widget to a square.
        painter.drawEllipse(QRectF(rect()));
    }
};

// The frame around the input: the text background with a rounded border
// whose colour the screen animates. A click on the frame's padding puts the
// cursor into the input.
class InputFrame : public QWidget {
public:
    explicit InputFrame(QWidget* parent)
        : QWidget(parent) {}

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& colour) {
        m_borderColor = colour;
        // Needed for the animation to be seen, since each new colour shows only after a repaint.
        update();
    }
    void setInput(QWidget* input) { m_input = input; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so half of the stroke would fall outside the widget and be
        // cut off. Moving the path in by half the border width keeps it inside: 1 px for a 2 px
        // border. The radius shrinks by the same amount, so the outer edge of the stroke keeps
        // inputCornerRadius.
        const qreal inset = ProgrammaticTemplateViewController::inputBorderWidth / 2.0;
        const qreal radius = ProgrammaticTemplateViewController::inputCornerRadius - inset;
        painter.setPen(QPen(m_borderColor, ProgrammaticTemplateViewController::inputBorderWidth));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius,
                                radius);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (m_input)
            m_input->setFocus(Qt::MouseFocusReason);
        // An ignored press would travel on to the content view, whose event filter calls
        // dismissKeyboard and would take away the focus just given.
        event->accept();
    }

private:
    QColor m_borderColor = restingBorderColor();
    // A QPointer turns null when the input is destroyed, which the check in mousePressEvent relies
    // on.
    QPointer<QWidget> m_input;
};

} // namespace

ProgrammaticTemplateViewController::ProgrammaticTemplateViewController(QWidget* parent)
    : ViewController(parent) {}

// Widgets --------------------------------------------------------------------

QScrollArea* ProgrammaticTemplateViewController::scrollView() {
    if (m_scrollView)
        return m_scrollView;
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The content view follows the viewport's width, so the labels wrap instead of needing a
    // horizontal scroll bar.
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->viewport()->setAutoFillBackground(false);
    // contentView() returns with its layout already in place, and the scroll area takes ownership
    // of the widget here.
    m_scrollView->setWidget(contentView());
    // A click on the empty area ends editing; the click itself goes on.
    m_scrollView->viewport()->installEventFilter(this);
    return m_scrollView;
}

QWidget* ProgrammaticTemplateViewController::contentView() {
    if (m_contentView)
        return m_contentView;
    // Has no parent until scrollView() hands it to the scroll area. The widgets added below are
    // likewise made without one and get it from the layout.
    m_contentView = new QWidget;
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(m_contentView);
    layout->setSpacing(0);
    layout->addWidget(iconContainerView(), 0, Qt::AlignHCenter);
    layout->addSpacing(badgeToTitle);
    layout->addWidget(titleLabel());
    layout->addSpacing(titleToPrompt);
    layout->addWidget(promptLabel());
    layout->addSpacing(promptToInput);
    layout->addWidget(textViewContainer());
    // Takes up the spare height, so the form stays at the top of a tall window.
    layout->addStretch(1);
    // Presses that the plain labels ignore travel up to this widget, so a click on them ends
    // editing too.
    m_contentView->installEventFilter(this);
    return m_contentView;
}

QWidget* ProgrammaticTemplateViewController::iconContainerView() {
    if (m_iconContainerView)
        return m_iconContainerView;
    m_iconContainerView = new BadgeView;
    m_iconContainerView->setObjectName(QStringLiteral("iconContainerView"));
    m_iconContainerView->setFixedSize(badgeSize, badgeSize);
    auto* layout = new QVBoxLayout(m_iconContainerView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(iconImageView(), 0, Qt::AlignCenter);
    return m_iconContainerView;
}

QLabel* ProgrammaticTemplateViewController::iconImageView() {
    if (m_iconImageView)
        return m_iconImageView;
    m_iconImageView = new QLabel;
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setPixmap(Symbols::pixmap(QStringLiteral("text.cursor"), SystemColors::blue(),
                                               QSize(badgeIconSize, badgeIconSize),
                                               qApp->devicePixelRatio()));
    m_iconImageView->setFixedSize(badgeIconSize, badgeIconSize);
    return m_iconImageView;
}

QLabel* ProgrammaticTemplateViewController::titleLabel() {
    if (m_titleLabel)
        return m_titleLabel;
    m_titleLabel = new QLabel;
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(systemFont(titlePixelSize, QFont::Bold));
    m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_titleLabel->setWordWrap(true);
    return m_titleLabel;
}

QLabel* ProgrammaticTemplateViewController::promptLabel() {
    if (m_promptLabel)
        return m_promptLabel;
    m_promptLabel = new QLabel;
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    m_promptLabel->setTextFormat(Qt::PlainText);
    m_promptLabel->setFont(systemFont(promptPixelSize, QFont::Normal));
    m_promptLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_promptLabel->setWordWrap(true);
    QPalette palette = m_promptLabel->palette();
    // Which of the two roles a label draws with depends on its parent's background.
    palette.setColor(QPalette::WindowText, SystemColors::grey());
    palette.setColor(QPalette::Text, SystemColors::grey());
    m_promptLabel->setPalette(palette);
    return m_promptLabel;
}

QWidget* ProgrammaticTemplateViewController::textViewContainer() {
    if (m_textViewContainer)
        return m_textViewContainer;
    // No other type may be stored in m_textViewContainer: inputBorderColor and animateBorder cast
    // it back to InputFrame without a check.
    auto* frame = new InputFrame(nullptr);
    m_textViewContainer = frame;
    m_textViewContainer->setObjectName(QStringLiteral("textViewContainer"));
    m_textViewContainer->setMinimumHeight(inputMinimumHeight);
    auto* layout = new QVBoxLayout(m_textViewContainer);
    layout->setContentsMargins(inputPadding, inputPadding, inputPadding, inputPadding);
    layout->addWidget(textView());
    frame->setInput(textView());
    return m_textViewContainer;
}

QPlainTextEdit* ProgrammaticTemplateViewController::textView() {
    if (m_textView)
        return m_textView;
    m_textView = new QPlainTextEdit;
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setFont(systemFont(inputPixelSize, QFont::Normal));
    // Tab moves on to the next widget instead of typing a tab character, so the keyboard can leave
    // the input.
    m_textView->setTabChangesFocus(true);
    // The frame's minimum less the 12 px of padding above and below, so that editor and padding
    // together fill it exactly.
    m_textView->setMinimumHeight(inputMinimumHeight - 2 * inputPadding);
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, Qt::transparent); // the frame draws the background
    m_textView->setPalette(palette);
    m_textView->installEventFilter(this);
    return m_textView;
}

QPushButton* ProgrammaticTemplateViewController::startChatButton() {
    if (m_startChatButton)
        return m_startChatButton;
    m_startChatButton = new QPushButton(Localizable::tr("Start Chat"), this);
    m_startChatButton->setObjectName(QStringLiteral("startChatButton"));
    m_startChatButton->setIcon(
        Symbols::icon(QStringLiteral("arrow.right.circle.fill"), Qt::white, buttonIconSize));
    m_startChatButton->setIconSize(QSize(buttonIconSize, buttonIconSize));
    // Right to left puts the symbol after the title.
    m_startChatButton->setLayoutDirection(Qt::RightToLeft);
    m_startChatButton->setFont(systemFont(buttonPixelSize, QFont::DemiBold));
    m_startChatButton->setStyleSheet(filledButtonStyle(12));
    m_startChatButton->setCursor(Qt::PointingHandCursor);
    connect(m_startChatButton, &QPushButton::clicked, this,
            &ProgrammaticTemplateViewController::startChatTapped);
    return m_startChatButton;
}

QColor ProgrammaticTemplateViewController::inputBorderColor() const {
    return m_textViewContainer ? static_cast<InputFrame*>(m_textViewContainer)->borderColor()
                               : restingBorderColor();
}

// Life -----------------------------------------------------------------------

// Runs from the first show event, after the children were shown: each one is
// shown here.
void ProgrammaticTemplateViewController::viewDidLoad() {
    setTitle(Localizable::tr("Start Chat"));
    // A missing value leaves the label empty.
    titleLabel()->setText(initialLabelText.value_or(QString()));
    promptLabel()->setText(initialPrompt.value_or(QString()));
    // Has to come before the input gets the focus in viewDidAppear, because gaining the focus is
    // what removes the placeholder.
    showPlaceholder();
    scrollView()->show();
    contentView()->show();
    startChatButton()->show();
    placeContents();
    logAnalyticsEvent(QStringLiteral("template_screen_launched"));
}

void ProgrammaticTemplateViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Gaining the focus runs inputGainedFocus through the event filter, so the placeholder gives
    // way to an empty input as soon as the screen is ready for typing.
    textView()->setFocus(Qt::OtherFocusReason);
}

void ProgrammaticTemplateViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    if (isViewLoaded())
        placeContents();
}

// The form scrolls in a centred column above the start button, which stays
// 16 px above the bottom.
void ProgrammaticTemplateViewController::placeContents() {
    // A window 400 px wide leaves 400 - 32 = 368 for the column, unless maximumContentWidth is
    // smaller; what is left over is split evenly, with at least 16 px on each side.
    const int columnWidth = std::min(width() - 2 * sideMargin, maximumContentWidth);
    const int columnLeft = std::max(sideMargin, (width() - columnWidth) / 2);
    const int buttonTop = height() - buttonBottomMargin - buttonHeight;
    m_startChatButton->setGeometry(columnLeft, buttonTop, columnWidth, buttonHeight);
    // The scroll area ends 16 px above the button and spans the full width, which keeps its scroll
    // bar at the window's edge. In a very low window the height would turn negative, so it stops
    // at 0.
    m_scrollView->setGeometry(0, 0, width(), std::max(0, buttonTop - sideMargin));
    // The column is made by the layout's side margins, set to the button's left edge so that form
    // and button line up.
    m_contentView->layout()->setContentsMargins(columnLeft, contentTop, columnLeft, contentBottom);
}

// Input ----------------------------------------------------------------------

bool ProgrammaticTemplateViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_textView) {
        switch (event->type()) {
        case QEvent::FocusIn:
            inputGainedFocus();
            break;
        case QEvent::FocusOut:
            // A context menu borrows the focus: the text must stay for its Paste.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                inputLostFocus();
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Return is the main key and Enter the one on the number pad. Without Ctrl both stay
            // with the editor and start a new line.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier)) {
                startChatTapped();
                // Stops the event here, so that the editor does not act on the same key press.
                return true;
            }
            break;
        }
        default:
            break;
        }
        // The editor still handles its focus changes and other keys itself; the filter merely
        // watches them.
        return false;
    }
    // The content view can exist before the scroll area does, hence the null check before
    // viewport() is called.
    if ((watched == m_contentView || (m_scrollView && watched == m_scrollView->viewport())) &&
        event->type() == QEvent::MouseButtonPress)
        dismissKeyboard();
    return ViewController::eventFilter(watched, event);
}

void ProgrammaticTemplateViewController::inputGainedFocus() {
    // The flag protects typed text: coming back to the input, or closing its context menu, finds
    // it false and clears nothing.
    if (isPlaceholderActive) {
        textView()->clear();
        setInputTextColor(QPalette::Text);
        isPlaceholderActive = false;
    }
    animateBorder(SystemColors::blue());
}

// Input of blanks alone counts as empty and is replaced by the placeholder. Anything else stays
// exactly as typed.
void ProgrammaticTemplateViewController::inputLostFocus() {
    if (textView()->toPlainText().trimmed().isEmpty())
        showPlaceholder();
    animateBorder(restingBorderColor());
}

// Writes the prompt as the editor's real content, so toPlainText() returns it like typed text. The
// flag has to be set along with it, or the prompt could be sent as the user's input.
void ProgrammaticTemplateViewController::showPlaceholder() {
    textView()->setPlainText(initialPrompt.value_or(QString()));
    setInputTextColor(QPalette::PlaceholderText);
    isPlaceholderActive = true;
}

void ProgrammaticTemplateViewController::setInputTextColor(QPalette::ColorRole role) {
    QPalette palette = textView()->palette();
    // The colour comes from the screen's palette and not the editor's, whose Text role this method
    // overwrites. Read from the editor, QPalette::Text would still be the placeholder colour after
    // showPlaceholder.
    palette.setColor(QPalette::Text, this->palette().color(role));
    textView()->setPalette(palette);
}

void ProgrammaticTemplateViewController::animateBorder(const QColor& target) {
    auto* frame = static_cast<InputFrame*>(textViewContainer());
    // One animation is made on first use and reused for both directions, so two of them never
    // compete for the border.
    if (!m_borderAnimation) {
        m_borderAnimation = new QVariantAnimation(this);
        m_borderAnimation->setDuration(borderAnimationMilliseconds);
        connect(m_borderAnimation, &QVariantAnimation::valueChanged, frame,
                [frame](const QVariant& value) { frame->setBorderColor(value.value<QColor>()); });
    }
    m_borderAnimation->stop();
    // Starts from the colour now on screen, not from the end of the previous run. If the focus
    // leaves halfway through the change to blue, the border turns back from that halfway colour
    // without a jump.
    m_borderAnimation->setStartValue(frame->borderColor());
    m_borderAnimation->setEndValue(target);
    m_borderAnimation->start();
}

void ProgrammaticTemplateViewController::dismissKeyboard() {
    // Gives the focus to the screen itself, which sends the editor a FocusOut and so runs
    // inputLostFocus. Without the check a click beside the form would also take the focus from
    // another widget, such as the button.
    if (textView()->hasFocus())
        setFocus(Qt::MouseFocusReason);
}

// Starting the chat ----------------------------------------------------------

void ProgrammaticTemplateViewController::startChatTapped() {
    const QString input = textView()->toPlainText();
    // Both tests are needed. The placeholder is ordinary text in the editor, so only the flag
    // gives it away; Ctrl+Enter in a focused, empty input finds the flag false, and there the
    // trimmed text decides.
    if (isPlaceholderActive || input.trimmed().isEmpty()) {
        auto* alert = new AlertController(Localizable::tr("Please enter text"),
                                          initialPrompt.value_or(QString()));
        alert->addAction({Localizable::tr("OK"), AlertAction::Style::Default, {}, false, {}});
        present(alert, true);
        return;
    }
    // Every blank takes the input exactly as typed, blanks around it included.
    QString starterText;
    if (initialStarterText) {
        // Works on a copy, so the template keeps its blanks and a second start fills them afresh.
        starterText = *initialStarterText;
        // Replaces each occurrence: with the input "tea", a text with two blanks gets "tea" in
        // both. The inserted input is not searched again, so a blank marker typed by the user
        // stays as it is.
        starterText.replace(PromptEntry::blank, input);
    }
    emit newChatRequested(starterText);
}
