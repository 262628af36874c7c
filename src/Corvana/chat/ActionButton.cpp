/*
 * Draws a tinted symbol as a flat, fixed-size button, where every change of symbol or tint ends in
 * the one-argument setSymbolName().
 */
#include "chat/ActionButton.h"
#include "platform/SystemColors.h"

#include "platform/ui/Symbols.h"

const QColor ActionButton::defaultTint = SystemColors::grey();

ActionButton::ActionButton(const QString& symbolName, const QString& toolTip, QWidget* parent,
                           QColor tint)
    : QToolButton(parent)
    , m_tint(std::move(tint)) {
    setAutoRaise(true);
    setFixedSize(side, side);
    setIconSize(QSize(symbolSize, symbolSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setSymbolName(symbolName);
}

void ActionButton::setSymbolName(const QString& name, const QColor& tint) {
    // The tint is stored before the icon is drawn from it, and later calls without a tint keep
    // using it.
    m_tint = tint.isValid() ? tint : defaultTint;
    setSymbolName(name);
}

void ActionButton::setSymbolName(const QString& name) {
    m_symbolName = name;
    setIcon(Symbols::icon(name, m_tint, symbolSize));
}
