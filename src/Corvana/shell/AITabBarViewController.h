#pragma once

// AITabBarViewController: the root of the main window's navigation stack. Four
// tabs (Chats, Prompts, Images, Favorites, in tag order; Prompts is shown
// first), and in the navigation bar the help menu, the model button with its
// menu and the settings button. It is also the one place that opens a chat
// screen: every screen that opens or creates a chat asks it to push one.

#include "ViewController.h"

#include <QList>
#include <QString>

#include <cstddef>

class ChatStore;
class ProgrammaticChatViewController;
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
    void didSelectItem(int tag);
    // The model button shows the current model's short title followed by " ▼".
    void updateModelButtonTitle();
    QString modelButtonTitle() const;

    // The help menu's "What can you do?": a new chat on the default model
    // that asks that question at once.
    void startHelpChat();
    void settingsButtonPressed();

    // Pushes the chat screen for that chat index onto this container's
    // navigation stack; with a starter text it is sent as soon as the screen
    // has loaded.
    ProgrammaticChatViewController* openChat(std::size_t chatIndex,
                                             const QString& starterText = {});

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // (private members are the implementer's)
    ChatStore& m_store;
    QTabBar* m_tabBar = nullptr;
    QWidget* m_containerView = nullptr;
    QList<ViewController*> m_viewControllers;
    int m_selectedIndex = 0;
    AITabSelections m_selectedTab = AITabSelections::ChatList;
};
