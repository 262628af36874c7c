#pragma once

// The prompt library's fixed catalogue: ready-made first messages in eleven
// categories, shown by the Prompts tab. An entry either starts a chat as it
// stands or has one blank ("_____") that the user fills in first. Built once,
// on first use, with every text already looked up in the string table.

#include <QString>
#include <QStringList>

#include <vector>

struct PromptEntry {
    // How a blank is written in a template.
    static inline const QString blank = QStringLiteral("_____");

    // The first message of the chat; blanks are filled in by the user.
    QString templateText;
    // 0: sent as it stands; 1: one blank to fill in. Other values are not used.
    int blanks = 0;
    // One element: the hint for the blank (empty when there is no blank).
    QStringList hints;
    // The text shown in the list.
    QString title;
};

struct PromptCategory {
    QString title;
    std::vector<PromptEntry> entries;
};

// The categories in display order. Read-only; main thread only (the first
// call builds it with the string table installed at that time).
const std::vector<PromptCategory>& promptCatalogue();
