#pragma once

// ProgrammaticPromptsViewController: the "Prompts" tab: the prompt catalogue
// as one list of category headers and entry cards. Choosing an entry (click,
// or Up/Down and Enter) either asks for a new chat with the entry's text or,
// for an entry with a blank, asks for the fill-in screen.

#include "platform/ui/ViewController.h"

#include <QList>
#include <QString>

class CollectionView;
struct PromptEntry;

class ProgrammaticPromptsViewController : public ViewController {
    Q_OBJECT

public:
    static inline const QString cellIdentifier = QStringLiteral("PromptCell");
    static inline const QString headerIdentifier = QStringLiteral("Header");
    // On a wide window the cards keep to a readable centred column.
    static constexpr int maximumContentWidth = 720;

    explicit ProgrammaticPromptsViewController(QWidget* parent = nullptr);

    // Created on first use.
    CollectionView* collectionView();

    // What a list row shows: a category header (item -1) or the entry `item`
    // of category `section`.
    struct RowContent {
        int section = 0;
        int item = -1;
        bool isHeader() const { return item < 0; }
    };
    RowContent rowContent(int row) const;
    // The row of an entry, or -1.
    int rowOf(int section, int item) const;

    // Selecting the entry (section, item) of the catalogue.
    void didSelectItem(int section, int item);
    // An entry with a blank asks for the fill-in screen; one without asks for
    // a new chat with its text (no text for "Start a new chat").
    void openPromptEntry(const PromptEntry& entry);

signals:
    // A new chat whose first message is the starter text (none when empty).
    void newChatRequested(const QString& starterText);
    // The fill-in screen of an entry with one blank.
    void fillInRequested(const PromptEntry& entry);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void activateRow(int row);
    void placeContents();

    QList<RowContent> m_rows;
    CollectionView* m_collectionView = nullptr;
};
