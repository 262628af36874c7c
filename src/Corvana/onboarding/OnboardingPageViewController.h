#pragma once

// OnboardingPageViewController: what the three introduction pages share.
// Each page comes from the layout resource "OnboardingV2" (identifier = the
// page's class name) and, on load, loops its animation, shows its title and
// text, gives its continue button its look (pure blue, corners a quarter of
// its height) and logs that it was shown. The page after it is presented over
// it with a push from the right, and whatever ends the introduction on a later
// page reaches the shell through the first page's introductionFinished.

#include "platform/ui/ViewController.h"

#include <QString>

class LottieView;
class QLabel;
class QPushButton;

class OnboardingPageViewController : public ViewController {
    Q_OBJECT

public:
    static inline const QString layoutResource = QStringLiteral("OnboardingV2");
    // The push that brings in the next page.
    static constexpr int pushMilliseconds = 500;

    QPushButton* continueButton() const { return m_continueButton; }
    LottieView* animationView() const { return m_animationView; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* bodyLabel() const { return m_bodyLabel; }

    // The continue button's action.
    virtual void continueTapped() = 0;

signals:
    void introductionFinished();

protected:
    struct Page {
        QString animation; // ":/animations/..."
        QString shownEvent;
        QString title;
        QString body;
    };

    // The layout of identifier, or null (with a console line) when it cannot
    // be loaded or lacks a view every page has or one of extraViews.
    static QWidget* loadLayout(const QString& identifier, const QStringList& extraViews = {});

    // Takes content, a layout loadLayout accepted.
    OnboardingPageViewController(QWidget* content, Page page);

    void viewDidLoad() override;

    // Presents next over this page, sliding in from the right; its end of the
    // introduction becomes this page's. Nothing happens when next is null.
    void pushNext(OnboardingPageViewController* next);

private:
    Page m_page;
    QPushButton* m_continueButton;
    LottieView* m_animationView;
    QLabel* m_titleLabel;
    QLabel* m_bodyLabel;
};
