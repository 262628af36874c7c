#include "tools/screenshots/ChatWindow.h"

#include "platform/ui/ViewController.h"

#include <QVBoxLayout>

namespace {

// The bubbles as the chat screen holds them.
std::vector<DisplayMessage> displayMessages(const QList<ChatBubble>& bubbles) {
    std::vector<DisplayMessage> messages;
    for (qsizetype row = 0; row < bubbles.size(); ++row) {
        const ChatBubble& bubble = bubbles.at(row);
        const bool user = bubble.role == ChatBubble::Role::User;
        messages.push_back(
            {QStringLiteral("message-%1").arg(row),
             user ? DisplayMessage::MessageRole::user : DisplayMessage::MessageRole::assistant,
             bubble.text, bubble.isStreaming, 0, user ? bubble.pictures : QList<QByteArray>(),
             user ? QList<QByteArray>() : bubble.pictures});
    }
    return messages;
}

} // namespace

ChatWindow::ChatWindow(QList<ChatBubble> bubbles, QSize size)
    : m_bubbles(std::move(bubbles))
    , m_messages(displayMessages(m_bubbles))
    , m_screen(new ViewController)
    , m_list(new ChatMessagesView(
          m_messages, nullptr, [this](int row) { return m_bubbles.at(row).isFavorite; },
          m_screen)) {
    m_screen->setTitle(QStringLiteral("Corvana"));
    auto* layout = new QVBoxLayout(m_screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    m_window = std::make_unique<NavigationController>(m_screen);
    m_window->resize(size);
    m_window->show();
    m_list->reloadMessages(false);
}

void ChatWindow::fitHeightToContent() {
    const int chrome = m_window->height() - m_list->viewport()->height();
    m_window->resize(m_window->width(), chrome + m_list->contentHeight());
}
