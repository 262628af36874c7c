/*
 * Looks an event id up in a fixed table and passes the matching row's texts to the configured
 * reporter. The lookup comes before the check for a reporter, so an unknown id is logged even when
 * nothing would be sent. The table is constant and holds only string literals, so events share no
 * changing state here.
 */
#include "analytics/AnalyticsEvents.h"

#include "AppLogging.h"
#include "platform/analytics/AnalyticsReporter.h"

#include <algorithm>

const std::array<AnalyticsEvent, 24>& analyticsEventCatalogue() {
    // Static storage keeps the returned reference, and pointers into the table, valid for the
    // whole run. The array size must follow the number of rows: too many rows fail to compile,
    // while too few leave entries with null pointers that the lookup would still visit.
    static constexpr std::array<AnalyticsEvent, 24> catalogue = {{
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
    }};
    return catalogue;
}

void logAnalyticsEvent(const QString& eventId) {
    const auto& catalogue = analyticsEventCatalogue();
    // The match is exact and case-sensitive, and a linear search is enough for 24 rows. If an id
    // appeared twice, the first row would win.
    const auto event =
        std::find_if(catalogue.begin(), catalogue.end(), [&](const AnalyticsEvent& entry) {
            return eventId == QLatin1String(entry.id);
        });
    // This return must come before event is dereferenced below, as end() points to no row.
    if (event == catalogue.end()) {
        qCInfo(lcAnalytics).noquote()
            << QStringLiteral("Analytics event ") + eventId +
                   QStringLiteral(" is not in the catalogue and is not sent");
        return;
    }
    AnalyticsReporter* reporter = AnalyticsReporter::configured();
    if (!reporter)
        return;
    // For "v2onboard1_shown" the parameters are that same id, "V2Onboard 1 Shown" and "display".
    reporter->logEvent(eventId,
                       {
                           {QStringLiteral("item_id"), eventId},
                           {QStringLiteral("item_name"), QString::fromUtf8(event->itemName)},
                           {QStringLiteral("content_type"), QString::fromUtf8(event->contentType)},
                       });
}
