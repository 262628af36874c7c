/*
 * Gathers actions and text fields, then shows them as a centred alert card or as an action sheet
 * at the bottom edge with its cancel button on a second card. The constructor builds the header;
 * viewDidLoad() turns the actions gathered by then into buttons and places the cards. Clicks,
 * Enter, the cancel request and a tap beside a sheet all end in triggerAction(), whose m_triggered
 * latch lets one action through. An action is known by its index in m_actions throughout, whatever
 * order its button takes on screen.
 */
#include "platform/ui/AlertController.h"
#include "platform/SystemColors.h"

#include "platform/ui/DialogCard.h"
#include "platform/ui/Symbols.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Both widths are upper limits. With sheetMargin free on either side, an alert starts to shrink
// below a window width of 316 and a sheet below 436.
constexpr int alertWidth = 300;
constexpr int sheetMaxWidth = 420;
constexpr int sheetMargin = 8;
constexpr int buttonHeight = 44;
constexpr int markSize = 20;
constexpr int focusRadius = 8;

// Taken from the text colour at 15 percent opacity, so the lines stay visible on light and dark
// palettes alike.
QColor hairlineColor(const QWidget* widget) {
    QColor color = widget->palette().color(QPalette::WindowText);
    color.setAlphaF(0.15);
    return color;
}

// A one-pixel line between buttons.
class Hairline : public QWidget {
public:
    // Fixes the thickness alone; the layout stretches the line along its other direction.
    explicit Hairline(Qt::Orientation orientation, QWidget* parent = nullptr)
        : QWidget(parent) {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), hairlineColor(this)); }
};

// One action: its optional symbol and title centred, a check mark at the
// trailing edge when the action is checked.
class AlertActionButton : public QAbstractButton {
public:
    // The button's look comes from labels in its own layout plus the washes of paintEvent(), which
    // draws no text itself. Destructive actions are red; a cancel action shares the blue of the
    // default ones and differs by its heavier title.
    AlertActionButton(const AlertAction& action, QWidget* parent)
        : QAbstractButton(parent) {
        setText(action.title);
        setAccessibleName(action.title);
        // Focus comes by Tab but not by click, so pressing a button with the mouse does not take
        // the focus out of a text field.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(buttonHeight);
        const QColor color = action.style == AlertAction::Style::Destructive ? SystemColors::red()
                                                                             : SystemColors::blue();

        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 0, 12, 0);
        layout->setSpacing(6);
        layout->addSpacing(markSize); // balances the check mark so the title stays centred
        layout->addStretch();
        if (!action.symbolName.isEmpty()) {
            auto* symbol = new QLabel(this);
            symbol->setPixmap(Symbols::pixmap(action.symbolName, color, QSize(markSize, markSize),
                                              devicePixelRatioF()));
            layout->addWidget(symbol);
        }
        auto* title = new QLabel(action.title, this);
        QFont titleFont = font();
        titleFont.setPixelSize(17);
        if (action.style == AlertAction::Style::Cancel)
            titleFont.setWeight(QFont::DemiBold);
        title->setFont(titleFont);
        QPalette titlePalette = title->palette();
        titlePalette.setColor(QPalette::WindowText, color);
        title->setPalette(titlePalette);
        title->setForegroundRole(QPalette::WindowText); // not the button's ButtonText
        layout->addWidget(title);
        layout->addStretch();
        if (action.checked) {
            auto* check = new QLabel(this);
            check->setObjectName(QStringLiteral("checkmark"));
            check->setPixmap(Symbols::pixmap(QStringLiteral("checkmark"), color,
                                             QSize(markSize, markSize), devicePixelRatioF()));
            check->setFixedWidth(markSize);
            layout->addWidget(check);
        } else {
            // Keeps the room of the absent mark free, matching the leading spacer, so that an
            // unchecked title is centred too.
            layout->addSpacing(markSize);
        }
        // Mouse events then go to the button itself, as if the labels on top of it were not there.
        for (QLabel* label : findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Pressed, hovered, or focused from the keyboard (a tinted wash with an
    // outline, inset so that it stays clear of the card's rounded corners).
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (isDown() || underMouse()) {
            QColor shade = palette().color(QPalette::WindowText);
            // A press outweighs hovering: 10 percent while the button is down, 4 percent while the
            // mouse is merely over it.
            shade.setAlphaF(isDown() ? 0.10 : 0.04);
            painter.fillRect(rect(), shade);
        }
        if (!hasFocus())
            return;
        QColor tint = SystemColors::blue();
        tint.setAlphaF(0.12);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The outline is 2 wide and centred on this path, so with an inset of 4 it ends 3 pixels
        // from the button's edge.
        path.addRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), focusRadius, focusRadius);
        painter.fillPath(path, tint);
        painter.setPen(QPen(SystemColors::blue(), 2));
        painter.drawPath(path);
    }
    // Enter, not Space, runs an action from the keyboard (the alert handles it).
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
    // Space presses a QAbstractButton on key down and clicks it on release, so both halves are
    // passed up to the alert.
    void keyReleaseEvent(QKeyEvent* event) override { event->ignore(); }
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        // paintEvent() reads underMouse(), so entering and leaving each have to ask for a repaint.
        update();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

// The widget must have a layout. Wrapped labels need more height on a narrower card, which the
// plain size hint would not tell.
int heightAtWidth(QWidget* widget, int width) {
    QLayout* layout = widget->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}

} // namespace

// Members are initialised in the order of their declaration, so m_card has to stay declared before
// m_cardLayout, which is installed on it. The title and message parameters are moved from here;
// the body reads the members instead.
AlertController::AlertController(QString title, QString message, Style style, QWidget* parent)
    : ViewController(parent)
    , m_style(style)
    , m_alertTitle(std::move(title))
    , m_message(std::move(message))
    , m_card(new DialogCard(this))
    , m_cardLayout(new QVBoxLayout(m_card))
    , m_fieldsLayout(new QVBoxLayout) {
    setAutoFillBackground(false);
    setTitle(m_alertTitle);
    // Set on the card rather than on each field, so it also reaches the fields that addTextField()
    // creates later.
    m_card->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid rgba(142, 142, 147, 0.5); border-radius: 6px;"
                       " padding: 5px 6px; font-size: 14px; background: palette(base); }"));
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);

    const bool sheet = style == Style::ActionSheet;
    auto* header = new QWidget(m_card);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, sheet ? 14 : 20, 16, sheet ? 14 : 18);
    headerLayout->setSpacing(6);
    headerLayout->addWidget(DialogCard::makeLabel(m_alertTitle, sheet ? 13 : 17, true, header,
                                                  sheet ? SystemColors::grey() : QColor()));
    headerLayout->addWidget(DialogCard::makeLabel(m_message, 13, false, header,
                                                  sheet ? SystemColors::grey() : QColor()));
    m_fieldsLayout->setSpacing(8);
    m_fieldsLayout->setContentsMargins(0, 6, 0, 0);
    headerLayout->addLayout(m_fieldsLayout);
    // With neither title nor message the header is hidden and takes no space, until addTextField()
    // shows it again.
    header->setVisible(!m_alertTitle.isEmpty() || !m_message.isEmpty());
    m_cardLayout->addWidget(header);
}

void AlertController::addAction(AlertAction action) {
    // The order of these calls fixes the index under which triggerAction(), cancelIndex() and
    // m_buttons refer to the action.
    m_actions.append(std::move(action));
}

// The returned field stays owned by the card's widget tree. `configure` may be empty, and runs
// before the field joins the layout.
QLineEdit* AlertController::addTextField(std::function<void(QLineEdit*)> configure) {
    auto* field = new QLineEdit(m_card);
    field->setClearButtonEnabled(true);
    field->setMinimumHeight(30);
    if (configure)
        configure(field);
    m_fieldsLayout->addWidget(field);
    // parentWidget() of the nested layout is the header, which is hidden when the alert has no
    // title and no message; without this the field would be hidden with it.
    m_fieldsLayout->parentWidget()->show();
    m_textFields.append(field);
    return field;
}

void AlertController::setTapHandler(std::function<void()> handler) {
    m_tapHandler = std::move(handler);
}

// An index out of range returns before the latch is set, so a valid call can still follow. Once
// set, m_triggered is not cleared again, and a double click or an Enter while the alert is closing
// cannot run a second handler.
void AlertController::triggerAction(int index) {
    if (m_triggered || index < 0 || index >= m_actions.size())
        return;
    m_triggered = true;
    dismiss(true, m_actions.at(index).handler);
}

// The first action in the cancel style, or -1. Any further one in that style is laid out like an
// ordinary button.
int AlertController::cancelIndex() const {
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions.at(i).style == AlertAction::Style::Cancel)
            return i;
    }
    return -1;
}

// The one action in the default style, or -1. OK with Delete (destructive) and Cancel gives OK's
// index; Save and Discard, both in the default style, give -1. A destructive action is not
// considered.
int AlertController::defaultIndex() const {
    int found = -1;
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions.at(i).style != AlertAction::Style::Default)
            continue;
        if (found >= 0)
            return -1; // several candidates: Enter would be a guess
        found = i;
    }
    return found;
}

// Two alert buttons share a row, cancel on the left; otherwise they are
// stacked with cancel last (action sheets put it on a card of its own).
void AlertController::viewDidLoad() {
    // Sized up front because buildButtons() fills the slots by action index, in display order
    // rather than from first to last.
    m_buttons = QList<QAbstractButton*>(m_actions.size(), nullptr);
    const int cancel = cancelIndex();
    QList<int> order;
    for (int i = 0; i < m_actions.size(); ++i) {
        if (i != cancel)
            order.append(i);
    }
    // Decides whether the topmost button needs a line above it; with an empty header there is
    // nothing to separate it from.
    const bool hasHeader =
        !m_alertTitle.isEmpty() || !m_message.isEmpty() || !m_textFields.isEmpty();
    if (m_style == Style::ActionSheet) {
        if (!order.isEmpty())
            m_cardLayout->addWidget(buildButtons(order, false, m_card, hasHeader));
        if (cancel >= 0) {
            m_cancelCard = new DialogCard(this);
            auto* layout = new QVBoxLayout(m_cancelCard);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(buildButtons({cancel}, false, m_cancelCard, false));
        }
    } else {
        if (cancel >= 0)
            order.append(cancel);
        // Cancel was appended last and moves to the front. For the actions Cancel, OK the order
        // goes from 1, 0 to 0, 1. Three actions keep cancel at the end and are stacked; two
        // without a cancel action share a row in the order they were added.
        if (order.size() == 2 && cancel >= 0)
            std::rotate(order.begin(), order.end() - 1, order.end());
        if (!order.isEmpty())
            m_cardLayout->addWidget(buildButtons(order, order.size() == 2, m_card, hasHeader));
    }
    // The buttons just added change the heights the cards need, so they are placed now instead of
    // at the next resize.
    placeCards();
}

// The buttons are made on the card they end up on: a widget moved into a
// layout later counts as hidden until the next event loop turn, and the card
// would be measured without it. Lines separate the buttons from each other
// and, when `lineAbove`, from what is above them.
QWidget* AlertController::buildButtons(const QList<int>& indexes, bool inRow, QWidget* card,
                                       bool lineAbove) {
    auto* area = new QWidget(card);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout* row = nullptr;
    if (inRow) {
        if (lineAbove)
            column->addWidget(new Hairline(Qt::Horizontal, area));
        row = new QHBoxLayout;
        row->setSpacing(0);
        column->addLayout(row);
    }
    for (int index : indexes) {
        auto* button = new AlertActionButton(m_actions.at(index), area);
        // Stored by action index, not by place on screen, so that keyPressEvent() can turn a
        // focused button back into its action.
        m_buttons[index] = button;
        connect(button, &QAbstractButton::clicked, this, [this, index] { triggerAction(index); });
        if (row) {
            if (row->count() > 0)
                row->addWidget(new Hairline(Qt::Vertical, area));
            // Equal stretch gives both buttons the same share of the free width.
            row->addWidget(button, 1);
            continue;
        }
        // Three stacked buttons get two lines, or three with `lineAbove`: the first button has a
        // line just in that case, the others each have one.
        if (lineAbove || column->count() > 0)
            column->addWidget(new Hairline(Qt::Horizontal, area));
        column->addWidget(button);
    }
    return area;
}

void AlertController::placeCards() {
    if (m_style == Style::Alert) {
        const int cardWidth = std::min(alertWidth, width() - 2 * sheetMargin);
        const int cardHeight = std::min(heightAtWidth(m_card, cardWidth), height());
        m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth,
                            cardHeight);
        return;
    }
    const int cardWidth = std::min(sheetMaxWidth, width() - 2 * sheetMargin);
    const int x = (width() - cardWidth) / 2;
    // Sheets are built upwards from here. In a view 600 high with a cancel card of 44, the cancel
    // card covers 548 to 592 and the main card ends at 540, leaving a gap of sheetMargin between
    // them.
    int bottom = height() - sheetMargin;
    if (m_cancelCard) {
        const int cancelHeight = heightAtWidth(m_cancelCard, cardWidth);
        m_cancelCard->setGeometry(x, bottom - cancelHeight, cardWidth, cancelHeight);
        bottom -= cancelHeight + sheetMargin;
    }
    // Capped at the space left above `bottom`, so that a tall sheet starts at the top edge instead
    // of above it.
    const int cardHeight = std::min(heightAtWidth(m_card, cardWidth), bottom);
    m_card->setGeometry(x, bottom - cardHeight, cardWidth, cardHeight);
}

bool AlertController::isOnCard(QPoint position) const {
    return m_card->geometry().contains(position) ||
           (m_cancelCard && m_cancelCard->geometry().contains(position));
}

// False means there is no cancel action and nothing happened, so the alert stays up. With one, the
// request counts as handled even after another action has been triggered.
bool AlertController::cancelRequested() {
    const int cancel = cancelIndex();
    if (cancel < 0)
        return false;
    triggerAction(cancel);
    return true;
}

void AlertController::focusFirstChild() {
    // May be -1, for which value() on m_buttons yields null; the alert itself then takes the focus
    // and no button is armed.
    const int preferred = defaultIndex();
    if (!m_textFields.isEmpty())
        ViewController::focusFirstChild();
    else if (QAbstractButton* button = m_buttons.value(preferred))
        button->setFocus(Qt::TabFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void AlertController::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* focusedButton = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    // A focused button that is not one of the alert's own gives -1, just like focus in a text
    // field, and Enter then falls to the default action. If there is none either, the key goes on
    // to the base class.
    const int focused = focusedButton ? int(m_buttons.indexOf(focusedButton)) : -1;
    const int chosen = focused >= 0 ? focused : defaultIndex();
    if (enter && chosen >= 0) {
        triggerAction(chosen);
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

// Presses that no button or field took arrive here, from the dimmed
// background or from the card itself.
void AlertController::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    // Where the press began decides, not where it ended: pressing on the card and releasing beside
    // it does not cancel a sheet.
    m_pressedOnCard = isOnCard(event->position().toPoint());
    event->accept();
}

void AlertController::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts as a tap if a left press arrived here before it and the mouse is still
    // within the view.
    const bool tapped = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (!tapped)
        return;
    // A tap handler replaces the cancel path of a sheet and runs for taps on the card too; it has
    // to dismiss the alert itself if that is wanted.
    if (m_tapHandler) {
        m_tapHandler();
        return;
    }
    // Tapping beside an action sheet is its cancel path.
    if (m_style == Style::ActionSheet && !m_pressedOnCard)
        cancelRequested();
}

void AlertController::paintEvent(QPaintEvent*) {
    DialogCard::paintDimming(*this);
}

void AlertController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    placeCards();
}
