/*
 * Pictures the settings screen under each palette and then a legal document presented over it.
 * Each picture uses a new navigation window, built after the palette is set. The palette belongs
 * to the whole application, so the order of the switches matters to whatever is drawn next.
 */
#include "tools/screenshots/SettingsShots.h"

#include "platform/ui/NavigationController.h"
#include "settings/ProgrammaticSettingsViewController.h"
#include "settings/UserDocumentViewController.h"

#include <QApplication>

namespace {

// Every row of the table, with a little room below the last group.
constexpr int settingsHeight = 760;
constexpr int documentHeight = 860;

// The window lives only for this call, so save has to take its picture before returning.
void settingsScreen(const ShotTools& tools, const QString& name, int width) {
    NavigationController navigation(new ProgrammaticSettingsViewController);
    navigation.resize(width, settingsHeight);
    navigation.show();
    tools.settle();
    tools.save(navigation, name);
}

} // namespace

void takeSettingsShots(const ShotTools& tools, const QPalette& light, const QPalette& dark,
                       int width) {
    settingsScreen(tools, QStringLiteral("settings-light"), width);
    QApplication::setPalette(dark);
    settingsScreen(tools, QStringLiteral("settings-dark"), width);
    // Puts the light palette back for the document below and for anything drawn after this
    // function.
    QApplication::setPalette(light);

    NavigationController navigation(new ProgrammaticSettingsViewController);
    navigation.resize(width, documentHeight);
    navigation.show();
    tools.settle();
    UserDocumentViewController* document = UserDocumentViewController::instantiate(
        UserDocumentViewController::DocumentType::PolicyDocument);
    if (!document) {
        tools.fail(QStringLiteral("legal-document"), QStringLiteral("the screen cannot be built"));
        return;
    }
    // The document is presented by the settings screen, so the navigation window as a whole is
    // saved.
    navigation.topViewController()->present(document, false);
    tools.settle();
    tools.save(navigation, QStringLiteral("legal-document"));
}
