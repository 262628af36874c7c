/*
 * Puts one message list, edge to edge, into the root screen of a navigation window, shows the
 * window at the given size and then loads the rows.
 */
#include "tools/screenshots/ChatWindow.h"

#include "platform/ui/ViewController.h"

#include <QVBoxLayout>

ChatWindow::ChatWindow(std::vector<DisplayMessage> messages, QSize size, QSet<int> starredRows,
                       bool thinking)
    : m_messages(std::move(messages))
    , m_starredRows(std::move(starredRows))
    , m_thinking(thinking)
    , m_screen(new ViewController)
    , m_list(new ChatMessagesView(
          m_messages, nullptr,
          [this](int row) {
              // Reads the members through this, so the ChatWindow must stay at one address while
              // its list lives.
              return ChatMessagesView::AnswerState{m_starredRows.contains(row), m_thinking};
          },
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
    // Everything outside the viewport: an 800 high window with a 740 high viewport gives 60, so
    // content of 1000 makes the window 1060.
    const int chrome = m_window->height() - m_list->viewport()->height();
    m_window->resize(m_window->width(), chrome + m_list->contentHeight());
}
