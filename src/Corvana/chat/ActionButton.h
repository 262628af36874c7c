#pragma once

// ActionButton: one of the small flat icon buttons under a message bubble
// (copy, share, star, ...): a 28-pixel square showing a tinted symbol, with a
// tool tip naming what it does.

#include <QColor>
#include <QToolButton>

class ActionButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int side = 28;
    static constexpr int symbolSize = 18;
    static const QColor defaultTint;

    ActionButton(const QString& symbolName, const QString& toolTip, QWidget* parent,
                 QColor tint = defaultTint);

    QString symbolName() const { return m_symbolName; }
    void setSymbolName(const QString& name);
    // An invalid tint means the default one.
    void setSymbolName(const QString& name, const QColor& tint);

private:
    QString m_symbolName;
    QColor m_tint;
};
