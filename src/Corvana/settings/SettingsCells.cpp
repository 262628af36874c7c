/*
 * Draws the two kinds of row of a grouped table: a coloured header band with rounded top corners,
 * and rows that continue the card below it down to a last one with rounded bottom corners. Both
 * take their content through configure, which stores it and schedules a repaint; paintEvent then
 * fills the shape with colours read from the palette at that moment. A row's texts, chevron and
 * optional embedded widgets are child widgets in a horizontal layout over that background. The
 * detail text and the chevron carry fixed colours, so the row renews them when the palette
 * changes.
 */
#include "settings/SettingsCells.h"

#include "platform/SystemColors.h"
#include "platform/ui/Symbols.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 8;
constexpr int chevronSize = 14;
constexpr int headerTitlePixelSize = 13;
constexpr int selectionRingWidth = 2;

// A rectangle with only its top or only its bottom corners rounded.
QPainterPath halfRoundedRect(const QRectF& rect, qreal radius, bool top) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    // The square part leaves out a strip as high as the radius at the rounded edge, so the union
    // fills the two opposite corners. For a header band from y 22 to 57 with radius 10 it spans 32
    // to 57, and the curves at the top remain.
    QPainterPath square;
    square.addRect(top ? rect.adjusted(0, radius, 0, 0) : rect.adjusted(0, 0, 0, -radius));
    return path.united(square);
}

QColor secondaryLabelColour(const QPalette& palette) {
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.55F);
    return colour;
}

} // namespace

bool SettingsColors::isDark(const QPalette& palette) {
    return SystemColors::isDark(palette);
}

QColor SettingsColors::groupedBackground(const QPalette& palette) {
    return SystemColors::groupedBackground(palette);
}

QColor SettingsColors::rowSurface(const QPalette& palette) {
    return SystemColors::secondaryGroupedBackground(palette);
}

QColor SettingsColors::headerBand(const QPalette& palette) {
    return isDark(palette) ? QColor(81, 36, 1) : QColor(174, 219, 254);
}

SettingsHeaderCell::SettingsHeaderCell(QWidget* parent)
    : CollectionViewCell(parent) {
    // Mouse events pass to the widget beneath, so a header takes no clicks or hover.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsHeaderCell::configure(const QString& title) {
    m_title = title;
    update();
}

int SettingsHeaderCell::heightForWidth(int) const {
    // The width plays no part: the height is always 22 + 35 = 57.
    return groupGap + bandHeight;
}

QSize SettingsHeaderCell::sizeHint() const {
    return {width(), heightForWidth(width())};
}

void SettingsHeaderCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The band sits at the bottom of the cell; the 22 pixels above it stay unpainted and form the
    // gap between groups.
    const QRectF band(0, height() - bandHeight, width(), bandHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SettingsColors::headerBand(palette()));
    painter.drawPath(halfRoundedRect(band, cornerRadius, true));
    QFont font = QApplication::font();
    font.setPixelSize(headerTitlePixelSize);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    painter.setFont(font);
    QColor text = palette().color(QPalette::WindowText);
    text.setAlphaF(0.75F);
    painter.setPen(text);
    painter.drawText(band.adjusted(horizontalPadding, 0, -horizontalPadding, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

SettingsRowCell::SettingsRowCell(QWidget* parent)
    : CollectionViewCell(parent)
    , m_layout(new QHBoxLayout(this))
    , m_titleLabel(new QLabel(this))
    , m_detailLabel(new QLabel(this))
    , m_chevron(new QLabel(this)) {
    // Makes Qt repaint the row when the pointer enters or leaves, which the hover tint in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_detailLabel->setObjectName(QStringLiteral("detailLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_detailLabel->setTextFormat(Qt::PlainText);
    QFont font = QApplication::font();
    font.setPixelSize(titlePixelSize);
    m_titleLabel->setFont(font);
    m_detailLabel->setFont(font);
    updateDetailColour();
    // Clicks on the texts go through to the list, which reports the row.
    for (QLabel* label : {m_titleLabel, m_detailLabel, m_chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding,
                                 verticalPadding);
    m_layout->setSpacing(10);
    m_layout->addWidget(m_titleLabel, 1);
    m_layout->addWidget(m_detailLabel);
    m_layout->addWidget(m_chevron);
    updateChevron();
}

void SettingsRowCell::configure(const Content& content) {
    m_lastInGroup = content.lastInGroup;
    m_titleLabel->setText(content.title);
    // A leading widget replaces the title on screen, but the text is still set, so title() keeps
    // reporting it.
    m_titleLabel->setVisible(!content.leading);
    // The application's style sheet decides label colours over palettes.
    m_titleLabel->setStyleSheet(content.titleColour.isValid()
                                    ? QStringLiteral("color: %1;").arg(content.titleColour.name())
                                    : QString());
    m_detailLabel->setText(content.detail);
    m_detailLabel->setVisible(!content.detail.isEmpty());
    m_chevron->setVisible(content.disclosure);
    // A widget passed again in a later call keeps its place and is not inserted twice.
    if (content.leading != m_leading) {
        m_leading = content.leading;
        place(m_leading, 0, 0);
    }
    if (content.trailing != m_trailing) {
        m_trailing = content.trailing;
        // Looked up after the leading widget is in, since that shifts the chevron from index 2 to
        // 3; the trailing widget lands just before it. The stretch of 1 takes over from the hidden
        // title, which otherwise fills the free width.
        place(m_trailing, m_layout->indexOf(m_chevron), m_leading ? 1 : 0);
    }
    update();
    updateGeometry();
}

void SettingsRowCell::place(QWidget* widget, int index, int stretch) {
    if (!widget)
        return;
    // The layout makes the widget a child of this cell. Changing parent hides a widget, hence the
    // explicit show.
    m_layout->insertWidget(index, widget, stretch);
    widget->show();
}

QString SettingsRowCell::title() const {
    return m_titleLabel->text();
}

QString SettingsRowCell::detail() const {
    return m_detailLabel->text();
}

void SettingsRowCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    update();
}

void SettingsRowCell::changeEvent(QEvent* event) {
    CollectionViewCell::changeEvent(event);
    // The detail label's sheet and the chevron's pixmap have the old colour baked in and would not
    // follow the new palette by themselves.
    if (event->type() == QEvent::PaletteChange) {
        updateDetailColour();
        updateChevron();
    }
}

void SettingsRowCell::updateDetailColour() {
    const QColor colour = secondaryLabelColour(palette());
    m_detailLabel->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);")
                                     .arg(colour.red())
                                     .arg(colour.green())
                                     .arg(colour.blue())
                                     .arg(colour.alpha()));
}

void SettingsRowCell::updateChevron() {
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(0.3F);
    m_chevron->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), colour,
                                         QSize(chevronSize, chevronSize),
                                         qApp->devicePixelRatio()));
}

void SettingsRowCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QColor fill = SettingsColors::rowSurface(palette());
    // Hover tints only rows with a visible chevron, and a highlight wins over hover. With a white
    // fill and black text, a highlighted row drops to 88 % (224 of 255) and a hovered one to 95 %
    // (242).
    if (isHighlighted() || (underMouse() && m_chevron->isVisible())) {
        // A touch of the text colour reads as "lighter" on dark and "darker" on light.
        const QColor tint = palette().color(QPalette::WindowText);
        const float share = isHighlighted() ? 0.12F : 0.05F;
        fill = QColor::fromRgbF(fill.redF() * (1 - share) + tint.redF() * share,
                                fill.greenF() * (1 - share) + tint.greenF() * share,
                                fill.blueF() * (1 - share) + tint.blueF() * share);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QPainterPath shape =
        m_lastInGroup ? halfRoundedRect(area, cornerRadius, false) : [&area] {
            QPainterPath path;
            path.addRect(area);
            return path;
        }();
    painter.drawPath(shape);
    if (!m_lastInGroup) {
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.12F);
        painter.setPen(QPen(line, 1));
        // The line starts at the title's left padding, and the half pixel centres its 1-pixel
        // stroke on the cell's bottom pixel row. The last row has none, as the card ends there.
        painter.drawLine(QPointF(horizontalPadding, height() - 0.5),
                         QPointF(width(), height() - 0.5));
    }
    if (isSelected()) {
        // Half the pen width, here 1, keeps the whole stroke inside the cell; on the bare edge its
        // outer half would be clipped. The ring comes last so that it lies over the fill and the
        // separator.
        const qreal inset = selectionRingWidth / 2.0;
        painter.setPen(QPen(SystemColors::blue(), selectionRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), cornerRadius / 2.0,
                                cornerRadius / 2.0);
    }
}
