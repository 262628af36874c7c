/*
 * Describes the shortcuts as plain data, each row pairing a translated group and description with
 * the key sequences for one action; no key is bound here. Rows of one group stand together, which
 * the shortcuts sheet depends on, as it starts a new heading whenever the group changes. A row put
 * elsewhere would give its group a second heading.
 */
#include "shell/KeyboardShortcuts.h"

#include "platform/Localizable.h"

#include <QStringList>

QList<KeyboardShortcut> keyboardShortcuts() {
    const QString chats = Localizable::tr("Chats");
    const QString lists = Localizable::tr("Lists");
    const QString window = Localizable::tr("Window");
    const QString text = Localizable::tr("Text Size");
    // The same key may stand in several groups with different meanings: Return sends in a chat and
    // opens in a list.
    const QKeySequence enter(Qt::Key_Return);
    // The order here is the order on the sheet. Standard keys such as New, Find and Back are
    // resolved by Qt for the platform, while the other rows name their keys outright.
    return {
        {chats, {QKeySequence::New}, Localizable::tr("New chat")},
        {chats, {enter}, Localizable::tr("Send the message")},
        {chats, {QKeySequence(Qt::SHIFT | Qt::Key_Return)}, Localizable::tr("New line")},
        {chats, {QKeySequence(Qt::Key_Escape)}, Localizable::tr("Stop the answer, cancel an edit")},
        {chats,
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
         Localizable::tr("Search all chats")},
        {chats, {QKeySequence(Qt::CTRL | Qt::Key_W)}, Localizable::tr("Close the chat")},
        {lists, {QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_Down)}, Localizable::tr("Select")},
        {lists, {enter}, Localizable::tr("Open")},
        {lists, {QKeySequence(Qt::Key_Delete)}, Localizable::tr("Delete")},
        {lists, {QKeySequence::Find}, Localizable::tr("Search all chats, from the chat list")},
        {window, {QKeySequence(Qt::CTRL | Qt::Key_1)}, Localizable::tr("Show Chats")},
        {window, {QKeySequence(Qt::CTRL | Qt::Key_2)}, Localizable::tr("Show Prompts")},
        {window, {QKeySequence(Qt::CTRL | Qt::Key_3)}, Localizable::tr("Show Images")},
        {window, {QKeySequence(Qt::CTRL | Qt::Key_4)}, Localizable::tr("Show Favorites")},
        {window, {QKeySequence(Qt::Key_Escape), QKeySequence::Back}, Localizable::tr("Go back")},
        {window,
         {QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_Slash)},
         Localizable::tr("Keyboard shortcuts")},
        {window, {QKeySequence(Qt::CTRL | Qt::Key_Q)}, Localizable::tr("Quit")},
        {text,
         {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
         Localizable::tr("Larger text")},
        {text, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, Localizable::tr("Smaller text")},
        {text, {QKeySequence(Qt::CTRL | Qt::Key_0)}, Localizable::tr("Normal text size")},
    };
}

// F1 and Ctrl+/ become "F1, Ctrl+/" where the platform writes modifiers as words; native text on
// macOS uses symbols. An empty list gives an empty string.
QString keysText(const QList<QKeySequence>& keys) {
    QStringList texts;
    for (const QKeySequence& sequence : keys)
        texts.append(sequence.toString(QKeySequence::NativeText));
    return texts.join(QStringLiteral(", "));
}
