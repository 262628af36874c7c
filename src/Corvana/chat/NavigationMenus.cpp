/*
 * Builds the chat's menus as children of the given parent and connects each entry to the caller's
 * callback, leaving the effect of a choice to the caller.
 */
#include "chat/NavigationMenus.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/Symbols.h"

#include <QMenu>

QMenu* createModelMenu(QWidget* parent, std::function<void(AIModel)> chosen) {
    auto* menu = new QMenu(modelMenuTitle(), parent);
    for (const AIModel model : offeredModels()) {
        QAction* action = menu->addAction(menuEntryTitle(model).value_or(shortTitle(model)));
        if (const auto symbol = menuEntrySymbol(model))
            action->setIcon(Symbols::icon(*symbol, SystemColors::blue()));
        // The callback and the model are captured by value, since the menu outlives this call. The
        // menu as context ends the connection when it is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [chosen, model] { chosen(model); });
    }
    return menu;
}

QMenu* createHelpMenu(QWidget* parent, std::function<void()> whatCanYouDo) {
    auto* menu = new QMenu(Localizable::tr("Help menu"), parent);
    QAction* action = menu->addAction(
        Symbols::icon(QStringLiteral("sun.max"), SystemColors::blue()), whatCanYouDoText());
    QObject::connect(action, &QAction::triggered, menu, std::move(whatCanYouDo));
    return menu;
}

QString whatCanYouDoText() {
    return Localizable::tr("What can you do?");
}
