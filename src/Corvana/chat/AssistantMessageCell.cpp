/*
 * Shows one answer as a bubble and passes its button presses to the delegate, if there is one.
 * configure() stores the answer's state, then shows either a waiting indicator or the text, and
 * reports the changed content last. Which child widgets are hidden is the state that links this to
 * layout: bubbleItems() measures just those not hidden, and bubbleItemsPlaced() then positions the
 * pictures inside their strip. Both take their sizes from pictureSize(), so they agree. Taps on
 * pictures and links are handled here without the delegate.
 */
#include "chat/AssistantMessageCell.h"
#include "platform/SystemColors.h"

#include "chat/ActionButton.h"
#include "chat/AnswerView.h"
#include "chat/BubbleView.h"
#include "chat/ChatMessageCellDelegate.h"
#include "chat/ExternalLink.h"
#include "chat/ImagePreviewViewController.h"
#include "chat/PictureView.h"
#include "chat/ThinkingIndicator.h"
#include "chat/TypingIndicator.h"
#include "platform/Localizable.h"
#include "platform/ui/Symbols.h"

#include <QEvent>
#include <QMenu>

#include <algorithm>

const QColor AssistantMessageCell::starTint = SystemColors::yellow();
const QColor AssistantMessageCell::lightBubbleColor(0xF2, 0xF2, 0xF7);
const QColor AssistantMessageCell::darkBubbleColor(0x2C, 0x2C, 0x2E);

// Members are initialised in the order the class declares them, so m_moreButton has to stay
// declared before m_moreMenu, which takes it as its parent. The star and speak buttons start with
// empty tool tips because updateFavoriteButton() and updateSpeakButton() fill them in below,
// according to the state.
AssistantMessageCell::AssistantMessageCell(QWidget* parent)
    : MessageCell(Edge::Leading, parent)
    , m_generatedImagesStackView(new QWidget(bubbleView()))
    , m_messageLabel(new AnswerView(bubbleView()))
    , m_typingIndicator(new TypingIndicator(bubbleView()))
    , m_thinkingIndicator(new ThinkingIndicator(bubbleView()))
    , m_favoriteButton(addActionButton(QStringLiteral("star"), QString(), starTint))
    , m_copyButton(addActionButton(QStringLiteral("doc.on.doc"), Localizable::tr("Copy")))
    , m_speakButton(addActionButton(QStringLiteral("speaker.wave.2"), QString()))
    , m_zoomButton(addActionButton(QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                   Localizable::tr("Zoom")))
    , m_shareButton(
          addActionButton(QStringLiteral("square.and.arrow.up"), Localizable::tr("Share")))
    , m_regenerateButton(
          addActionButton(QStringLiteral("arrow.clockwise"), Localizable::tr("Regenerate")))
    , m_moreButton(addActionButton(QStringLiteral("ellipsis.circle"), Localizable::tr("More")))
    , m_moreMenu(new QMenu(m_moreButton)) {
    m_generatedImagesStackView->setObjectName(QStringLiteral("generatedImagesStackView"));
    m_generatedImagesStackView->hide();
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_typingIndicator->hide();
    m_thinkingIndicator->hide();
    updateBubbleColor();
    updateFavoriteButton();
    updateSpeakButton();

    m_moreMenu->addAction(Symbols::icon(QStringLiteral("text.magnifyingglass")),
                          Localizable::tr("Give me more details"), this,
                          &AssistantMessageCell::moreDetailsTapped);
    m_moreMenu->addAction(Symbols::icon(QStringLiteral("questionmark.circle")),
                          Localizable::tr("Possible questions"), this,
                          &AssistantMessageCell::possibleQuestionsTapped);

    connect(m_favoriteButton, &ActionButton::clicked, this, &AssistantMessageCell::favoriteTapped);
    connect(m_copyButton, &ActionButton::clicked, this, &AssistantMessageCell::copyTapped);
    connect(m_speakButton, &ActionButton::clicked, this, &AssistantMessageCell::speakTapped);
    connect(m_zoomButton, &ActionButton::clicked, this, &AssistantMessageCell::zoomTapped);
    connect(m_shareButton, &ActionButton::clicked, this, &AssistantMessageCell::shareTapped);
    m_regenerateButton->hide();
    connect(m_regenerateButton, &ActionButton::clicked, this, [this] {
        if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
            receiver->regenerateAnswer(indexPath());
    });
    connect(m_moreButton, &ActionButton::clicked, this, [this] {
        // The point (0, height) is the button's lower left corner, so the menu opens just beneath
        // it. popup() returns at once instead of waiting for a choice.
        m_moreMenu->popup(m_moreButton->mapToGlobal(QPoint(0, m_moreButton->height())));
    });
    connect(m_messageLabel, &AnswerView::linkActivated, this, &AssistantMessageCell::linkTapped);
}

void AssistantMessageCell::configure(const QString& text, bool isStreaming,
                                     const QString& requestText, bool isFavorite,
                                     const QList<QByteArray>& pictures, bool isThinking) {
    // The state is stored first because the helpers called below take no arguments and read these
    // members.
    m_responseText = text;
    m_isStreaming = isStreaming;
    m_isThinking = isThinking;
    m_requestText = requestText;
    m_isFavorite = isFavorite;
    updateFavoriteButton();
    // Streaming updates come many times a second: the pictures are decoded
    // again only when they changed.
    if (pictures != m_generatedImageDataArray) {
        // Stored before the rebuild, which reads the member; it is also what the next update is
        // compared with.
        m_generatedImageDataArray = pictures;
        rebuildPictureStrip();
    }
    // Only an answer that is both streaming and empty gets an indicator. A finished answer without
    // text, such as one made of pictures alone, takes the other branch, where showText() hides the
    // empty label.
    if (isStreaming && text.isEmpty()) {
        m_messageLabel->hide();
        showIndicatorWhileWaiting();
    } else {
        stopIndicators();
        showText();
    }
    setActionsVisible(!isStreaming);
    // Comes after the text, pictures and visibility are settled, since bubbleItems() depends on
    // all three.
    contentChanged();
}

void AssistantMessageCell::setRegenerateShown(bool shown) {
    m_regenerateButton->setVisible(shown);
}

void AssistantMessageCell::setSpeaking(bool speaking) {
    m_isSpeaking = speaking;
    updateSpeakButton();
}

void AssistantMessageCell::updateSpeakButton() {
    // The invalid QColor() brings back the default tint when reading stops; the overload without a
    // tint would leave the symbol blue.
    m_speakButton->setSymbolName(m_isSpeaking ? QStringLiteral("stop.circle.fill")
                                              : QStringLiteral("speaker.wave.2"),
                                 m_isSpeaking ? SystemColors::blue() : QColor());
    m_speakButton->setToolTip(m_isSpeaking ? Localizable::tr("Stop Reading")
                                           : Localizable::tr("Read Aloud"));
    // Read back from the tool tip, so it has to follow the call that sets it.
    m_speakButton->setAccessibleName(m_speakButton->toolTip());
}

void AssistantMessageCell::showIndicatorWhileWaiting() {
    const bool thinking = m_isThinking;
    // Exactly one of the two indicators is visible after this, so a change of m_isThinking between
    // updates swaps them.
    m_typingIndicator->setVisible(!thinking);
    m_thinkingIndicator->setVisible(thinking);
    // A running animation goes on: a reconfiguration (a picture arriving)
    // must not start it over.
    if (thinking) {
        m_typingIndicator->stopAnimating();
        if (!m_thinkingIndicator->isAnimating())
            m_thinkingIndicator->startAnimating();
    } else {
        m_thinkingIndicator->stopAnimating();
        if (!m_typingIndicator->isAnimating())
            m_typingIndicator->startAnimating();
    }
}

void AssistantMessageCell::stopIndicators() {
    m_typingIndicator->stopAnimating();
    m_thinkingIndicator->stopAnimating();
    m_typingIndicator->hide();
    m_thinkingIndicator->hide();
}

void AssistantMessageCell::showText() {
    m_messageLabel->setAnswer(m_responseText, m_isStreaming);
    // A hidden label is left out by bubbleItems(), so an empty text takes no room in the bubble.
    m_messageLabel->setVisible(!m_responseText.isEmpty());
}

void AssistantMessageCell::rebuildPictureStrip() {
    rebuildPictureViews(m_pictureViews, m_generatedImageDataArray,
                        PictureView::ContentMode::AspectFit, pictureCornerRadius,
                        m_generatedImagesStackView,
                        [this](const QImage& image) { generatedImageTapped(image); });
}

// Clears what the previous answer left on screen. The request text and the streaming and thinking
// flags keep their old values until the next configure() overwrites them.
void AssistantMessageCell::prepareForReuse() {
    stopIndicators();
    m_responseText.clear();
    m_messageLabel->clear();
    setActionsVisible(true);
    m_regenerateButton->hide();
    m_isFavorite = false;
    updateFavoriteButton();
    setSpeaking(false);
    // Emptied before the strip is rebuilt from it. A next answer with the very same pictures then
    // still differs from the stored list, so configure() builds its views anew.
    m_generatedImageDataArray.clear();
    rebuildPictureStrip();
    contentChanged();
}

// In a row 500 wide the limit is 400: a 1600x800 picture becomes 400x200, while a 600x1200 one
// would be 800 high, is cut to 300 and so narrows to 150. Small pictures are enlarged by the same
// rule, 40x20 also giving 400x200. An image of size 0x0 avoids both divisions by zero and yields
// 400x1.
QSize AssistantMessageCell::pictureSize(QSize imageSize, int cellWidth) {
    const int maximumWidth = std::max(1, cellWidth - pictureWidthInset);
    const qreal height =
        std::min<qreal>(maximumPictureHeight,
                        qreal(maximumWidth) * imageSize.height() / std::max(imageSize.width(), 1));
    const qreal width =
        imageSize.height() > 0
            ? std::min<qreal>(maximumWidth, height * imageSize.width() / imageSize.height())
            : maximumWidth;
    return {std::max(1, qRound(width)), std::max(1, qRound(height))};
}

QList<MessageCell::BubbleItem> AssistantMessageCell::bubbleItems(int cellWidth,
                                                                 int maximumContentWidth) const {
    QList<BubbleItem> items;
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false while
    // the cell is not on screen yet, and the bubble would then be measured as empty.
    if (!m_generatedImagesStackView->isHidden()) {
        // Starting one spacing below zero cancels the gap added before the first picture: heights
        // of 200 and 100 give -8 + 8 + 200 = 200, then 200 + 8 + 100 = 308.
        QSize strip(0, -pictureSpacing);
        for (const PictureView* view : m_pictureViews) {
            const QSize picture = pictureSize(view->image().size(), cellWidth);
            strip = {std::max(strip.width(), picture.width()),
                     strip.height() + pictureSpacing + picture.height()};
        }
        items.append({m_generatedImagesStackView, strip});
    }
    if (!m_messageLabel->isHidden()) {
        // Only a width is measured here, because the height of the answer depends on the width it
        // is finally given.
        items.append(
            {m_messageLabel, QSize(m_messageLabel->idealWidth(maximumContentWidth), 0), true});
    }
    for (QWidget* indicator :
         {static_cast<QWidget*>(m_typingIndicator), static_cast<QWidget*>(m_thinkingIndicator)}) {
        if (!indicator->isHidden())
            items.append({indicator, indicator->sizeHint()});
    }
    return items;
}

// Has to step through the pictures with the same sizes and spacing as bubbleItems(), or they would
// not fit the strip measured there. After a first picture 200 high, the second starts at 208.
void AssistantMessageCell::bubbleItemsPlaced(int cellWidth) {
    int y = 0;
    for (PictureView* view : std::as_const(m_pictureViews)) {
        const QSize picture = pictureSize(view->image().size(), cellWidth);
        view->setGeometry(0, y, picture.width(), picture.height());
        y += picture.height() + pictureSpacing;
    }
}

void AssistantMessageCell::changeEvent(QEvent* event) {
    // A switch between a light and a dark look recolours the bubble (the
    // answer restyles itself).
    if (event->type() == QEvent::PaletteChange)
        updateBubbleColor();
    MessageCell::changeEvent(event);
}

void AssistantMessageCell::updateBubbleColor() {
    // Lightness runs from 0 to 255, so the window colour counts as dark in the lower half: white
    // gives 255 and keeps the light bubble.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    bubbleView()->setColor(dark ? darkBubbleColor : lightBubbleColor);
}

void AssistantMessageCell::updateFavoriteButton() {
    // The overload without a tint keeps the star colour given in the constructor, for the filled
    // and the outlined star alike.
    m_favoriteButton->setSymbolName(m_isFavorite ? QStringLiteral("star.fill")
                                                 : QStringLiteral("star"));
    m_favoriteButton->setToolTip(m_isFavorite ? Localizable::tr("Remove from Favorites")
                                              : Localizable::tr("Add to Favorites"));
}

void AssistantMessageCell::favoriteTapped() {
    // Flipped before the delegate is told, so the star changes at once and the delegate receives
    // the new state. The next configure() replaces it with the value it is given.
    m_isFavorite = !m_isFavorite;
    updateFavoriteButton();
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->starAnswer(indexPath(), m_isFavorite);
}

void AssistantMessageCell::copyTapped() {
    // Hands over the text as configure() received it, not as the answer view renders it, together
    // with the undecoded picture data.
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->copyAnswer(m_responseText, m_generatedImageDataArray);
}

void AssistantMessageCell::speakTapped() {
    auto* receiver = delegateAs<ChatMessageCellDelegate>();
    if (!receiver)
        return;
    // Nothing is changed here: the button switches between reading and stopping only when
    // setSpeaking() is called.
    if (m_isSpeaking)
        receiver->stopReadingAloud();
    else
        receiver->readAloud(m_responseText, indexPath());
}

void AssistantMessageCell::zoomTapped() {
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->zoom(m_requestText, m_responseText);
}

void AssistantMessageCell::shareTapped() {
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->shareAnswer(m_responseText, m_generatedImageDataArray, this);
}

void AssistantMessageCell::moreDetailsTapped() {
    // This text becomes part of the message sent, unlike the translated menu label. It ends in a
    // space because followUp() appends the whole answer directly.
    followUp(QStringLiteral("Give me more details about this: "));
}

void AssistantMessageCell::possibleQuestionsTapped() {
    followUp(QStringLiteral("What questions I could ask about this: "));
}

void AssistantMessageCell::followUp(const QString& prefix) {
    if (auto* receiver = delegateAs<ChatMessageCellDelegate>())
        receiver->sendFollowUp(prefix + m_responseText);
}

void AssistantMessageCell::generatedImageTapped(const QImage& image) {
    ImagePreviewViewController::open(this, image);
}

void AssistantMessageCell::linkTapped(const QUrl& url) {
    ExternalLink::open(url);
}
