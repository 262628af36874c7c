#pragma once

// RelativeTime: how long ago a moment was, as the chat list shows it ("5 min
// ago", "Yesterday", or a date once a week has passed), in the user's calendar,
// time zone and locale.

#include <QDateTime>
#include <QString>

class RelativeTime {
public:
    // The text for `time` seen from `now`. The difference is split into weeks,
    // days, hours and minutes at once (each the remainder after the larger
    // ones), in calendar arithmetic of the current time zone; the largest part
    // that is set decides the text. A week or more gives the medium date style
    // without time; less than a minute, or a time after `now`, gives "Just now".
    static QString text(const QDateTime& time, const QDateTime& now);
};
