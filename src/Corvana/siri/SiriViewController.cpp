/*
 * Builds the quick-ask screen from a layout resource and keeps its installed panel in step with
 * the launcher entry. instantiate checks that the needed views exist before the constructor stores
 * pointers to them, so the other methods use them unchecked. When the screen loads, viewDidLoad
 * shows the panel if the entry is already installed. Otherwise the button presents a sheet with
 * this screen as its delegate, and a successful finish fills the same panel through showInstalled.
 * Both paths take their shortcut from siriShortcut, so what is looked up and what is offered are
 * built alike.
 */
#include "siri/SiriViewController.h"

#include "AppLogging.h"
#include "platform/AppPaths.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/intents/DesktopEntry.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"
#include "shared/ChatWithAIIntent.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int symbolSize = 40;
constexpr int badgeSize = 72;
constexpr int buttonRadius = 10;

// Finds a descendant by object name and type; null when there is none, or when the view of that
// name is of another class.
template <typename T> T* child(QWidget* content, const char* name) {
    return content->findChild<T*>(QLatin1String(name));
}
} // namespace

SiriViewController* SiriViewController::instantiate() {
    // The unique_ptr owns the loaded tree, so both early returns below delete it.
    std::unique_ptr<QWidget> content(LayoutResource::instantiate(
        QStringLiteral("Siri"), QStringLiteral("SiriViewController"), nullptr));
    if (!content)
        return nullptr;
    // Each view the constructor looks up is required here, so a renamed or retyped view in the
    // resource gives null instead of a crash later. A view added to the constructor belongs in
    // this list too. The step-number labels are left out because styleViews loops over however
    // many it finds.
    const bool complete = child<QLabel>(content.get(), "symbolLabel") &&
                          child<QLabel>(content.get(), "headlineLabel") &&
                          child<QAbstractButton>(content.get(), "addShortcutButton") &&
                          child<QWidget>(content.get(), "installedView") &&
                          child<QLabel>(content.get(), "installedLabel") &&
                          child<QLineEdit>(content.get(), "commandField") &&
                          child<QAbstractButton>(content.get(), "copyCommandButton");
    if (!complete) {
        qCInfo(lcUi).noquote() << QStringLiteral(
            "Layout resource \"Siri/SiriViewController\" lacks a view of the screen");
        return nullptr;
    }
    // Ownership passes to the new screen, whose layout makes the content its child.
    return new SiriViewController(content.release());
}

// Expects content that instantiate has checked: a failed lookup here would leave a null pointer
// that viewDidLoad goes on to use.
SiriViewController::SiriViewController(QWidget* content)
    : m_symbolLabel(child<QLabel>(content, "symbolLabel"))
    , m_headlineLabel(child<QLabel>(content, "headlineLabel"))
    , m_addShortcutButton(child<QAbstractButton>(content, "addShortcutButton"))
    , m_installedView(child<QWidget>(content, "installedView"))
    , m_installedLabel(child<QLabel>(content, "installedLabel"))
    , m_commandField(child<QLineEdit>(content, "commandField"))
    , m_copyCommandButton(child<QAbstractButton>(content, "copyCommandButton")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the content to a layout installed on this screen reparents it, so it is deleted with
    // the screen.
    layout->addWidget(content);
}

Shortcut SiriViewController::siriShortcut() {
    const ChatWithAIIntent intent; // no message: the panel asks for it
    // The command is a list with one argument per entry, so a path with spaces stays whole. With
    // another data directory it has three entries: the program, "--data-dir" and the directory.
    QStringList command = {QCoreApplication::applicationDirPath() + QStringLiteral("/corvana-ask")};
    // A launcher starts the panel without this program's environment, so any
    // data directory but the standard one is named.
    if (AppPaths::dataDirectory() != AppPaths::standardDataDirectory())
        command << QStringLiteral("--data-dir") << AppPaths::dataDirectory();
    return {intent.className, QStringLiteral("Hey Corvana"),
            Localizable::tr("Ask Corvana a question from anywhere"), command};
}

void SiriViewController::viewDidLoad() {
    setTitle(Localizable::tr("Siri"));
    styleViews();
    connect(m_addShortcutButton, &QAbstractButton::clicked, this,
            &SiriViewController::addSiriShortcut);
    // The text is read at the moment of the click, so the copy matches the command the field shows
    // then.
    connect(m_copyCommandButton, &QAbstractButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_commandField->text()); });
    // Hidden first, so the panel appears only through showInstalled: here for an entry found
    // already, or later when the sheet finishes.
    m_installedView->hide();
    const Shortcut shortcut = siriShortcut();
    if (DesktopEntry::isInstalled(shortcut))
        showInstalled(shortcut.suggestedInvocationPhrase,
                      DesktopEntry::commandLine(shortcut.command));
}

void SiriViewController::styleViews() {
    m_symbolLabel->setPixmap(Symbols::pixmap(QStringLiteral("bubble.left.fill"), Qt::white,
                                             QSize(symbolSize, symbolSize), devicePixelRatioF()));
    // The radius is a quarter of the badge size: 72 / 4 gives 18px.
    m_symbolLabel->setStyleSheet(
        QStringLiteral("background: #007AFF; border-radius: %1px;").arg(badgeSize / 4));
    m_headlineLabel->setFont(systemFont(22, QFont::DemiBold));
    m_addShortcutButton->setStyleSheet(filledButtonStyle(buttonRadius));
    m_addShortcutButton->setFont(systemFont(15, QFont::DemiBold));
    // Matches every label whose name starts with "stepNumber", so steps can be added in the
    // resource without a change here. The 12px radius is half of the 24px side, which makes each a
    // circle.
    for (QLabel* number :
         findChildren<QLabel*>(QRegularExpression(QStringLiteral("^stepNumber")))) {
        number->setFixedSize(24, 24);
        number->setFont(systemFont(13, QFont::DemiBold));
        number->setStyleSheet(QStringLiteral(
            "color: #007AFF; background: rgba(0, 122, 255, 0.12); border-radius: 12px;"));
    }
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    m_commandField->setFont(fixed);
    m_installedLabel->setFont(systemFont(15, QFont::DemiBold));
    QPalette green = m_installedLabel->palette();
    green.setColor(QPalette::WindowText, QColor(0x34, 0xC7, 0x59));
    m_installedLabel->setPalette(green);
}

void SiriViewController::addSiriShortcut() {
    auto* sheet = new AddVoiceShortcutViewController(siriShortcut());
    // The delegate is set before the sheet is presented, so that its outcome has somewhere to go
    // from the start.
    sheet->setDelegate(this);
    present(sheet, true);
}

void SiriViewController::addVoiceShortcutViewControllerDidFinish(
    AddVoiceShortcutViewController*, const std::optional<VoiceShortcut>& voiceShortcut,
    const std::optional<QString>& error) {
    // An error wins over a shortcut, and only a shortcut without an error updates the panel. With
    // neither, nothing is logged; the sheet is dismissed in every case.
    if (error) {
        qCInfo(lcUi).noquote() << QStringLiteral("Error adding voice shortcut: ") + *error;
    } else if (voiceShortcut) {
        qCInfo(lcUi).noquote() << QStringLiteral("Successfully added voice shortcut: ") +
                                      voiceShortcut->description();
        showInstalled(voiceShortcut->invocationPhrase, voiceShortcut->commandLine);
    }
    dismiss(true);
}

void SiriViewController::addVoiceShortcutViewControllerDidCancel(AddVoiceShortcutViewController*) {
    qCInfo(lcUi).noquote() << QStringLiteral("User canceled the voice shortcut creation process");
    dismiss(true);
}

void SiriViewController::showInstalled(const QString& phrase, const QString& commandLine) {
    m_installedLabel->setText(Localizable::tr("Installed as “%1”").arg(phrase));
    m_commandField->setText(commandLine);
    // setText leaves the cursor at the end, which would scroll a long command to its tail;
    // position 0 shows its beginning.
    m_commandField->setCursorPosition(0);
    m_installedView->show();
}
