#include "analytics/StoreReviewRequest.h"

#include "platform/DefaultsStore.h"
#include "platform/ui/StoreReview.h"

#include <QApplication>

void StoreReviewRequest::requestReviewIfNeeded(DefaultsStore& defaults) {
    // A value that is not a bool counts as due, like an absent one.
    const bool due = defaults.boolean(reviewDueKey).value_or(true);
    defaults.setObject(reviewDueKey, PlistValue(false));
    if (!due)
        return;
    if (QWidget* window = QApplication::activeWindow())
        StoreReview::requestReview(window);
}
