/*
 * Builds a screen with a symbol above a title. The constructor keeps the symbol's name and sets
 * the title; the two labels exist only once viewDidLoad has run. The symbol's image is then drawn
 * on each appearance, so viewDidLoad has to come before viewWillAppear, which uses the label
 * unchecked.
 */
#include "shell/PlaceholderViewController.h"

#include "platform/SystemColors.h"
#include "platform/ui/Symbols.h"

#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

PlaceholderViewController::PlaceholderViewController(const QString& title, QString symbolName,
                                                     QWidget* parent)
    : ViewController(parent)
    , m_symbolName(std::move(symbolName)) {
    setTitle(title);
}

void PlaceholderViewController::viewDidLoad() {
    m_symbolLabel = new QLabel(this);
    m_symbolLabel->setObjectName(QStringLiteral("symbolLabel"));
    m_symbolLabel->setAlignment(Qt::AlignCenter);
    // The fixed size reserves the symbol's 56 by 56 square while the label is still empty, so the
    // title doesn't move when the image arrives.
    m_symbolLabel->setFixedSize(symbolSize, symbolSize);

    m_titleLabel = new QLabel(title(), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    QFont font = QGuiApplication::font();
    font.setPixelSize(17);
    font.setWeight(QFont::Medium);
    m_titleLabel->setFont(font);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, SystemColors::grey());
    m_titleLabel->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    // This stretch and the equal one at the end share the spare height, which keeps symbol and
    // title centred vertically.
    layout->addStretch(1);
    layout->addWidget(m_symbolLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_titleLabel);
    layout->addStretch(1);
}

// Rendered for the pixel ratio of the screen the window is on now.
void PlaceholderViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    m_symbolLabel->setPixmap(Symbols::pixmap(m_symbolName, SystemColors::grey(),
                                             QSize(symbolSize, symbolSize), devicePixelRatioF()));
}
