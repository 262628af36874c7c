/*
 * Lays out and paints a bar with a back button, a title and a row of item buttons, placing the
 * children by hand instead of with a layout. The setters store their value or rebuild the buttons
 * and then call layoutContents(), as does a resize. That method works inwards: it places the back
 * button and the right-hand buttons first, then fits the title into what remains. Clicks leave
 * through backTapped() or the item's own action or menu.
 */
#include "platform/ui/NavigationBar.h"
#include "platform/SystemColors.h"

#include "platform/ui/Symbols.h"

#include "platform/Localizable.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int sideMargin = 8;
constexpr int itemSpacing = 4;
constexpr int titleGap = 8;
// Letters an elided title must keep, the ellipsis not counted.
constexpr int minimumElidedTitleLength = 8;

// Flat buttons in the tint colour.
const char* const barStyleSheet = R"(
QToolButton { border: none; background: transparent; color: #007AFF; font-size: 17px;
              padding: 4px 6px; border-radius: 8px; }
QToolButton:hover { background: rgba(0, 122, 255, 0.10); }
QToolButton:pressed { background: rgba(0, 122, 255, 0.20); }
QToolButton:disabled { color: rgba(0, 122, 255, 0.35); }
QToolButton[emphasized="true"] { font-weight: 600; }
)";

// Turns an item into a button owned by parent. A menu takes precedence over an action; an item
// with neither gives a button that does nothing.
QToolButton* makeButton(const BarButtonItem& item, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(item.toolTip);
    button->setIconSize(QSize(22, 22));
    // Read by the style sheet's [emphasized="true"] rule, so it is set before the button is shown
    // and styled.
    button->setProperty("emphasized", item.emphasized);
    if (!item.symbolName.isEmpty())
        button->setIcon(Symbols::icon(item.symbolName, SystemColors::blue()));
    button->setText(item.title);
    if (item.title.isEmpty())
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else if (item.symbolName.isEmpty())
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (item.menu) {
        // popup(), not the tool button's own menu handling, which runs a
        // nested event loop: the bar stays asynchronous like everything else.
        QObject::connect(button, &QToolButton::clicked, button, [button, menu = item.menu] {
            if (!menu)
                return;
            // Lines up the right edges of menu and button: a 34 wide button with a 200 wide menu
            // gives x = -166, so the menu extends to the left.
            const QPoint underButton(button->width() - menu->sizeHint().width(), button->height());
            // popup() returns at once, so the pressed look is held by hand until the menu hides.
            // The single-shot connection keeps repeated openings from piling up handlers.
            button->setDown(true);
            QObject::connect(
                menu, &QMenu::aboutToHide, button, [button] { button->setDown(false); },
                Qt::SingleShotConnection);
            menu->popup(button->mapToGlobal(underButton));
        });
    } else if (item.action) {
        QObject::connect(button, &QToolButton::clicked, button, item.action);
    }
    // An icon-only button has no text for a screen reader, so its tooltip serves as the name.
    button->setAccessibleName(item.title.isEmpty() ? item.toolTip : item.title);
    // A child created after its parent is already on screen stays hidden until it is shown
    // explicitly.
    button->show();
    return button;
}

} // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this))
    , m_backButton(new QToolButton(this)) {
    // Set on the bar, so it also reaches the buttons that setRightItems() creates later.
    setStyleSheet(QString::fromLatin1(barStyleSheet));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    QFont titleFont = font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));

    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setCursor(Qt::PointingHandCursor);
    m_backButton->setIcon(Symbols::icon(QStringLiteral("chevron.left"), SystemColors::blue()));
    m_backButton->setIconSize(QSize(20, 20));
    m_backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_backButton->setToolTip(Localizable::tr("Back"));
    m_backButton->hide();
    connect(m_backButton, &QToolButton::clicked, this, &NavigationBar::backTapped);
}

void NavigationBar::setTitle(const QString& title) {
    m_title = title;
    layoutContents();
}

void NavigationBar::setBackButton(bool visible, const QString& title) {
    m_backTitle = title;
    m_backButton->setVisible(visible);
    layoutContents();
}

void NavigationBar::setRightItems(const QList<BarButtonItem>& items) {
    // The old buttons are deleted at once, so pointers obtained earlier from rightButtons() must
    // not be kept across this call.
    qDeleteAll(m_rightButtons);
    m_rightButtons.clear();
    for (const BarButtonItem& item : items)
        m_rightButtons.append(makeButton(item, this));
    layoutContents();
}

QSize NavigationBar::sizeHint() const {
    return QSize(320, barHeight);
}

void NavigationBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutContents();
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QColor hairline = palette().color(QPalette::WindowText);
    hairline.setAlphaF(0.15);
    painter.fillRect(QRect(0, height() - 1, width(), 1), hairline);
}

// The title is centred on the bar when the sides leave room for it, else it
// moves into the space between them, elided only when even that is short; a
// stub of a few letters says nothing, so then the bar shows no title.
void NavigationBar::layoutContents() {
    const auto centredAt = [this](QWidget* widget, int x, int width) {
        const int h = std::min(widget->sizeHint().height(), height());
        widget->setGeometry(x, (height() - h) / 2, width, h);
    };

    int left = sideMargin;
    // isVisibleTo() also answers correctly while the bar itself is not yet shown; isVisible()
    // would be false then and leave the button out.
    if (m_backButton->isVisibleTo(this)) {
        // A title that would be cut short gives way to "Back", as an empty one does.
        m_backButton->setText(m_backTitle);
        // The button may take a third of the bar: at a width of 360, a title that needs more than
        // 120 is replaced. The width is capped again below in case the replacement is too wide as
        // well.
        if (m_backTitle.isEmpty() || m_backButton->sizeHint().width() > width() / 3)
            m_backButton->setText(Localizable::tr("Back"));
        const int backWidth = std::min(m_backButton->sizeHint().width(), width() / 3);
        centredAt(m_backButton, sideMargin, backWidth);
        left += backWidth;
    }
    int right = width() - sideMargin;
    // Works from the right edge inwards, which puts the first item rightmost.
    for (QToolButton* button : std::as_const(m_rightButtons)) {
        const int buttonWidth = button->sizeHint().width();
        right -= buttonWidth;
        centredAt(button, right, buttonWidth);
        right -= itemSpacing;
    }

    left += titleGap;
    right -= titleGap;
    const int room = std::max(0, right - left);
    const QFontMetrics metrics = m_titleLabel->fontMetrics();
    const int titleWidth = std::min(metrics.horizontalAdvance(m_title) + 2, room);
    // On a 320 wide bar with one 36 wide button and no back button, the title may span 16 to 264.
    // A titleWidth of 102 is centred at x = 109; one of 242 would start at 39 but is moved to 22.
    // The inner max keeps the upper bound from falling below left when there is no room, which
    // std::clamp does not allow.
    const int x = std::clamp((width() - titleWidth) / 2, left, std::max(left, right - titleWidth));
    const QString elided = metrics.elidedText(m_title, Qt::ElideRight, titleWidth);
    // Counts the ellipsis as one character, so a cut title needs at least nine characters to be
    // shown.
    const bool readable = elided == m_title || elided.size() > minimumElidedTitleLength;
    m_titleLabel->setText(readable ? elided : QString());
    // Offers the full title as a tooltip when it was cut or dropped.
    m_titleLabel->setToolTip(m_titleLabel->text() == m_title ? QString() : m_title);
    m_titleLabel->setGeometry(x, 0, titleWidth, height());
}
