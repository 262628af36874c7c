/*
 * Builds a voice's card and keeps its picture in step with the cell's state. The constructor makes
 * the widget tree once; configure then fills it for a voice, and prepareForReuse clears the row's
 * state before another voice is shown. CardView holds no state of its own: it asks the cell while
 * painting, so the methods that change what the frame or fill depends on call update on the card
 * afterwards.
 */
#include "speech/VoiceCell.h"

#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 12;
constexpr int iconGap = 12;
constexpr int trailingGap = 8;
constexpr int indicatorDiameter = 22;

// The card: the raised surface of the grouped look, a green frame for the
// voice in use, a touch darker (or lighter) under the mouse, pressed or
// selected with the keyboard; the keyboard selection of another voice also
// gets a blue ring.
class CardView : public QWidget {
public:
    CardView(const VoiceCell& cell, QWidget* parent)
        : QWidget(parent)
        , m_cell(cell) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = SystemColors::secondaryGroupedBackground(palette());
        if (m_cell.underMouse() || m_cell.isHighlighted() || m_cell.isSelected()) {
            const QColor tint = palette().color(QPalette::WindowText);
            // The fill is mixed with the text colour, which darkens a light card and lightens a
            // dark one. At 0.05, a channel of 1.0 with text at 0.0 becomes 0.95, and one of 0.1
            // with text at 1.0 becomes 0.145. A highlight gets the double share even if the mouse
            // is also over the card.
            const float share = m_cell.isHighlighted() ? 0.1F : 0.05F;
            fill = QColor::fromRgbF(fill.redF() * (1 - share) + tint.redF() * share,
                                    fill.greenF() * (1 - share) + tint.greenF() * share,
                                    fill.blueF() * (1 - share) + tint.blueF() * share);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), VoiceCell::cornerRadius, VoiceCell::cornerRadius);
        // Being the voice in use wins over the keyboard selection, so such a card stays green when
        // selected. The default QColor is invalid, which stands for no ring.
        const QColor ring = m_cell.isVoiceSelected() ? SystemColors::green()
                            : m_cell.isSelected()    ? SystemColors::blue()
                                                     : QColor();
        if (!ring.isValid())
            return;
        // A pen is centred on its path, so half its width would fall outside the widget and be
        // clipped. With a width of 2 the path moves in by 1 and its radius drops from 12 to 11,
        // which keeps the ring's outer edge on the corner of the fill.
        const qreal inset = VoiceCell::selectedBorderWidth / 2.0;
        painter.setPen(QPen(ring, VoiceCell::selectedBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                VoiceCell::cornerRadius - inset, VoiceCell::cornerRadius - inset);
    }

private:
    // The card is a child of this cell, so the reference holds for as long as the card paints. It
    // is bound while the cell is still being constructed, so the card's constructor must not read
    // from it.
    const VoiceCell& m_cell;
};

QPixmap symbol(const char* name, const QColor& tint, int size) {
    // The application's ratio is the highest among the screens, not that of the screen the cell is
    // on.
    return Symbols::pixmap(QString::fromLatin1(name), tint, QSize(size, size),
                           qApp->devicePixelRatio());
}

// A fixed square that keeps its place in the row while hidden.
void fixSquare(QWidget* widget, int side) {
    widget->setFixedSize(side, side);
    QSizePolicy policy = widget->sizePolicy();
    // Layouts normally give a hidden widget no room; with this the check mark can come and go
    // without the texts changing width.
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

// The icon's disc: the tint at a low opacity.
class VoiceCell::Disc : public QWidget {
public:
    using QWidget::QWidget;
    void setColor(const QColor& color) {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    // Invalid until setColor; the cell's constructor sets it through updateIcon before the first
    // paint.
    QColor m_color;
};

QString VoiceCell::displayName(const QString& voiceName) {
    QString name = voiceName;
    // The prefix has to go while its dashes are still there: "en-US-Neural2-F" becomes
    // "Neural2-F", then "Neural2 F". In the other order the prefix would no longer match.
    name.remove(QStringLiteral("en-US-"));
    name.replace(u'-', u' ');
    return name;
}

VoiceCell::VoiceCell(QWidget* parent)
    : CollectionViewCell(parent)
    , m_containerView(new CardView(*this, this))
    , m_voiceIconBackground(new Disc(m_containerView))
    , m_voiceIconImage(new QLabel(m_voiceIconBackground))
    , m_nameLabel(new QLabel(m_containerView))
    , m_genderLabel(new QLabel(m_containerView))
    , m_playButton(new QToolButton(m_containerView))
    , m_checkmarkImage(new QLabel(m_containerView))
    , m_playingIndicator(
          new ActivityIndicatorView(SystemColors::grey(), indicatorDiameter, m_containerView)) {
    // Makes Qt repaint the cell when the mouse enters or leaves, which the card needs because it
    // reads underMouse while painting.
    setAttribute(Qt::WA_Hover);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    m_voiceIconBackground->setObjectName(QStringLiteral("voiceIconBackground"));
    m_voiceIconImage->setObjectName(QStringLiteral("voiceIconImage"));
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_genderLabel->setObjectName(QStringLiteral("genderLabel"));
    m_playButton->setObjectName(QStringLiteral("playButton"));
    m_checkmarkImage->setObjectName(QStringLiteral("checkmarkImage"));
    m_playingIndicator->setObjectName(QStringLiteral("playingIndicator"));

    m_voiceIconBackground->setFixedSize(iconSize, iconSize);
    m_voiceIconImage->setGeometry(0, 0, iconSize, iconSize);
    m_voiceIconImage->setAlignment(Qt::AlignCenter);
    // A QLabel otherwise guesses whether its text is rich text; voice names come from outside and
    // are to be shown literally.
    for (QLabel* label : {m_nameLabel, m_genderLabel})
        label->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(systemFont(namePixelSize, QFont::DemiBold));
    m_genderLabel->setFont(systemFont(genderPixelSize));
    QPalette secondary = m_genderLabel->palette();
    secondary.setColor(QPalette::WindowText, SystemColors::grey());
    m_genderLabel->setPalette(secondary);

    m_playButton->setAutoRaise(true);
    m_playButton->setIcon(
        Symbols::icon(QStringLiteral("play.circle.fill"), SystemColors::blue(), playButtonSize));
    m_playButton->setIconSize(QSize(playButtonSize, playButtonSize));
    m_playButton->setCursor(Qt::PointingHandCursor);
    // The keyboard previews with Space on the list's selection.
    m_playButton->setFocusPolicy(Qt::NoFocus);
    m_playButton->setToolTip(Localizable::tr("Play a sample"));
    // The button has only an icon, so screen readers need a name for it.
    m_playButton->setAccessibleName(m_playButton->toolTip());
    connect(m_playButton, &QToolButton::clicked, this, &VoiceCell::playTapped);
    m_checkmarkImage->setAlignment(Qt::AlignCenter);
    m_checkmarkImage->setPixmap(
        symbol("checkmark.circle.fill", SystemColors::green(), checkmarkSize));
    fixSquare(m_playButton, playButtonSize);
    fixSquare(m_playingIndicator, playButtonSize);
    fixSquare(m_checkmarkImage, checkmarkSize);
    m_checkmarkImage->hide();

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_genderLabel);
    // The indicator lies on the play button's place.
    auto* playArea = new QWidget(m_containerView);
    // This holder takes one place in the row and has no layout, so its two children can overlap.
    fixSquare(playArea, playButtonSize);
    m_playButton->setParent(playArea);
    m_playingIndicator->setParent(playArea);
    const int indicatorOffset = (playButtonSize - indicatorDiameter) / 2;
    m_playingIndicator->setGeometry(indicatorOffset, indicatorOffset, indicatorDiameter,
                                    indicatorDiameter);

    auto* row = new QHBoxLayout(m_containerView);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->setSpacing(trailingGap);
    row->addWidget(m_voiceIconBackground);
    // Added to the row's own spacing: 8 + 4 gives the 12 between icon and texts.
    row->addSpacing(iconGap - trailingGap);
    // The texts take all the spare width, which keeps the play area and check mark at the right
    // edge.
    row->addLayout(texts, 1);
    row->addWidget(playArea);
    row->addWidget(m_checkmarkImage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_containerView);

    // updateIcon reads the tint, so it is set first; the icon is then complete even before
    // configure.
    m_iconTint = SystemColors::pink();
    updateIcon();
}

QWidget* VoiceCell::voiceIconBackground() const {
    return m_voiceIconBackground;
}

// Overwrites everything that depends on the voice, but leaves playAction to the caller.
void VoiceCell::configure(const Voice& voice, bool isSelected, bool isPlaying) {
    m_nameLabel->setText(displayName(QString::fromStdString(voice.name())));
    // Any gender other than MALE, neutral and unspecified included, takes the "Female" label and
    // the pink tint.
    const bool male = voice.ssml_gender() == texttospeech::MALE;
    m_genderLabel->setText(male ? Localizable::tr("Male") : Localizable::tr("Female"));
    m_iconTint = male ? SystemColors::blue() : SystemColors::pink();
    updateIcon();
    setVoiceSelected(isSelected);
    setPlaying(isPlaying);
}

void VoiceCell::setVoiceSelected(bool isSelected) {
    m_isVoiceSelected = isSelected;
    // The check mark is a widget of its own, but the green frame is painted by the card, hence the
    // separate update.
    m_checkmarkImage->setVisible(isSelected);
    m_containerView->update();
}

void VoiceCell::setPlaying(bool isPlaying) {
    m_isPlaying = isPlaying;
    m_playButton->setVisible(!isPlaying);
    if (isPlaying)
        m_playingIndicator->startAnimating();
    else
        m_playingIndicator->stopAnimating();
}

void VoiceCell::updateIcon() {
    QColor disc = m_iconTint;
    // Only the copy becomes translucent; the person symbol is drawn in the full tint over it.
    disc.setAlphaF(iconBackgroundOpacity);
    m_voiceIconBackground->setColor(disc);
    m_voiceIconImage->setPixmap(symbol("person.fill", m_iconTint, iconSymbolSize));
}

void VoiceCell::playTapped() {
    // The action is empty until the screen sets it and again after prepareForReuse; calling an
    // empty std::function would throw.
    if (playAction)
        playAction();
}

void VoiceCell::prepareForReuse() {
    // Without this a recycled cell could start the preview of its former voice. It also releases
    // whatever the action captured. The name, gender and icon stay until the next configure.
    playAction = nullptr;
    setVoiceSelected(false);
    setPlaying(false);
}

void VoiceCell::setSelected(bool selected) {
    // The base class goes first so that the new state is in place when the card repaints.
    CollectionViewCell::setSelected(selected);
    m_containerView->update();
}

void VoiceCell::highlightChanged() {
    m_containerView->update();
}
