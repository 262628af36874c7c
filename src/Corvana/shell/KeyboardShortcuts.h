#pragma once

// Every keyboard shortcut of the app, in the groups the shortcuts sheet shows
// them: one row per action, with the keys that do it.

#include <QKeySequence>
#include <QList>
#include <QString>

struct KeyboardShortcut {
    QString group;
    QList<QKeySequence> keys;
    QString description;
};

QList<KeyboardShortcut> keyboardShortcuts();
// The keys as the sheet writes them: "Ctrl+=, Ctrl++".
QString keysText(const QList<QKeySequence>& keys);
