#pragma once

// The three introduction pages, shown once on the first run over the main
// screen. Page 1 says what Corvana is and offers the terms and the privacy
// policy; its continue presents page 2, whose continue presents page 3, whose
// continue ends the introduction (introductionFinished, passed on by pages 2
// and 1, so the shell connects to page 1 only).

#include "onboarding/OnboardingPageViewController.h"

class QAbstractButton;

class V2Onboard1ViewController : public OnboardingPageViewController {
    Q_OBJECT

public:
    // A new page from its layout; null (with a console line) when the layout
    // cannot be loaded.
    static V2Onboard1ViewController* instantiate();

    QAbstractButton* termsButton() const { return m_termsButton; }
    QAbstractButton* privacyButton() const { return m_privacyButton; }
    QWidget* termsPrivacyView() const { return m_termsPrivacyView; }

    void continueTapped() override;

signals:
    void termsRequested();
    void privacyRequested();

protected:
    void viewDidLoad() override;

private:
    explicit V2Onboard1ViewController(QWidget* content);

    QAbstractButton* m_termsButton;
    QAbstractButton* m_privacyButton;
    QWidget* m_termsPrivacyView;
};

class V2Onboard2ViewController : public OnboardingPageViewController {
    Q_OBJECT

public:
    static V2Onboard2ViewController* instantiate();
    void continueTapped() override;

private:
    explicit V2Onboard2ViewController(QWidget* content);
};

class V2Onboard3ViewController : public OnboardingPageViewController {
    Q_OBJECT

public:
    static V2Onboard3ViewController* instantiate();
    void continueTapped() override;

private:
    explicit V2Onboard3ViewController(QWidget* content);
};
