#pragma once

// A text view for reading: read-only, selectable with the mouse and the
// keyboard, links drawn in system blue and reported (anchorClicked) instead of
// followed inside the view, nothing in plain text turned into a link, on the
// given background.

#include <QColor>

class QTextBrowser;

void setUpReadingTextView(QTextBrowser& view, const QColor& background);
