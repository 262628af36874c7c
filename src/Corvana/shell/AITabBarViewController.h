#pragma once

// AITabBarViewController: the root of the main window's navigation stack. Four
// tabs (Chats, Prompts, Images, Favorites, in tag order; Prompts is shown
// first), and in the navigation bar the help menu, the model button with its
// menu, the settings button and the Siri button. It is also the one place that connects
// screens: the tabs and the chat screens ask for other screens by signal, and
// the container opens them on its navigation stack.

#include "platform/ui/ViewController.h"
#include "shared/AIModel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class ChatStore;
class ChatSearch;
class ProgrammaticChatViewController;
class ProgrammaticSettingsViewController;
class SearchViewController;
struct PromptEntry;
class QMenu;
class QTabBar;
class QWidget;

enum class AITabSelections { ChatList = 0, StartersList = 1, ImageFlow = 2, Favorites = 3 };

class AITabBarViewController : public ViewController {
    Q_OBJECT

public:
    explicit AITabBarViewController(ChatStore& store, QWidget* parent = nullptr);

    // Created when the container loads.
    QTabBar* tabBar() const { return m_tabBar; }
    QWidget* containerView() const { return m_containerView; }
    const QList<ViewController*>& viewControllers() const { return m_viewControllers; }
    int selectedIndex() const { return m_selectedIndex; }
    AITabSelections selectedTab() const { return m_selectedTab; }

    // Tab switching by tag: does nothing for the tab shown or a tag outside 0…3.
    // While the chat list is shown beside the container, its tag asks for it.
    void didSelectItem(int tag);
    // On a wide window the shell shows the chat list beside the container:
    // its tab leaves the bar (the Prompts tab takes its place when it was shown).
    void setChatListBeside(bool beside);
    bool chatListBeside() const { return m_chatListBeside; }
    // The model button shows the current model's short title followed by " ▼".
    void updateModelButtonTitle();
    QString modelButtonTitle() const;

    // The help menu's "What can you do?": a new chat on the default model
    // that asks that question at once.
    void startHelpChat();
    void settingsButtonPressed();
    // The Siri button: pushes the Siri screen, animated.
    void startSiriViewController();

    // The one way a chat is started (the chat list's button, Ctrl+N, the
    // prompts, the fill-in screen, the help menu): a new chat on the default
    // model (the model button follows), appended to the store and opened; it
    // is saved with its first exchange. With a starter text, that is sent at
    // once. Null, and no chat added, when the container is not in a
    // navigation stack.
    ProgrammaticChatViewController* startNewChat(const QString& starterText = {});

    // Pushes the chat screen for the chat with that id onto this container's
    // navigation stack; with a starter text it is sent as soon as the screen
    // has loaded. Null for an unknown chat.
    ProgrammaticChatViewController* openChat(std::int64_t chatId, const QString& starterText = {});

    // Pushes the fill-in screen of a prompt entry with a blank.
    void openFillIn(const PromptEntry& entry);

    // Pushes the search over every chat with its field focused; when it is
    // already the top screen, focuses its field. Null outside a navigation stack.
    SearchViewController* openSearch();
    // Opens a search result's chat and, for a message, reveals it there.
    void openSearchResult(std::int64_t chatId, std::optional<std::int64_t> messageId);

signals:
    // The chat list's tab was chosen while the list is beside the container.
    void chatListBesideRequested();
    // The container has appeared (reported from the event loop, after the
    // transition that showed it).
    void appeared();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The selected child follows the container through its appearance
    // transitions, and its view follows the container view's size.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void buildViews();
    void setUpTabBar();
    void createChildren();
    void addShortcuts();
    void showChild(int tag);
    ViewController* shownChild() const;
    void focusShownList();
    void updateTabIcons();
    void fitTabBar();
    void modelChosen(AIModel model);
    void presentPasscode(ProgrammaticSettingsViewController* settings, bool lockEnabled);

    ChatStore& m_store;
    // The search index, built on the first search and kept for the next ones.
    ChatSearch* m_chatSearch = nullptr;
    QPointer<QMenu> m_helpMenu;
    QPointer<QMenu> m_modelMenu;
    int m_fullTabBarWidth = 0; // with symbols
    bool m_titlesOnly = false;
    bool m_chatListBeside = false;
    QTabBar* m_tabBar = nullptr;
    QWidget* m_containerView = nullptr;
    QList<ViewController*> m_viewControllers;
    int m_selectedIndex = 0;
    AITabSelections m_selectedTab = AITabSelections::ChatList;
};
