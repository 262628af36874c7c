/*
 * Turns a layout into a working introduction page and stacks the following page over it.
 * loadLayout builds the widgets and refuses a layout that lacks a required name, the constructor
 * looks the shared names up and keeps the pointers, and viewDidLoad then fills them without null
 * checks. pushNext links the pages into a chain by their end signal and slides the new one in.
 */
#include "onboarding/OnboardingPageViewController.h"

#include "AppLogging.h"
#include "analytics/AnalyticsEvents.h"
#include "platform/Localizable.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/LottieView.h"
#include "platform/ui/SystemFont.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These are the names the constructor looks up; a shared view added there belongs here too, or a
// missing one would surface as a null pointer in viewDidLoad.
const QStringList commonViews = {QStringLiteral("continueButton"), QStringLiteral("animationView"),
                                 QStringLiteral("titleLabel"), QStringLiteral("bodyLabel")};

// Ease in, ease out: the cubic Bézier (0.42, 0) (0.58, 1).
QEasingCurve easeInEaseOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // A spline easing curve starts at (0, 0) and has to end at (1, 1), which is the third point.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// The radius takes the place of %1: a button with a minimum height of 48 gets 48 / 4 = 12.
QString continueButtonStyle(int cornerRadius) {
    return QStringLiteral(R"(
QPushButton { background: rgb(0, 0, 255); color: white; border: none; border-radius: %1px;
              padding: 0 24px; font-size: 17px; font-weight: 600; }
QPushButton:hover { background: rgb(40, 40, 255); }
QPushButton:pressed { background: rgb(0, 0, 200); }
QPushButton:focus { border: 2px solid rgb(150, 150, 255); }
)")
        .arg(cornerRadius);
}
} // namespace

QWidget* OnboardingPageViewController::loadLayout(const QString& identifier,
                                                  const QStringList& extraViews) {
    const QHash<QString, LayoutResource::WidgetFactory> customWidgets = {
        {QStringLiteral("LottieView"), [](QWidget* parent) {
             return new LottieView(parent);
         }}};
    QWidget* content =
        LayoutResource::instantiate(layoutResource, identifier, nullptr, customWidgets);
    if (!content)
        return nullptr;
    for (const QString& name : commonViews + extraViews) {
        if (!content->findChild<QWidget*>(name)) {
            qCInfo(lcUi).noquote() << QStringLiteral("Layout resource \"") + layoutResource +
                                          QLatin1Char('/') + identifier +
                                          QStringLiteral("\" lacks the view ") + name;
            // The content was created without a parent, so nothing else would free it.
            delete content;
            return nullptr;
        }
    }
    return content;
}

OnboardingPageViewController::OnboardingPageViewController(QWidget* content, Page page)
    : m_page(std::move(page))
    , m_continueButton(content->findChild<QPushButton*>(QStringLiteral("continueButton")))
    , m_animationView(content->findChild<LottieView*>(QStringLiteral("animationView")))
    , m_titleLabel(content->findChild<QLabel*>(QStringLiteral("titleLabel")))
    , m_bodyLabel(content->findChild<QLabel*>(QStringLiteral("bodyLabel"))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the content makes this page its parent, so the page owns it and the widgets found in
    // it.
    layout->addWidget(content);
}

void OnboardingPageViewController::viewDidLoad() {
    // If the animation cannot be set, the page still appears with its texts and button.
    if (m_animationView->setAnimation(m_page.animation))
        m_animationView->play();
    m_titleLabel->setText(m_page.title);
    m_titleLabel->setFont(systemFont(32, QFont::Bold));
    m_bodyLabel->setText(m_page.body);
    m_bodyLabel->setFont(systemFont(17));
    m_continueButton->setText(Localizable::tr("Continue"));
    // The layout fixes the button's height.
    m_continueButton->setStyleSheet(continueButtonStyle(m_continueButton->minimumHeight() / 4));
    m_continueButton->setCursor(Qt::PointingHandCursor);
    connect(m_continueButton, &QPushButton::clicked, this,
            &OnboardingPageViewController::continueTapped);
    logAnalyticsEvent(m_page.shownEvent);
}

void OnboardingPageViewController::pushNext(OnboardingPageViewController* next) {
    // Null comes from a page whose layout failed to load; this page stays up and its button can be
    // tapped again.
    if (!next)
        return;
    // Signal to signal: when page 3 finishes, page 2 emits in turn, and then page 1.
    connect(next, &OnboardingPageViewController::introductionFinished, this,
            &OnboardingPageViewController::introductionFinished);
    // The width is read after this call, so the slide uses the size the page has once presented:
    // at 800 wide it runs from x = 800 to 0.
    present(next, false);
    // As a child of next, the animation goes with the page if that is destroyed in mid-slide;
    // otherwise it deletes itself when it stops.
    auto* push = new QPropertyAnimation(next, "pos", next);
    push->setDuration(pushMilliseconds);
    push->setEasingCurve(easeInEaseOut());
    push->setStartValue(QPoint(next->width(), 0));
    push->setEndValue(QPoint(0, 0));
    next->move(next->width(), 0);
    push->start(QAbstractAnimation::DeleteWhenStopped);
}
