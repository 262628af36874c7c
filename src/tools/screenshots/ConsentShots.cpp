/*
 * Takes two pictures, each in a main window built just for it: open, settle, trigger the prompt,
 * settle again, save. The two runs share no window or store object, so neither picture starts from
 * the other's window. Both do go through the same standard defaults and documents directory.
 */
#include "ConsentShots.h"

#include "platform/AppPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/StoreReview.h"
#include "platform/ui/TrackingAuthorization.h"
#include "shell/MainWindow.h"
#include "storage/ChatStore.h"

ConsentShots::ConsentShots(QSize windowSize, std::function<void()> settle,
                           std::function<void(QWidget&, const QString&)> save)
    : m_windowSize(windowSize)
    , m_settle(std::move(settle))
    , m_save(std::move(save)) {}

void ConsentShots::takeAll() {
    reviewBanner();
    consent();
}

void ConsentShots::reviewBanner() {
    // Declared before the window, so it is destroyed after the window that was given it.
    ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
    MainWindow window(store);
    window.resize(m_windowSize);
    window.show();
    m_settle();
    StoreReview::requestReview(&window);
    // Lets whatever the request put up finish appearing before the window is saved.
    m_settle();
    m_save(window, QStringLiteral("review-banner"));
}

void ConsentShots::consent() {
    ChatStore store(DefaultsStore::standard(), AppPaths::documentsDirectory());
    MainWindow window(store);
    window.resize(m_windowSize);
    window.show();
    m_settle();
    TrackingAuthorization::requestTrackingAuthorization(&window, DefaultsStore::standard(),
                                                        [](int) {});
    m_settle();
    m_save(window, QStringLiteral("consent"));
}
