/*
 * Builds the scroll bar rules as style sheet text and appends them to the application's sheet or
 * to one widget's, keeping the rules already there.
 */
#include "platform/ui/ThinScrollBars.h"

#include <QApplication>
#include <QWidget>

namespace ThinScrollBars {

// One arg() call fills both %1 marks. At 8px across, the handle's margins leave 6px with radius 3,
// and 8px with radius 4 when hovered, so its ends stay half circles.
QString styleSheet() {
    return QStringLiteral(R"(
QScrollBar { background: transparent; border: none; }
QScrollBar:vertical { width: %1px; margin: 2px 0; }
QScrollBar:horizontal { height: %1px; margin: 0 2px; }
QScrollBar::handle { background: rgba(128, 128, 128, 0.45); border-radius: 3px; }
QScrollBar::handle:vertical { min-height: 24px; margin: 0 1px; }
QScrollBar::handle:horizontal { min-width: 24px; margin: 1px 0; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: rgba(128, 128, 128, 0.7);
                                                       border-radius: 4px; margin: 0; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)")
        .arg(thickness);
}

void install() {
    // qApp is null until the QApplication exists, so this has to come after its creation.
    qApp->setStyleSheet(qApp->styleSheet() + styleSheet());
}

void apply(QWidget* widget, const QString& extraRules) {
    // The extra rules come last, so they win over scroll bar rules of equal specificity.
    widget->setStyleSheet(widget->styleSheet() + styleSheet() + extraRules);
}

} // namespace ThinScrollBars
