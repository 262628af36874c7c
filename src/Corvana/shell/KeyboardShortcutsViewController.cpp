/*
 * Shows the shortcut table on a card over the dimmed window. The constructor builds the title, the
 * scrolling list and the button, and each resize then leads to placeCard(), which measures those
 * parts by their size hints. The button, a cancel request and Return or Enter all end in
 * dismiss(true).
 */
#include "shell/KeyboardShortcutsViewController.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/DialogCard.h"
#include "platform/ui/SystemFont.h"
#include "shell/KeyboardShortcuts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An upper limit: placeCard() makes the card narrower when the window leaves less room between the
// margins.
constexpr int cardWidth = 440;
constexpr int cardMargin = 16;

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    // Keeps Qt from guessing at rich text, so a character such as < is shown as it stands.
    made->setTextFormat(Qt::PlainText);
    made->setFont(systemFont(pixelSize, weight));
    return made;
}

} // namespace

KeyboardShortcutsViewController::KeyboardShortcutsViewController(QWidget* parent)
    : ViewController(parent)
    , m_card(new DialogCard(this)) {
    // The screen beneath has to show through the dimming that paintEvent() draws.
    setAutoFillBackground(false);
    setTitle(Localizable::tr("Keyboard Shortcuts"));
    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(label(title(), 17, QFont::DemiBold, m_card), 0, Qt::AlignHCenter);
    m_scroll = new QScrollArea(m_card);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(buildList());
    m_scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget switches the list's background filling on, so it can only be switched
    // off after that call.
    m_scroll->widget()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    auto* done = new QPushButton(Localizable::tr("Done"), m_card);
    done->setCursor(Qt::PointingHandCursor);
    connect(done, &QPushButton::clicked, this, [this] { dismiss(true); });
    layout->addWidget(done, 0, Qt::AlignRight);
    m_doneButton = done;
}

// One grid: a group's title above its rows, the keys in the accent colour.
QWidget* KeyboardShortcutsViewController::buildList() {
    // Made without a parent; the scroll area takes ownership in setWidget.
    auto* list = new QWidget;
    auto* grid = new QGridLayout(list);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    // The descriptions take the spare width, and the keys column stays as wide as its widest
    // entry.
    grid->setColumnStretch(1, 1);
    QString group;
    int row = 0;
    for (const KeyboardShortcut& shortcut : keyboardShortcuts()) {
        // The group starts out empty, so the first shortcut gets a heading too. The heading takes
        // a row of its own: "Chats" is row 0, its six shortcuts are rows 1 to 6, and "Lists" is
        // row 7.
        if (shortcut.group != group) {
            group = shortcut.group;
            QLabel* heading = label(group, 13, QFont::DemiBold, list);
            QPalette grey = heading->palette();
            grey.setColor(QPalette::WindowText, SystemColors::grey());
            heading->setPalette(grey);
            grid->addWidget(heading, row++, 0, 1, 2);
        }
        QLabel* keys = label(keysText(shortcut.keys), 14, QFont::Medium, list);
        keys->setObjectName(QStringLiteral("keys"));
        QPalette accent = keys->palette();
        accent.setColor(QPalette::WindowText, SystemColors::blue());
        keys->setPalette(accent);
        grid->addWidget(keys, row, 0);
        grid->addWidget(label(shortcut.description, 14, QFont::Normal, list), row++, 1);
    }
    // The empty row after the last one takes any spare height, which keeps the rows together at
    // the top.
    grid->setRowStretch(row, 1);
    return list;
}

bool KeyboardShortcutsViewController::cancelRequested() {
    dismiss(true);
    return true;
}

void KeyboardShortcutsViewController::keyPressEvent(QKeyEvent* event) {
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        dismiss(true);
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

void KeyboardShortcutsViewController::paintEvent(QPaintEvent*) {
    DialogCard::paintDimming(*this);
}

void KeyboardShortcutsViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    placeCard();
}

// Centred, tall enough for every row when the window allows it; the rows
// scroll otherwise.
void KeyboardShortcutsViewController::placeCard() {
    const int width = std::min(cardWidth, this->width() - 2 * cardMargin);
    // The height of everything but the list: title, button, spacing and margins. The scroll area's
    // own hint is taken out because Qt caps it, and the list's full height is put in its place.
    // With a total of 400, a scroll hint of 300 and a list of 600, the card wants 100 + 600 = 700;
    // a window 600 high holds it at 568.
    const int rest = m_card->layout()->totalSizeHint().height() - m_scroll->sizeHint().height();
    const int height =
        std::min(rest + m_scroll->widget()->sizeHint().height(), this->height() - 2 * cardMargin);
    m_card->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}
