/*
 * Builds the composer's three rows and keeps them in step with the typed text, the picked pictures
 * and the flags set by the chat screen. Text changes run through textDidChange, which refreshes
 * the placeholder, the send button and the text height before it emits a signal. New pictures come
 * in through setPreviewImages, which rebuilds the thumbnails and moves the strip's height. Both
 * heights pass through changeFixedHeight, and a widget's maximum height serves as the record of
 * where it stands. Keys, resizes and wheel turns arrive through one event filter. The rows must
 * exist before any of the update methods run.
 */
#include "chat/ChatComposerView.h"
#include "chat/PictureView.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/ThinScrollBars.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int textHeightDuration = 100;    // ms
constexpr int previewHeightDuration = 200; // ms
constexpr int sideMargin = 12;
constexpr int rowMargin = 8;
constexpr int rowSpacing = 8;
// The buttons are as tall as a one-line text view, so that they line up with
// it; they stay at the bottom of the row while the text view grows.
constexpr int buttonSide = ChatComposerView::minimumTextHeight;
constexpr int attachSymbolSize = 24;
constexpr int sendSymbolSize = 32;
constexpr int thumbnailCornerRadius = 8;
constexpr int thumbnailSpacing = 8;
// The 11px radius in removeButtonStyleSheet is half of this side, which makes the disc round;
// change the two together.
constexpr int removeButtonSide = 22;
constexpr int removeSymbolSize = 20;
constexpr int removeButtonInset = 3;
// Counted above and below the text, both in the padding worked out by buildInputRow and in
// fittingTextHeight.
constexpr int textDocumentMargin = 4;
constexpr int textBorderWidth = 1;
constexpr int textSidePadding = 10;
// The text view counts its last line as shown only when one more pixel is
// left below it; otherwise it lets the text scroll by a line.
constexpr int lastLineSlack = 1;

// Round flat buttons in the tint colour.
const char* const buttonStyleSheet = R"(
QToolButton { border: none; background: transparent; border-radius: 20px; }
QToolButton:hover { background: rgba(0, 122, 255, 0.10); }
QToolButton:pressed { background: rgba(0, 122, 255, 0.20); }
QToolButton:disabled { background: transparent; }
)";

// The remove buttons: a white symbol on a dark disc, readable on any picture.
const char* const removeButtonStyleSheet = R"(
QToolButton { border: none; border-radius: 11px; background: rgba(0, 0, 0, 0.5); }
QToolButton:hover { background: rgba(0, 0, 0, 0.7); }
)";

// The rounded, blue-bordered field with a slim scroll bar for long texts. The
// vertical padding centres one line of the body font in the minimum height.
QString textViewStyleSheet(int verticalPadding) {
    // The scroll bar margin comes after the shared style sheet because, of two equally specific
    // rules, the later one wins.
    return QStringLiteral("QPlainTextEdit { border: %1px solid #007AFF; border-radius: 18px;"
                          " background: palette(base); padding: %2px %3px; }")
               .arg(textBorderWidth)
               .arg(verticalPadding)
               .arg(textSidePadding) +
           ThinScrollBars::styleSheet() +
           // The bar stays clear of the rounded corners.
           QStringLiteral("QScrollBar:vertical { margin: 12px 0; }");
}

QToolButton* makeSymbolButton(const QString& symbol, int symbolSize, const QString& toolTip,
                              QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(Symbols::icon(symbol, SystemColors::blue(), symbolSize));
    button->setIconSize(QSize(symbolSize, symbolSize));
    // The 20px radius in buttonStyleSheet is half of this 40-pixel side, so the hover and pressed
    // backgrounds are circles.
    button->setFixedSize(buttonSide, buttonSide);
    button->setCursor(Qt::PointingHandCursor);
    // Clicking keeps the focus in the text view; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    return button;
}

// Moves `widget`'s fixed height to `target`: at once, or over `duration`
// starting from wherever an unfinished change has got to, so that quick
// successive changes always end at the latest target.
void changeFixedHeight(QWidget* widget, QVariantAnimation* animation, int target, int duration,
                       bool animated) {
    // Stopping by hand does not emit finished, so a caller that relies on that signal has to deal
    // with the immediate case itself, as setPreviewImages does.
    animation->stop();
    // setFixedHeight sets the minimum and the maximum alike, so the maximum is the height last
    // asked for, even if the layout has not applied it yet. A strip caught at 50 on its way from
    // 80 to 0 turns back from 50.
    const int current = widget->maximumHeight();
    if (!animated || current == target) {
        widget->setFixedHeight(target);
        return;
    }
    animation->setStartValue(current);
    animation->setEndValue(target);
    animation->setDuration(duration);
    animation->start();
}

} // namespace

ChatComposerView::ChatComposerView(QWidget* parent)
    : QWidget(parent)
    , m_textHeightAnimation(new QVariantAnimation(this))
    , m_previewHeightAnimation(new QVariantAnimation(this)) {
    // Fixed vertically, the composer takes its height from its size hint, so it grows and shrinks
    // with the fixed heights of its rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    buildPreviewStrip();
    buildEditingBar();
    buildInputRow();
    // Needs the text view made by buildInputRow. The button starts disabled: sending is allowed,
    // but there is neither text nor a picture yet.
    updateSendButton();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_imagePreviewContainer);
    layout->addWidget(m_editingBar);
    layout->addWidget(m_inputContainerView);

    connect(m_textHeightAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { m_inputTextView->setFixedHeight(height.toInt()); });
    connect(m_previewHeightAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) {
                m_imagePreviewContainer->setFixedHeight(height.toInt());
            });
    // finished comes after the last valueChanged, so the container already has its final height
    // when previewHeightReached reads it.
    connect(m_previewHeightAnimation, &QVariantAnimation::finished, this,
            &ChatComposerView::previewHeightReached);
    // Not animated, as nothing is on screen yet. The width is not final either; the text view's
    // Show and Resize events repeat the calculation later.
    updateTextHeight(false);
}

void ChatComposerView::buildPreviewStrip() {
    m_imagePreviewContainer = new QWidget(this);
    m_imagePreviewContainer->setObjectName(QStringLiteral("imagePreviewContainer"));
    // The first animation starts from this height. Without it the maximum would still be Qt's huge
    // default, and the strip would shrink from there instead of growing from 0.
    m_imagePreviewContainer->setFixedHeight(0);
    m_imagePreviewContainer->hide();

    m_imagePreviewScrollView = new QScrollArea(m_imagePreviewContainer);
    m_imagePreviewScrollView->setObjectName(QStringLiteral("imagePreviewScrollView"));
    m_imagePreviewScrollView->setFrameShape(QFrame::NoFrame);
    m_imagePreviewScrollView->setWidgetResizable(true);
    m_imagePreviewScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_imagePreviewScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_imagePreviewScrollView->viewport()->setAutoFillBackground(false);
    // A mouse wheel turns vertically: let it move the row sideways.
    m_imagePreviewScrollView->viewport()->installEventFilter(this);

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_imagePreviewStackView = new QWidget;
    m_imagePreviewStackView->setObjectName(QStringLiteral("imagePreviewStackView"));
    m_imagePreviewStackView->setAutoFillBackground(false);
    m_imagePreviewStackView->setStyleSheet(QString::fromLatin1(removeButtonStyleSheet));
    m_thumbnailRow = new QHBoxLayout(m_imagePreviewStackView);
    m_thumbnailRow->setContentsMargins(sideMargin, 0, sideMargin, 0);
    m_thumbnailRow->setSpacing(thumbnailSpacing);
    // The stretch stays the last item of the row and pushes the thumbnails to the left;
    // setPreviewImages inserts them in front of it.
    m_thumbnailRow->addStretch();
    m_imagePreviewScrollView->setWidget(m_imagePreviewStackView);

    auto* layout = new QVBoxLayout(m_imagePreviewContainer);
    // This margin takes 8 of the strip's 80 pixels and leaves 72 for the 60-pixel thumbnails and a
    // horizontal scroll bar.
    layout->setContentsMargins(0, rowMargin, 0, 0);
    layout->addWidget(m_imagePreviewScrollView);
}

void ChatComposerView::buildEditingBar() {
    m_editingBar = new QWidget(this);
    m_editingBar->setObjectName(QStringLiteral("editingBar"));
    auto* label = new QLabel(Localizable::tr("Editing your question"), m_editingBar);
    QPalette secondary = label->palette();
    secondary.setColor(QPalette::WindowText, SystemColors::grey());
    label->setPalette(secondary);
    auto* cancel = new QToolButton(m_editingBar);
    cancel->setObjectName(QStringLiteral("cancelEditingButton"));
    cancel->setText(Localizable::tr("Cancel"));
    cancel->setAutoRaise(true);
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setToolTip(Localizable::tr("Cancel editing (Esc)"));
    QPalette action = cancel->palette();
    action.setColor(QPalette::ButtonText, SystemColors::blue());
    cancel->setPalette(action);
    // Cancel just emits the signal. The bar stays until the chat screen calls
    // setEditingShown(false).
    connect(cancel, &QToolButton::clicked, this, &ChatComposerView::cancelEditingTapped);
    auto* row = new QHBoxLayout(m_editingBar);
    row->setContentsMargins(sideMargin + textSidePadding, rowMargin, sideMargin, 0);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(cancel);
    m_editingBar->hide();
}

void ChatComposerView::setEditingShown(bool shown) {
    m_editingBar->setVisible(shown);
}

QWidget* ChatComposerView::editingBar() const {
    return m_editingBar;
}

// Creates the buttons, the text view and the placeholder, then lays them out. The text view's
// vertical padding is derived from the font here, and fittingTextHeight later reads it back
// through the contents margins, so the two calculations must count the same parts.
void ChatComposerView::buildInputRow() {
    m_inputContainerView = new QWidget(this);
    m_inputContainerView->setObjectName(QStringLiteral("inputContainerView"));
    m_inputContainerView->setStyleSheet(QString::fromLatin1(buttonStyleSheet));

    m_attachImageButton =
        makeSymbolButton(QStringLiteral("photo.on.rectangle"), attachSymbolSize,
                         Localizable::tr("Attach a picture"), m_inputContainerView);
    connect(m_attachImageButton, &QToolButton::clicked, this, &ChatComposerView::attachImageTapped);
    m_sendButton = makeSymbolButton(QStringLiteral("arrow.up.circle.fill"), sendSymbolSize,
                                    Localizable::tr("Send"), m_inputContainerView);
    connect(m_sendButton, &QToolButton::clicked, this, &ChatComposerView::sendButtonTapped);
    m_stopButton = makeSymbolButton(QStringLiteral("stop.circle.fill"), sendSymbolSize,
                                    Localizable::tr("Stop"), m_inputContainerView);
    // A hidden widget takes no room in the row, so the send and stop buttons can share one place
    // as long as just one of them is shown.
    m_stopButton->hide();
    connect(m_stopButton, &QToolButton::clicked, this, &ChatComposerView::stopButtonTapped);

    m_inputTextView = new QPlainTextEdit(m_inputContainerView);
    m_inputTextView->setObjectName(QStringLiteral("inputTextView"));
    m_inputTextView->setFont(QApplication::font());
    // Tab moves on to the buttons instead of typing a tab character.
    m_inputTextView->setTabChangesFocus(true);
    m_inputTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_inputTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_inputTextView->document()->setDocumentMargin(textDocumentMargin);
    const int lineHeight = QFontMetrics(m_inputTextView->font()).lineSpacing();
    // What is left of the minimum height after the border, the document margins, the slack and one
    // line. With a line of 17 pixels this is 40 - 10 - 1 - 17 = 12, so the padding is 6 above and
    // below. An odd rest is rounded down, which keeps one line within the minimum; a font too tall
    // for it gives a negative rest and a padding of 0.
    const int spare =
        minimumTextHeight - 2 * (textBorderWidth + textDocumentMargin) - lastLineSlack - lineHeight;
    m_inputTextView->setStyleSheet(textViewStyleSheet(std::max(0, spare / 2)));
    // The style sheet's border and padding count in the height from the start.
    m_inputTextView->ensurePolished();
    m_inputTextView->setFixedHeight(minimumTextHeight);
    m_inputTextView->installEventFilter(this);
    // textDidChange uses the placeholder label, so the text must not change between this
    // connection and the label's creation below.
    connect(m_inputTextView, &QPlainTextEdit::textChanged, this, &ChatComposerView::textDidChange);

    // A child of the text view rather than of the row, so it lies over the text area and moves
    // with it. placePlaceholder gives it its position.
    m_placeholderLabel = new QLabel(Localizable::tr("Type a message..."), m_inputTextView);
    m_placeholderLabel->setObjectName(QStringLiteral("placeholderLabel"));
    m_placeholderLabel->setFont(QApplication::font());
    QPalette secondary = m_placeholderLabel->palette();
    secondary.setColor(QPalette::WindowText, SystemColors::grey());
    m_placeholderLabel->setPalette(secondary);
    // Clicks go through to the text view underneath.
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* row = new QHBoxLayout(m_inputContainerView);
    row->setContentsMargins(sideMargin, rowMargin, sideMargin, rowMargin);
    row->setSpacing(rowSpacing);
    row->addWidget(m_attachImageButton, 0, Qt::AlignBottom);
    row->addWidget(m_inputTextView, 1);
    row->addWidget(m_sendButton, 0, Qt::AlignBottom);
    row->addWidget(m_stopButton, 0, Qt::AlignBottom);
}

// The composer keeps ownership of the widgets that this and the following getters return.
QWidget* ChatComposerView::inputContainerView() const {
    return m_inputContainerView;
}

QToolButton* ChatComposerView::attachImageButton() const {
    return m_attachImageButton;
}

QPlainTextEdit* ChatComposerView::inputTextView() const {
    return m_inputTextView;
}

QLabel* ChatComposerView::placeholderLabel() const {
    return m_placeholderLabel;
}

QToolButton* ChatComposerView::sendButton() const {
    return m_sendButton;
}

QToolButton* ChatComposerView::stopButton() const {
    return m_stopButton;
}

QWidget* ChatComposerView::imagePreviewContainer() const {
    return m_imagePreviewContainer;
}

QScrollArea* ChatComposerView::imagePreviewScrollView() const {
    return m_imagePreviewScrollView;
}

QWidget* ChatComposerView::imagePreviewStackView() const {
    return m_imagePreviewStackView;
}

QString ChatComposerView::text() const {
    return m_inputTextView->toPlainText();
}

void ChatComposerView::clearText() {
    m_inputTextView->clear();
}

// Replaces the whole text and drops the undo history. textChanged fires here as well, so the chat
// screen also receives textViewDidChange for its own calls.
void ChatComposerView::setText(const QString& text) {
    m_inputTextView->setPlainText(text);
}

void ChatComposerView::setSendEnabled(bool enabled) {
    m_sendAllowed = enabled;
    updateSendButton();
}

// Has to run after a change to any of its three inputs: m_sendAllowed, the text and m_thumbnails.
// A text of two spaces and a line break leaves the button off, but the same text with one picture
// turns it on.
void ChatComposerView::updateSendButton() {
    const QString typed = m_inputTextView->toPlainText();
    const bool hasText = std::any_of(typed.begin(), typed.end(),
                                     [](QChar character) { return !character.isSpace(); });
    m_sendButton->setEnabled(m_sendAllowed && (hasText || !m_thumbnails.isEmpty()));
}

// Changes visibility alone. Enter looks at whether the send button is enabled, not whether it is
// shown, so holding back sending is up to setSendEnabled.
void ChatComposerView::setStopShown(bool shown) {
    m_sendButton->setVisible(!shown);
    m_stopButton->setVisible(shown);
}

// Rebuilds all thumbnails instead of patching the row, so the position each remove button reports
// matches the new list. After the middle one of three pictures is gone, the remaining buttons
// report 0 and 1.
void ChatComposerView::setPreviewImages(const std::vector<QImage>& pictures) {
    // The old thumbnails go later: this may run inside a remove button's own
    // click.
    for (QWidget* thumbnail : std::as_const(m_thumbnails)) {
        m_thumbnailRow->removeWidget(thumbnail);
        thumbnail->hide();
        thumbnail->deleteLater();
    }
    m_thumbnails.clear();
    m_removeButtons.clear();
    for (std::size_t position = 0; position < pictures.size(); ++position) {
        QWidget* thumbnail = makeThumbnail(pictures[position], int(position));
        // The old thumbnails have left the row by now, so index 0 is its start and each new one
        // lands just before the stretch.
        m_thumbnailRow->insertWidget(int(position), thumbnail, 0, Qt::AlignVCenter);
        m_thumbnails.append(thumbnail);
    }

    // Reads m_thumbnails, so it must wait until the list is filled again.
    updateSendButton();

    const bool shown = !pictures.empty();
    // The strip must be visible to be seen growing. When it empties it stays visible while it
    // shrinks, and previewHeightReached hides it at the end.
    if (shown)
        m_imagePreviewContainer->show();
    changeFixedHeight(m_imagePreviewContainer, m_previewHeightAnimation,
                      shown ? previewStripHeight : 0, previewHeightDuration, isVisible());
    // After an immediate change no finished signal will come, so the final step is taken here.
    // While the animation runs, this would be too early.
    if (m_previewHeightAnimation->state() != QAbstractAnimation::Running)
        previewHeightReached();
}

// The next setPreviewImages call schedules these buttons for deletion, so fetch the list again
// after it rather than keeping the pointers.
QList<QToolButton*> ChatComposerView::removeButtons() const {
    return m_removeButtons;
}

// Also appends the remove button to m_removeButtons, so calls must follow picture order. Pressing
// the button only reports the position; the thumbnail stays until the chat screen passes in a new
// list.
QWidget* ChatComposerView::makeThumbnail(const QImage& picture, int position) {
    auto* thumbnail = new QWidget(m_imagePreviewStackView);
    thumbnail->setFixedSize(thumbnailSide, thumbnailSide);
    auto* view = new PictureView(picture, PictureView::ContentMode::AspectFill,
                                 thumbnailCornerRadius, thumbnail);
    view->setGeometry(thumbnail->rect());

    // Created after the picture view, so it is stacked above it and receives the clicks in its
    // corner.
    auto* remove = new QToolButton(thumbnail);
    remove->setIcon(
        Symbols::icon(QStringLiteral("xmark.circle.fill"), Qt::white, removeSymbolSize));
    remove->setIconSize(QSize(removeSymbolSize, removeSymbolSize));
    remove->setFixedSize(removeButtonSide, removeButtonSide);
    // Top right corner: x is 60 - 22 - 3 = 35 and y is 3.
    remove->move(thumbnailSide - removeButtonSide - removeButtonInset, removeButtonInset);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setFocusPolicy(Qt::TabFocus);
    remove->setToolTip(Localizable::tr("Remove picture"));
    remove->setAccessibleName(remove->toolTip());
    connect(remove, &QToolButton::clicked, this,
            [this, position] { emit removeImageTapped(position); });
    m_removeButtons.append(remove);
    return thumbnail;
}

// Runs after growing too, hence the test: the container is hidden only once it has shrunk to 0.
void ChatComposerView::previewHeightReached() {
    if (m_imagePreviewContainer->maximumHeight() == 0)
        m_imagePreviewContainer->hide();
}

// Adds up the blocks because this kind of layout gives the document's height in lines, not pixels.
// With 17-pixel lines and a padding of 6, three lines need 4 + 1 + 51 + 4 = 60, plus 14 for the
// frame, so 74. An empty document still has one block and therefore gets the height of one line.
int ChatComposerView::fittingTextHeight() const {
    const QTextDocument* document = m_inputTextView->document();
    const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    // Blocks are laid out on demand at the text view's width; the last
    // block's rectangle already includes the bottom margin.
    qreal content = document->documentMargin() + lastLineSlack;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        content += layout->blockBoundingRect(block).height();
    // These margins hold the style sheet's border and padding, 1 + 6 on either side in the example
    // above.
    const QMargins frame = m_inputTextView->contentsMargins();
    return int(std::ceil(content)) + frame.top() + frame.bottom();
}

// The signal comes last, so a listener finds the button and the placeholder already up to date.
// The height may still be on its way, as it is animated while the composer is visible.
void ChatComposerView::textDidChange() {
    m_placeholderLabel->setVisible(m_inputTextView->document()->isEmpty());
    updateSendButton();
    updateTextHeight(isVisible());
    emit textViewDidChange();
}

void ChatComposerView::updateTextHeight(bool animated) {
    const int fitting = fittingTextHeight();
    // Internal scrolling, and its bar, only once the text outgrows the maximum.
    m_inputTextView->setVerticalScrollBarPolicy(
        fitting > maximumTextHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // With 17-pixel lines, five lines need 108 and fit; six need 125, so the view stays at 120 and
    // scrolls.
    const int target = std::clamp(fitting, int(minimumTextHeight), int(maximumTextHeight));
    // During an animation the current height is just a step on the way, so the end value is
    // compared instead. Each step also resizes the text view, and the event filter answers with
    // updateTextHeight(false); without this check that call would cut the animation short and jump
    // to the target.
    const bool unchanged = m_textHeightAnimation->state() == QAbstractAnimation::Running
                               ? m_textHeightAnimation->endValue().toInt() == target
                               : m_inputTextView->maximumHeight() == target;
    if (!unchanged)
        changeFixedHeight(m_inputTextView, m_textHeightAnimation, target, textHeightDuration,
                          animated);
}

// A fresh cursor stands at the start of the document, so the result does not depend on the user's
// caret. Its rectangle is in viewport coordinates and is mapped to the text view, the label's
// parent.
void ChatComposerView::placePlaceholder() {
    // Where the first character of a text would be.
    const QRect caret = m_inputTextView->cursorRect(QTextCursor(m_inputTextView->document()));
    const QPoint origin = m_inputTextView->viewport()->mapTo(m_inputTextView, caret.topLeft());
    const int available = m_inputTextView->viewport()->width() - caret.left();
    m_placeholderLabel->setGeometry(
        QRect(origin, QSize(std::max(0, available), m_placeholderLabel->sizeHint().height())));
}

// Returns true when the key is used up and must not reach the text view.
bool ChatComposerView::handleKeyPress(QKeyEvent* event) {
    // Stop goes before cancelling an edit: with both shown, the first Escape stops the answer, and
    // a later one cancels once the stop button is hidden. isVisibleTo asks whether the button
    // itself is hidden, whatever the state of the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_stopButton->isVisibleTo(this)) {
        emit stopButtonTapped();
        return true;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_editingBar->isVisibleTo(this)) {
        emit cancelEditingTapped();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter on the number pad carries the keypad modifier; without removing it, that key would
    // fail the tests below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier) {
        // Replaces any selection and fires textChanged, so the height follows as it does for
        // typing.
        m_inputTextView->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    // Combinations such as Ctrl+Enter are left to the text view.
    if (modifiers != Qt::NoModifier)
        return false;
    // Enter sends only what the send button would; while sending is off it
    // does nothing rather than adding a line.
    if (m_sendButton->isEnabled())
        emit sendButtonTapped();
    return true;
}

bool ChatComposerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_inputTextView) {
        if (event->type() == QEvent::KeyPress)
            return handleKeyPress(static_cast<QKeyEvent*>(event));
        // These events are not swallowed: they fall through to the end, so the text view still
        // handles them. The queued call then measures the new wrapping, and it is dropped if the
        // composer is destroyed first.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            // The text view rewraps its text in its own handling of the
            // event, which comes after this filter.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    updateTextHeight(false);
                    placePlaceholder();
                },
                Qt::QueuedConnection);
        }
    } else if (watched == m_imagePreviewScrollView->viewport() && event->type() == QEvent::Wheel) {
        // Returning true keeps the scroll area from handling the same turn a second time.
        QCoreApplication::sendEvent(m_imagePreviewScrollView->horizontalScrollBar(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ChatComposerView::setMaximumContentWidth(int width) {
    m_maximumContentWidth = width;
    updateSideMargins();
}

void ChatComposerView::resizeEvent(QResizeEvent* event) {
    updateSideMargins();
    QWidget::resizeEvent(event);
}

void ChatComposerView::updateSideMargins() {
    // A width of 1000 with a maximum of 700 gives 150 on each side. A narrower composer gives a
    // negative value, which becomes 0, as does the default maximum.
    const int side = std::max(0, (width() - m_maximumContentWidth) / 2);
    layout()->setContentsMargins(side, 0, side, 0);
}

void ChatComposerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // A hairline that sets the composer off from the messages above.
    QColor separator = palette().color(QPalette::WindowText);
    separator.setAlphaF(0.12f);
    // Drawn after the background, since the nearly transparent colour has to blend with it.
    painter.fillRect(QRect(0, 0, width(), 1), separator);
}
