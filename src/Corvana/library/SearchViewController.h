#pragma once

// SearchViewController: searches every chat. A search field at the top
// ("Search all chats") and below it the results, one row each: the chat's
// title and the line where the text was found, the match highlighted. Typing
// searches at once; Up/Down move the selection, Return or a click opens the
// selected result, Escape clears the field or, when it is empty, asks to
// close. The screen opens nothing itself: it asks by signal.

#include "platform/ui/ViewController.h"
#include "storage/ChatSearch.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class ChatStore;
class CollectionView;
class QLabel;
class QLineEdit;

class SearchViewController : public ViewController {
    Q_OBJECT

public:
    static inline const QString cellIdentifier = QStringLiteral("SearchResultCell");
    static constexpr int maximumContentWidth = 720;

    // The search reads the store, which must outlive the screen.
    SearchViewController(ChatStore& store, ChatSearch& search, QWidget* parent = nullptr);

    // Created on first use.
    QLineEdit* searchField();
    CollectionView* tableView();
    QLabel* emptyStateLabel();

    // The results of the field's text, as the rows show them.
    const std::vector<ChatSearch::Result>& results() const { return m_results; }
    // The title a row shows: its chat's display title.
    QString rowTitle(int row) const;
    // The empty state's text for a query: a hint when it is empty, otherwise
    // "No matches" (shown only when nothing was found).
    static QString emptyStateText(const QString& query);

    // Runs the search again for the field's text and shows the results.
    void updateResults();
    // Asks to open the result of a row.
    void openResult(int row);

signals:
    void openChatAtMessage(std::int64_t chatId, std::optional<std::int64_t> messageId);
    // Escape in an empty field.
    void closeRequested();

protected:
    void viewDidLoad() override;
    // Hidden (under a result's chat), the results catch up when it appears again.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeContents();
    void moveSelection(int step);

    ChatStore& m_store;
    ChatSearch& m_search;
    std::vector<ChatSearch::Result> m_results;
    QLineEdit* m_searchField = nullptr;
    CollectionView* m_tableView = nullptr;
    QLabel* m_emptyStateLabel = nullptr;
};
