// The prompt catalogue: its categories, its entries and the rules every
// entry keeps.

#include "prompts/PromptCatalogue.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Returns the first entry whose title matches exactly, searching the categories in display order.
// The result points into the catalogue's own storage and is not a copy, so it relies on
// promptCatalogue() handing back the same vector on each call. category is written only on a match
// and keeps its old value when the result is nullptr.
const PromptEntry* findEntry(const QString& title, QString* category = nullptr) {
    for (const PromptCategory& section : promptCatalogue()) {
        for (const PromptEntry& entry : section.entries) {
            if (entry.title == title) {
                if (category)
                    *category = section.title;
                return &entry;
            }
        }
    }
    return nullptr;
}

TEST(PromptCatalogueTest, ElevenCategoriesInDisplayOrderHoldThirtySixEntries) {
    const char* const titles[] = {"BASIC",     "CORRECT",    "WRITING", "HEALTH",
                                  "EDUCATION", "BUSINESS",   "SOCIAL",  "TRANSLATION",
                                  "MOVIES",    "DICTIONARY", "Coding"};
    // Parallel to titles: sizes[i] is the entry count of titles[i], so a new category needs a
    // value at the same index in both arrays. The counts add up to the 36 checked after the loop.
    const std::size_t sizes[] = {2, 2, 6, 3, 2, 3, 3, 4, 5, 4, 2};
    const std::vector<PromptCategory>& catalogue = promptCatalogue();
    // Must stop the test on a mismatch, because the loop runs to catalogue.size() and would read
    // past titles and sizes if the catalogue were longer.
    ASSERT_EQ(catalogue.size(), std::size(titles));
    std::size_t total = 0;
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        SCOPED_TRACE(titles[index]);
        EXPECT_EQ(catalogue[index].title, text(titles[index]));
        EXPECT_EQ(catalogue[index].entries.size(), sizes[index]);
        total += catalogue[index].entries.size();
    }
    EXPECT_EQ(total, 36u);
    EXPECT_EQ(&promptCatalogue(), &catalogue); // built once
}

TEST(PromptCatalogueTest, EntriesCarryTheirTemplateBlanksAndHint) {
    struct Case {
        const char* category;
        const char* title;
        int blanks;
        const char* templateText;
        const char* hint;
    };
    // An empty hint goes with zero blanks. The run of five underscores in a template is its blank,
    // so "Write a story about: _____" has blanks 1 and needs a hint.
    const Case cases[] = {
        {"BASIC", "Start a new chat", 0, "Start a new chat", ""},
        {"BASIC", "Tell me what can you do?", 0, "Tell me what can you do?", ""},
        {"CORRECT", "Rewrite my text preserving its meaning", 1,
         "Rewrite my text preserving its meaning: _____. Rewrite it in the same language it was "
         "entered.",
         "Enter text to rewrite. Text could be in any language."},
        // Our own choice: the essay entry asks for an essay, not for a story.
        {"WRITING", "Write an essay", 1, "Write an essay about: _____",
         "Enter the essay subject and details in any language"},
        {"WRITING", "Write a story", 1, "Write a story about: _____",
         "Enter the story subject and details in any language"},
        {"HEALTH", "Improve health", 0, "How can I improve my health by changing my diet.", ""},
        {"TRANSLATION", "Translate my text to English", 1,
         "Translate '_____' to English. Detect Language.",
         "Enter phrase to translate in any Language"},
        {"MOVIES", "Reply to me as Vulcan", 0, "Reply to me as Vulcan", ""},
        {"DICTIONARY", "Write dictionary article about the word", 1,
         "Write a dictionary structured article (by parts of speech) about word/phrase: _____. "
         "Write it in the language it is written.",
         "Enter word in any language"},
        {"Coding", "Create website code", 1, "Write HTML for: _____.", "Enter website description"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        QString category;
        const PromptEntry* entry = findEntry(text(test.title), &category);
        // Ends the test before entry is dereferenced when no title matches.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(category, text(test.category));
        EXPECT_EQ(entry->blanks, test.blanks);
        EXPECT_EQ(entry->templateText, text(test.templateText));
        // For an empty hint this expects a list holding one empty string, not an empty list:
        // entries without a blank still carry exactly one hint.
        EXPECT_EQ(entry->hints, QStringList{text(test.hint)});
    }
}

// The fill-in screen relies on these: one hint to show and one blank to fill.
TEST(PromptCatalogueTest, AnEntryWithABlankHasOneHintAndOneBlankAndNoOtherEntryHasEither) {
    int withBlank = 0;
    for (const PromptCategory& category : promptCatalogue()) {
        for (const PromptEntry& entry : category.entries) {
            SCOPED_TRACE(entry.title.toStdString());
            // Guards the call to hints.front() below, which needs a non-empty list.
            ASSERT_EQ(entry.hints.size(), 1);
            // Limiting blanks to 0 or 1 is also what lets withBlank, a sum of blanks, count
            // entries.
            ASSERT_TRUE(entry.blanks == 0 || entry.blanks == 1);
            EXPECT_EQ(entry.templateText.count(PromptEntry::blank), entry.blanks);
            // Ties both directions together: a blank without a hint fails, and so does a hint
            // without a blank.
            EXPECT_EQ(entry.hints.front().isEmpty(), entry.blanks == 0);
            EXPECT_FALSE(entry.title.isEmpty());
            withBlank += entry.blanks;
        }
    }
    // Of the 36 entries, 29 have a blank and the other 7 are complete as they stand.
    EXPECT_EQ(withBlank, 29);
}

} // namespace
