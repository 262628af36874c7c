#include "ChatWindow.h"

#include "ViewController.h"
#include "chat/AssistantMessageCell.h"
#include "chat/UserMessageCell.h"

#include <QVBoxLayout>

ChatWindow::ChatWindow(QList<ChatBubble> bubbles, QSize size)
    : m_bubbles(std::move(bubbles))
    , m_screen(new ViewController)
    , m_list(new CollectionView(m_screen)) {
    m_screen->setTitle(QStringLiteral("Corvana"));
    auto* layout = new QVBoxLayout(m_screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    m_list->setContentInsets(QMargins(16, 16, 16, 16));
    m_list->setSpacing(8);
    m_list->registerCell<UserMessageCell>(UserMessageCell::cellIdentifier);
    m_list->registerCell<AssistantMessageCell>(AssistantMessageCell::cellIdentifier);
    m_list->setCellProvider(
        [this](CollectionView& list, int row, const QString&) { return provideCell(list, row); });

    m_window = std::make_unique<NavigationController>(m_screen);
    m_window->resize(size);
    m_window->show();

    QList<CollectionView::ItemIdentifier> items;
    for (qsizetype row = 0; row < m_bubbles.size(); ++row)
        items.append(QStringLiteral("message-%1").arg(row));
    m_list->apply(items, false);
}

CollectionViewCell* ChatWindow::provideCell(CollectionView& list, int row) const {
    const ChatBubble& bubble = m_bubbles.at(row);
    if (bubble.role == ChatBubble::Role::User) {
        auto* cell = static_cast<UserMessageCell*>(
            list.dequeueReusableCell(UserMessageCell::cellIdentifier));
        cell->configure(bubble.text, bubble.pictures);
        cell->setIndexPath(row);
        return cell;
    }
    const bool afterUser = row > 0 && m_bubbles.at(row - 1).role == ChatBubble::Role::User;
    auto* cell = static_cast<AssistantMessageCell*>(
        list.dequeueReusableCell(AssistantMessageCell::cellIdentifier));
    cell->configure(bubble.text, bubble.isStreaming,
                    afterUser ? m_bubbles.at(row - 1).text : QString(), bubble.isFavorite,
                    bubble.pictures);
    cell->setIndexPath(row);
    return cell;
}

void ChatWindow::fitHeightToContent() {
    const int chrome = m_window->height() - m_list->viewport()->height();
    m_window->resize(m_window->width(), chrome + m_list->contentHeight());
}
