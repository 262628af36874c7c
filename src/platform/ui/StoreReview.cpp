/*
 * Adds a review banner to the window containing the given widget, which must not be null, unless a
 * ReviewBanner is already its direct child.
 */
#include "platform/ui/StoreReview.h"

#include "platform/BuildSettings.h"
#include "platform/ui/ReviewBanner.h"

void StoreReview::requestReview(QWidget* window) {
    QWidget* topLevel = window->window();
    if (topLevel->findChild<ReviewBanner*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new ReviewBanner(topLevel, QUrl(BuildSettings::current().appStorePageURL));
}
