/*
 * Turns the chat screen's message array into list rows and keeps the newest row in view until the
 * user scrolls away. The array is read by reference, so its owner changes it first and then calls
 * an update method, which either hands the list new identifiers or refills the last cell in place.
 * Cells are filled on demand by row number, which is also the index into the array. The flag
 * m_followsEnd ties together scrolling by the user, the jump button and the automatic scrolling
 * while an answer grows.
 */
#include "chat/ChatMessagesView.h"

#include "chat/AssistantMessageCell.h"
#include "chat/UserMessageCell.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/Symbols.h"
#include "storage/TextScale.h"

#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

ChatMessagesView::ChatMessagesView(const std::vector<DisplayMessage>& messages,
                                   QObject* cellDelegate, AnswerStateProvider answerState,
                                   QWidget* parent)
    : CollectionView(parent)
    , m_messages(messages)
    , m_cellDelegate(cellDelegate)
    , m_answerState(std::move(answerState))
    , m_jumpToLatestButton(new QToolButton(this)) {
    setObjectName(QStringLiteral("collectionView"));
    registerCell<UserMessageCell>(UserMessageCell::cellIdentifier);
    registerCell<AssistantMessageCell>(AssistantMessageCell::cellIdentifier);
    setEstimatedRowHeight(estimatedMessageHeight);
    setSpacing(messageSpacing);
    setContentInsets(
        QMargins(minimumSideInset, minimumSideInset, minimumSideInset, minimumSideInset));
    // The identifier is ignored: a row number is an index into m_messages, so the array must
    // already hold every row that is applied to the list.
    setCellProvider(
        [this](CollectionView&, int row, const ItemIdentifier&) { return cellForMessage(row); });

    m_jumpToLatestButton->setObjectName(QStringLiteral("jumpToLatestButton"));
    m_jumpToLatestButton->setIcon(
        Symbols::icon(QStringLiteral("arrow.down"), SystemColors::blue(), jumpButtonSymbolSize));
    m_jumpToLatestButton->setIconSize(QSize(jumpButtonSymbolSize, jumpButtonSymbolSize));
    m_jumpToLatestButton->setFixedSize(jumpButtonSide, jumpButtonSide);
    m_jumpToLatestButton->setCursor(Qt::PointingHandCursor);
    m_jumpToLatestButton->setFocusPolicy(Qt::NoFocus);
    m_jumpToLatestButton->setToolTip(Localizable::tr("Jump to latest"));
    m_jumpToLatestButton->setAccessibleName(m_jumpToLatestButton->toolTip());
    // A radius of half the side turns the square button into a circle: 36 / 2 gives 18px.
    m_jumpToLatestButton->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid rgba(128, 128, 128, 0.35);"
                       " border-radius: %1px; background: palette(base); }"
                       "QToolButton:hover { background: palette(alternate-base); }")
            .arg(jumpButtonSide / 2));
    m_jumpToLatestButton->hide();
    connect(m_jumpToLatestButton, &QToolButton::clicked, this, [this] { scrollToEnd(true); });

    // Where a scroll by the user lands decides whether the list goes on
    // following its end; it is known once the scroll has begun. Until then
    // an answer arriving must not take the list back to the end.
    connect(this, &CollectionView::scrolledByUser, this, [this] {
        m_followsEnd = false;
        // The zero timer fires from the event loop, after the code that sent the signal has
        // returned. With this as its context it is dropped when the view is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_followsEnd = isScrolledToEnd();
            placeJumpToLatestButton();
        });
    });
    connect(this, &CollectionView::laidOut, this, &ChatMessagesView::placeJumpToLatestButton);
    followTextScale();
}

// The flag is set before the button is placed, so the button hides at once even while an animated
// scroll is still under way.
void ChatMessagesView::scrollToEnd(bool animated) {
    m_followsEnd = true;
    scrollToLastItem(animated);
    placeJumpToLatestButton();
}

void ChatMessagesView::followEnd(bool animated) {
    if (m_followsEnd)
        scrollToLastItem(animated);
}

void ChatMessagesView::placeJumpToLatestButton() {
    // The flag alone would not do: it is false between a scroll by the user and its delayed check,
    // and the button would flash up at the end of the list.
    const bool away = !m_followsEnd && rowCount() > 0 && !isScrolledToEnd();
    const QRect area = viewport()->geometry();
    // The button is a child of the view, not of the viewport, so it is placed by the viewport's
    // geometry. A viewport of 800 x 600 at 0,0 has its centre at x 399 and its bottom at 599,
    // which puts the button at 381,551.
    m_jumpToLatestButton->move(area.center().x() - jumpButtonSide / 2,
                               area.bottom() - jumpButtonSide - jumpButtonMargin);
    m_jumpToLatestButton->setVisible(away);
    m_jumpToLatestButton->raise();
}

// The messages are drawn at the chats' text size, and follow its changes.
void ChatMessagesView::followTextScale() {
    // The unscaled font is captured once. Scaling font() again at each change would multiply one
    // factor by the next.
    const QFont normal = font();
    const auto apply = [this, normal] {
        setFont(TextScale::shared().scaled(normal));
    };
    apply();
    connect(&TextScale::shared(), &TextScale::changed, this, apply);
}

CollectionView::ItemIdentifier ChatMessagesView::itemIdentifier(const DisplayMessage& message) {
    // The id "user_7" at version 2 gives "user_7#2", so raising the version is what makes the list
    // see a changed row.
    return message.id + u'#' + QString::number(message.version);
}

void ChatMessagesView::reloadMessages(bool animated) {
    QList<ItemIdentifier> identifiers;
    identifiers.reserve(static_cast<qsizetype>(m_messages.size()));
    for (const DisplayMessage& message : m_messages)
        identifiers.append(itemIdentifier(message));
    apply(std::move(identifiers), animated);
}

void ChatMessagesView::applyMessageChanges(bool animated) {
    QList<ItemIdentifier> identifiers = items();
    const auto count = static_cast<qsizetype>(m_messages.size());
    // The last row shown before may have changed in place; the rows above it have not.
    const qsizetype kept = std::max<qsizetype>(0, std::min(identifiers.size(), count) - 1);
    identifiers.resize(kept);
    for (qsizetype row = kept; row < count; ++row)
        identifiers.append(itemIdentifier(m_messages[static_cast<std::size_t>(row)]));
    apply(std::move(identifiers), animated);
}

// The last row is taken to show the last message, so a new bubble must have gone through
// applyMessageChanges() before this is called.
void ChatMessagesView::refreshLastMessage(bool animatedScroll) {
    if (m_messages.empty())
        return;
    if (AssistantMessageCell* cell = visibleLastAnswerCell()) {
        // Only the text and the pictures change while an answer arrives; the
        // star and the question are shown once the answer is finished.
        const DisplayMessage& last = m_messages.back();
        cell->configure(last.text, last.isStreaming, QString(), false, last.generatedImages,
                        m_answerState(rowCount() - 1).isThinking);
        // The list keeps the identifier of the older version here, so it has to be told that the
        // height may have changed. The next applyMessageChanges() renews that identifier, since it
        // rebuilds the last row shown.
        invalidateLayout();
    } else {
        applyMessageChanges(false);
    }
    followEnd(animatedScroll);
}

AssistantMessageCell* ChatMessagesView::visibleLastAnswerCell() const {
    const int last = rowCount() - 1;
    const QList<int> rows = visibleRows();
    if (last < 0 || rows.isEmpty() || rows.last() != last)
        return nullptr;
    // The cast gives null when the last row is a question, and refreshLastMessage() then applies
    // the change through the identifiers.
    return qobject_cast<AssistantMessageCell*>(cellForRow(last));
}

void ChatMessagesView::resizeEvent(QResizeEvent* event) {
    // The insets are set first, so that the base class handles the resize with the new column
    // width. The button comes last, when the viewport has its new geometry.
    updateSideInsets();
    CollectionView::resizeEvent(event);
    placeJumpToLatestButton();
}

CollectionViewCell* ChatMessagesView::cellForMessage(int row) {
    const DisplayMessage& message = m_messages.at(static_cast<std::size_t>(row));
    MessageCell* cell = nullptr;
    if (message.role == DisplayMessage::MessageRole::user) {
        auto* userCell =
            static_cast<UserMessageCell*>(dequeueReusableCell(UserMessageCell::cellIdentifier));
        userCell->configure(message.text, message.images, message.isUnanswered);
        cell = userCell;
    } else {
        auto* answerCell = static_cast<AssistantMessageCell*>(
            dequeueReusableCell(AssistantMessageCell::cellIdentifier));
        const AnswerState state = m_answerState(row);
        answerCell->configure(message.text, message.isStreaming, requestTextAbove(row),
                              state.isFavorite, message.generatedImages, state.isThinking);
        // Cells are reused, so each property is set every time; one left out would keep the state
        // of the row shown before.
        answerCell->setRegenerateShown(state.canRegenerate);
        answerCell->setSpeaking(state.isSpeaking);
        cell = answerCell;
    }
    cell->setDelegate(m_cellDelegate);
    cell->setIndexPath(row);
    return cell;
}

QString ChatMessagesView::requestTextAbove(int row) const {
    if (row < 1)
        return QString();
    const DisplayMessage& above = m_messages.at(static_cast<std::size_t>(row - 1));
    return above.role == DisplayMessage::MessageRole::user ? above.text : QString();
}

void ChatMessagesView::updateSideInsets() {
    // A width of 1200 gives (1200 - 820) / 2 = 190 on each side; up to 853 pixels the minimum of
    // 16 holds.
    const int side = std::max(minimumSideInset, (width() - maximumColumnWidth) / 2);
    const QMargins insets = contentInsets();
    if (insets.left() != side || insets.right() != side)
        setContentInsets(QMargins(side, insets.top(), side, insets.bottom()));
}
