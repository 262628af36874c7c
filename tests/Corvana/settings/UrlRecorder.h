#pragma once

// Stands in for the system's handlers of the given URL schemes while it
// lives, and records what it is asked to open together with a count the test
// takes at that moment (e.g. the analytics events logged so far).

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

class UrlRecorder : public QObject {
    Q_OBJECT

public:
    explicit UrlRecorder(
        QStringList schemes, std::function<int()> countAtOpen = [] { return 0; })
        : m_schemes(std::move(schemes))
        , m_countAtOpen(std::move(countAtOpen)) {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlRecorder() override {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    std::vector<QUrl> opened;
    std::vector<int> countsAtOpen;

public slots:
    void open(const QUrl& url) {
        opened.push_back(url);
        countsAtOpen.push_back(m_countAtOpen());
    }

private:
    QStringList m_schemes;
    std::function<int()> m_countAtOpen;
};
