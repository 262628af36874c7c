/*
 * Breaks a text into a few lines of plain strings with QTextLayout, leaving the drawing to the
 * caller. Every line but the last allowed one comes from the layout; that last one is cut by
 * QFontMetrics.
 */
#include "platform/ui/ElidedText.h"

#include <QFontMetrics>
#include <QTextLayout>

QStringList ElidedText::lines(const QString& text, const QFont& font, int width, int maximumLines) {
    QString flat = text;
    for (QChar& character : flat) {
        // Each whitespace character is replaced one for one, so a newline cannot force a break.
        if (character.isSpace())
            character = QLatin1Char(' ');
    }
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList result;
    layout.beginLayout();
    while (result.size() < maximumLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes the rest of the text, elided.
        if (result.size() == maximumLines - 1) {
            // Takes everything from this line's start to the end of the text; elidedText() returns
            // it unchanged if it fits.
            result.append(
                QFontMetrics(font).elidedText(flat.mid(line.textStart()), Qt::ElideRight, width));
        } else {
            // The blanks at a wrap point belong to neither line.
            QString shown = flat.mid(line.textStart(), line.textLength());
            const bool wrapped = line.textStart() + line.textLength() < flat.size();
            while (wrapped && shown.endsWith(QLatin1Char(' ')))
                shown.chop(1);
            result.append(shown);
        }
    }
    layout.endLayout();
    // The loop adds nothing when maximumLines is zero or less, yet callers still get one line.
    if (result.isEmpty())
        result.append(QString());
    return result;
}
