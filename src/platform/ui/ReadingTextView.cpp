/*
 * Sets up a text browser for reading, with links left to the anchorClicked signal and the given
 * background.
 */
#include "platform/ui/ReadingTextView.h"

#include "platform/SystemColors.h"

#include <QTextBrowser>

void setUpReadingTextView(QTextBrowser& view, const QColor& background) {
    view.setReadOnly(true);
    // Comes after setReadOnly, which resets the interaction flags and would undo this choice.
    view.setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    view.setOpenLinks(false);
    view.setOpenExternalLinks(false);
    view.setAutoFormatting(QTextEdit::AutoNone);
    view.setUndoRedoEnabled(false);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Link, SystemColors::blue());
    palette.setColor(QPalette::Base, background);
    view.setPalette(palette);
}
