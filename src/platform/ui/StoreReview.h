#pragma once

// The request to rate Corvana in its store: shows the review banner at the
// top of a window, unless that window shows one already. The store page is
// the appStorePageURL build setting. Main thread only.

class QWidget;

class StoreReview {
public:
    static void requestReview(QWidget* window);
};
