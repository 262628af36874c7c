// The event catalogue and the one rule every event is sent by.

#include "analytics/AnalyticsEvents.h"

#include "ConsoleCapture.h"
#include "RecordingAnalyticsReporter.h"

#include <gtest/gtest.h>

namespace {
// Compares the event catalogue with a copy written out in the test, then sends its ids through
// logAnalyticsEvent() and reads what arrived at a recording reporter. The other two tests cover
// the ways an event goes nowhere: an id outside the catalogue leaves one console line, and a
// missing reporter leaves none. The reporter is shared static state, so the tests install or clear
// it before they log anything. A new catalogue event needs a row at the same position in the
// table.
TEST(AnalyticsEventsTest, EveryCatalogueEventIsSentWithExactlyItsThreeParameters) {
    const struct {
        const char* id;
        const char* itemName;
        const char* contentType;
    } expected[] = {
        {"programmatic_chat_launched", "Programmatic chat screen launched", "success"},
        {"id_user_message_copy_pressed", "User Message Copy Button Pressed", "button"},
        {"id_user_message_share_pressed", "User Message Share Button Pressed", "button"},
        {"id_translation_favorite_pressed", "Translation Favorite Button Pressed", "button"},
        {"id_translation_copy_pressed", "Translation Copy Button Pressed", "button"},
        {"id_translation_replay_pressed", "Translation Replay Button Pressed", "button"},
        {"id_translation_zoom_pressed", "Translation Zoom Button Pressed", "button"},
        {"id_translation_share_pressed", "Translation Share Button Pressed", "button"},
        {"template_screen_launched", "Template screen launched", "success"},
        {"id_sc_settings_tab", "Opening settings dialog", "dialog"},
        {"id_gpt_menu_item_3_5", "GPT 3.5 Menu Selected", "dialog"},
        {"id_gpt_menu_item_5_2", "GPT 5.2 Menu Selected", "dialog"},
        {"id_gpt_menu_item_5_2_thinking", "GPT 5.2 Thinking Menu Selected", "dialog"},
        {"v2onboard1_shown", "V2Onboard 1 Shown", "display"},
        {"v2onboard2_shown", "V2Onboard 2 Shown", "display"},
        {"v2onboard3_shown", "V2Onboard 3 Shown", "display"},
        {"id_sc_svc_default_model", "Default AI Model option in settings", "dialog"},
        {"id_sc_svc_pin_code", "Pin code option in settings", "dialog"},
        {"id_sc_svc_support", "Support option in settings", "dialog"},
        {"id_sc_svc_share", "Share option in settings", "dialog"},
        {"id_sc_svc_share_with_family", "Share with family option in settings", "dialog"},
        {"id_sc_svc_privacy", "Privacy option in settings", "dialog"},
        {"id_sc_svc_terms", "Terms option in settings", "dialog"},
        {"id_sc_svc_siri", "Siri Shortcuts option in settings", "dialog"},
    };
    const auto& catalogue = analyticsEventCatalogue();
    // Asserted rather than expected, because the loop uses the catalogue's index to read the
    // table: a longer catalogue would read past the table's end.
    ASSERT_EQ(catalogue.size(), std::size(expected));
    const RecordingAnalyticsReporter& reporter = RecordingAnalyticsReporter::install();

    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        const auto& row = expected[index];
        SCOPED_TRACE(row.id);
        // Compares the characters; == on two const char* would compare addresses.
        EXPECT_STREQ(catalogue.at(index).id, row.id) << "catalogue order";
        const QString id = QString::fromUtf8(row.id);
        logAnalyticsEvent(id);
        // The reporter is installed once before the loop, so events add up: one after index 0, 24
        // after index 23. An event that is dropped or sent twice stops the test here, before
        // back() could read an empty list.
        ASSERT_EQ(reporter.events.size(), index + 1);
        const RecordingAnalyticsReporter::Event& sent = reporter.events.back();
        EXPECT_EQ(sent.name, id);
        const AnalyticsReporter::Parameters parameters = {
            {QStringLiteral("item_id"), id},
            {QStringLiteral("item_name"), QString::fromUtf8(row.itemName)},
            {QStringLiteral("content_type"), QString::fromUtf8(row.contentType)},
        };
        // Comparing the whole set also catches a fourth parameter, which three separate lookups
        // would miss.
        EXPECT_EQ(sent.parameters, parameters);
    }
}

TEST(AnalyticsEventsTest, IdOutsideTheCatalogueIsLoggedAndNotSent) {
    const RecordingAnalyticsReporter& reporter = RecordingAnalyticsReporter::install();
    const ConsoleCapture console;
    // This id is the beginning of the catalogue's "id_sc_settings_tab", so a lookup that accepted
    // prefixes would send it.
    logAnalyticsEvent(QStringLiteral("id_sc_settings"));
    EXPECT_TRUE(reporter.events.empty());
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().constFirst().contains(QStringLiteral("id_sc_settings")));
}

TEST(AnalyticsEventsTest, WithoutAReporterEventsAreDroppedQuietly) {
    // Clears a reporter that an earlier test may have installed.
    AnalyticsReporter::configure(nullptr);
    const ConsoleCapture console;
    // A catalogue id, so that the missing reporter is the one reason for dropping it.
    logAnalyticsEvent(QStringLiteral("id_sc_settings_tab"));
    EXPECT_TRUE(console.lines().isEmpty());
}
} // namespace
