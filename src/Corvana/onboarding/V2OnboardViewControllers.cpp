/*
 * Supplies the texts, animation and event name of the introduction pages and the order in which
 * they follow one another. Each instantiate creates its page only once the layout has loaded, so
 * the constructors can rely on their widgets. A tap on continue builds the following page at that
 * moment and hands it to pushNext, while the last page emits the end signal instead. The first
 * page also passes on clicks on its two link buttons as signals and opens nothing itself.
 */
#include "onboarding/V2OnboardViewControllers.h"

#include "platform/Localizable.h"
#include "platform/ui/SystemFont.h"

#include <QAbstractButton>
#include <QLabel>

namespace {
// Searches at any depth and gives null when no T has the name. The names looked up through it are
// the extra ones the first page's instantiate demands.
template <typename T> T* child(QWidget* content, const char* name) {
    return content->findChild<T*>(QLatin1String(name));
}

void underline(QAbstractButton* button) {
    // The same size as the label between the two buttons, so that they read as one line.
    QFont font = systemFont(14);
    font.setUnderline(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
}
} // namespace

V2Onboard1ViewController* V2Onboard1ViewController::instantiate() {
    // The extra names are those this page uses without a null check; a further widget used that
    // way has to be listed here as well.
    QWidget* content = loadLayout(QStringLiteral("V2Onboard1ViewController"),
                                  {QStringLiteral("termsButton"), QStringLiteral("privacyButton"),
                                   QStringLiteral("termsPrivacyView"), QStringLiteral("andLabel")});
    return content ? new V2Onboard1ViewController(content) : nullptr;
}

// Each text stays on one line, where the string table's tools find it.
// clang-format off
V2Onboard1ViewController::V2Onboard1ViewController(QWidget* content)
    : OnboardingPageViewController(
          content,
          {QStringLiteral(":/animations/onboarding-1.json"), QStringLiteral("v2onboard1_shown"),
           Localizable::tr("Welcome to Corvana"),
           Localizable::tr("Chat with AI about anything you like. Answers come clearly written, with formulas, code and links where they help.")})
    , m_termsButton(child<QAbstractButton>(content, "termsButton"))
    , m_privacyButton(child<QAbstractButton>(content, "privacyButton"))
    , m_termsPrivacyView(child<QWidget>(content, "termsPrivacyView")) {}
// clang-format on

void V2Onboard1ViewController::viewDidLoad() {
    // Without the base call the title, text and continue button would stay as the layout has them,
    // and a tap on continue would do nothing.
    OnboardingPageViewController::viewDidLoad();
    m_termsButton->setText(Localizable::tr("Terms of Use"));
    m_privacyButton->setText(Localizable::tr("Privacy Policy"));
    underline(m_termsButton);
    underline(m_privacyButton);
    // The search starts at termsPrivacyView, so the layout must place the label inside that view
    // and not just anywhere on the page.
    auto* andLabel = child<QLabel>(m_termsPrivacyView, "andLabel");
    andLabel->setText(Localizable::tr("and"));
    andLabel->setFont(systemFont(14));
    connect(m_termsButton, &QAbstractButton::clicked, this,
            &V2Onboard1ViewController::termsRequested);
    connect(m_privacyButton, &QAbstractButton::clicked, this,
            &V2Onboard1ViewController::privacyRequested);
}

void V2Onboard1ViewController::continueTapped() {
    // Nothing is kept from a failed attempt, so another tap loads the layout afresh.
    pushNext(V2Onboard2ViewController::instantiate());
}

V2Onboard2ViewController* V2Onboard2ViewController::instantiate() {
    // The shared views are all this page uses, so no extra names are passed.
    QWidget* content = loadLayout(QStringLiteral("V2Onboard2ViewController"));
    return content ? new V2Onboard2ViewController(content) : nullptr;
}

// clang-format off
V2Onboard2ViewController::V2Onboard2ViewController(QWidget* content)
    : OnboardingPageViewController(
          content,
          {QStringLiteral(":/animations/onboarding-2.json"), QStringLiteral("v2onboard2_shown"),
           Localizable::tr("Pictures, drawn for you"),
           Localizable::tr("Describe a picture and Corvana draws it in one of twenty styles. Or show it a photo and ask what is in it.")}) {}
// clang-format on

void V2Onboard2ViewController::continueTapped() {
    pushNext(V2Onboard3ViewController::instantiate());
}

V2Onboard3ViewController* V2Onboard3ViewController::instantiate() {
    QWidget* content = loadLayout(QStringLiteral("V2Onboard3ViewController"));
    return content ? new V2Onboard3ViewController(content) : nullptr;
}

// clang-format off
V2Onboard3ViewController::V2Onboard3ViewController(QWidget* content)
    : OnboardingPageViewController(
          content,
          {QStringLiteral(":/animations/onboarding-3.json"), QStringLiteral("v2onboard3_shown"),
           Localizable::tr("Yours, and only yours"),
           Localizable::tr("Your chats stay on your machine. Star the answers you want to keep, hear them read aloud, and lock Corvana with a PIN.")}) {}
// clang-format on

void V2Onboard3ViewController::continueTapped() {
    // The signal runs through the pages below before emit returns, so whatever ends the
    // introduction may already have acted by then.
    emit introductionFinished();
}
