/*
 * Holds the prompts the app offers, grouped in categories, as one table in memory. Two small
 * helpers turn a title, a template and, where there is a gap to fill, a hint into an entry, so
 * that the number of blanks and the hint are set together and agree. The table is built on the
 * first call of promptCatalogue, and every later call returns the same one. Its texts are looked
 * up during that build, so the translations have to be installed before anyone asks for it.
 */
#include "prompts/PromptCatalogue.h"

#include "platform/Localizable.h"

namespace {

// Every text reaches these helpers already looked up: the English texts must be
// literal arguments of Localizable::tr for the string table to collect them.

// An entry sent as it stands; its hint is empty.
PromptEntry ready(const QString& title, const QString& templateText) {
    return {templateText, 0, {QString()}, title};
}

// An entry with one blank, filled in on the fill-in screen.
PromptEntry withBlank(const QString& title, const QString& templateText, const QString& hint) {
    // The 1 is stated, not counted, so the template must hold exactly one run of five underscores.
    // It may stand at the end ("Write a poem about: _____"), in the middle ("What do you think
    // about _____ movie") or between quotes ("Translate '_____' to English. Detect Language."). A
    // translated template has to keep the run as well, since the looked-up text is what is stored.
    // A prompt with two gaps does not fit this helper, which passes a single hint; it would need a
    // helper of its own with a matching count.
    return {templateText, 1, {hint}, title};
}

// Each text stays on one line, whole, so that it can be found as the user sees it.
// clang-format off
std::vector<PromptCategory> buildCatalogue() {
    // The vectors keep the order written here, so moving a line moves the prompt or the category
    // for every reader of the table. Title and template are looked up separately even where the
    // English is the same, as in "Reply to me as Yoda"; elsewhere they differ freely, as "Learn a
    // subject" stores "Give me information about: _____". A hint used twice, such as "Enter your
    // body parameters", is one text to translate. As tr is given the English text to look up,
    // rewording one here means its entry in the string table has to follow.
    return {
        {Localizable::tr("BASIC"),
         {
             ready(Localizable::tr("Start a new chat"), Localizable::tr("Start a new chat")),
             ready(Localizable::tr("Tell me what can you do?"),
                   Localizable::tr("Tell me what can you do?")),
         }},
        {Localizable::tr("CORRECT"),
         {
             withBlank(Localizable::tr("Check grammar and correct my text. Describe what was corrected and which rules were used"),
                       Localizable::tr("Check grammar and correct my text. Describe what was corrected and which rules were used. My text is: _____"),
                       Localizable::tr("Enter text to check and correct. Text could be in any language.")),
             withBlank(Localizable::tr("Rewrite my text preserving its meaning"),
                       Localizable::tr("Rewrite my text preserving its meaning: _____. Rewrite it in the same language it was entered."),
                       Localizable::tr("Enter text to rewrite. Text could be in any language.")),
         }},
        {Localizable::tr("WRITING"),
         {
             withBlank(Localizable::tr("Create a social media post"),
                       Localizable::tr("Create a social media post about: _____"),
                       Localizable::tr("Enter the post idea")),
             withBlank(Localizable::tr("Write an essay"),
                       Localizable::tr("Write an essay about: _____"),
                       Localizable::tr("Enter the essay subject and details in any language")),
             withBlank(Localizable::tr("Write a story"),
                       Localizable::tr("Write a story about: _____"),
                       Localizable::tr("Enter the story subject and details in any language")),
             withBlank(Localizable::tr("Write a poem"),
                       Localizable::tr("Write a poem about: _____"),
                       Localizable::tr("Enter the poem subject and details in any language")),
             withBlank(Localizable::tr("Write a screenplay"),
                       Localizable::tr("Write a screenplay about: _____"),
                       Localizable::tr("Enter the screenplay subject and details in any language")),
             withBlank(Localizable::tr("Write a dialog"),
                       Localizable::tr("Write a dialog about: _____"),
                       Localizable::tr("Enter the dialog subject and details in any language")),
         }},
        {Localizable::tr("HEALTH"),
         {
             withBlank(Localizable::tr("Create a training plan to gain muscles"),
                       Localizable::tr("Create a training plan to gain muscles for a person with the following parameters: _____."),
                       Localizable::tr("Enter your body parameters")),
             withBlank(Localizable::tr("Create a training plan to lose weight"),
                       Localizable::tr("Create a training plan to lose weight for a person with the following parameters: _____."),
                       Localizable::tr("Enter your body parameters")),
             ready(Localizable::tr("Improve health"),
                   Localizable::tr("How can I improve my health by changing my diet.")),
         }},
        {Localizable::tr("EDUCATION"),
         {
             withBlank(Localizable::tr("Write an admission essay"),
                       Localizable::tr("Write an admission essay to: _____"),
                       Localizable::tr("Enter university or school name")),
             withBlank(Localizable::tr("Learn a subject"),
                       Localizable::tr("Give me information about: _____"),
                       Localizable::tr("What subject you want to learn?")),
         }},
        {Localizable::tr("BUSINESS"),
         {
             withBlank(Localizable::tr("Generate business ideas"),
                       Localizable::tr("Generate business ideas about: _____"),
                       Localizable::tr("Enter business niche and details")),
             withBlank(Localizable::tr("Marketing ideas"),
                       Localizable::tr("How do I market: _____"),
                       Localizable::tr("Enter product or service details")),
             withBlank(Localizable::tr("Ad slogans"),
                       Localizable::tr("Generate ad slogans about: _____"),
                       Localizable::tr("Enter product or service details")),
         }},
        {Localizable::tr("SOCIAL"),
         {
             withBlank(Localizable::tr("Write pickup lines"),
                       Localizable::tr("Write a pick up plan for the following situation: _____."),
                       Localizable::tr("Describe the situation or location")),
             withBlank(Localizable::tr("Discover new travel destinations"),
                       Localizable::tr("Give me list of countries I should visit based on my preferences: _____. Describe why."),
                       Localizable::tr("Describe what attractions you want to visit")),
             ready(Localizable::tr("Write a motivational text"),
                   Localizable::tr("Write a motivational text for my friend.")),
         }},
        {Localizable::tr("TRANSLATION"),
         {
             withBlank(Localizable::tr("Translate my text to English"),
                       Localizable::tr("Translate '_____' to English. Detect Language."),
                       Localizable::tr("Enter phrase to translate in any Language")),
             withBlank(Localizable::tr("I want to chat with you in the language I choose"),
                       Localizable::tr("I want to chat with you in _____ language. Suggest topics we can chat about in this language. Communicate with me in this language only."),
                       Localizable::tr("Enter Language of Conversation")),
             withBlank(Localizable::tr("Give me dialog examples for the situation or topic"),
                       Localizable::tr("Give me dialog examples for the following situation: '_____'. Write examples in the language of the situation."),
                       Localizable::tr("Enter Situation Details in Any Language")),
             withBlank(Localizable::tr("Give me question examples for the situation or topic"),
                       Localizable::tr("Give me question examples for the following situation: '_____'. Write examples in the language of the situation."),
                       Localizable::tr("Enter Situation Details in Any Language")),
         }},
        {Localizable::tr("MOVIES"),
         {
             withBlank(Localizable::tr("What do you think about the movie?"),
                       Localizable::tr("What do you think about _____ movie"),
                       Localizable::tr("Enter movie name")),
             withBlank(Localizable::tr("Tell me the cast of the movie"),
                       Localizable::tr("Tell me the cast of _____ movie"),
                       Localizable::tr("Enter movie or series")),
             ready(Localizable::tr("Reply to me as Yoda"), Localizable::tr("Reply to me as Yoda")),
             ready(Localizable::tr("Reply to me as Klingon"),
                   Localizable::tr("Reply to me as Klingon")),
             ready(Localizable::tr("Reply to me as Vulcan"),
                   Localizable::tr("Reply to me as Vulcan")),
         }},
        {Localizable::tr("DICTIONARY"),
         {
             withBlank(Localizable::tr("List synonyms of the word"),
                       Localizable::tr("Give synonyms to the word/phrase: _____. Preserve language of the word/phrase."),
                       Localizable::tr("Enter word in any language")),
             withBlank(Localizable::tr("List antonyms of the word"),
                       Localizable::tr("Give antonyms to the word/phrase: _____. Preserve language of the word/phrase."),
                       Localizable::tr("Enter word in any language")),
             withBlank(Localizable::tr("Write dictionary article about the word"),
                 Localizable::tr("Write a dictionary structured article (by parts of speech) about word/phrase: _____. Write it in the language it is written."),
                 Localizable::tr("Enter word in any language")),
             withBlank(Localizable::tr("Meaning of word or phrase"),
                       Localizable::tr("What is the meaning of: _____."),
                       Localizable::tr("Enter word or phrase in any language")),
         }},
        {Localizable::tr("Coding"),
         {
             withBlank(Localizable::tr("Solve the coding question in Python"),
                       Localizable::tr("Solve the following coding question in python: _____"),
                       Localizable::tr("Enter the coding question")),
             withBlank(Localizable::tr("Create website code"),
                       Localizable::tr("Write HTML for: _____."),
                       Localizable::tr("Enter website description")),
         }},
    };
}

// clang-format on

} // namespace

// The reference stays good until the program shuts down, and the entries do not move, so a screen
// may keep pointers or indices into the table. It is const because all callers share it. The texts
// stay in the language of the first call; a later change of language does not reach them.
const std::vector<PromptCategory>& promptCatalogue() {
    // A static local is initialised when control first passes here, and only once even if several
    // threads arrive together, as the others wait. The same table at file level could be built
    // before main starts, ahead of Localizable::install(), and its texts would be looked up too
    // early. Should the build throw, the next call tries again.
    static const std::vector<PromptCategory> catalogue = buildCatalogue();
    // Bind the result to a const reference: plain auto would copy the whole table, and pointers
    // into such a copy end with it.
    return catalogue;
}
