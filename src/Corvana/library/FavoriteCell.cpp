/*
 * Shows a favourite as a card with a star, two blocks of elided text and a chevron, all placed by
 * hand inside the container view of the base class. The full texts are stored and cut to lines
 * again for each layout, so the labels never serve as the source. Measuring and placing repeat the
 * same steps: text width, line breaking, then block height. A change to one of them has to be made
 * in the other, or the card's height no longer fits its contents.
 */
#include "library/FavoriteCell.h"

#include "platform/SystemColors.h"
#include "platform/ui/ElidedText.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int padding = 16;
constexpr int starSize = 20;
constexpr int starGap = 12;
constexpr int chevronSize = 14;
constexpr int chevronGap = 12;
constexpr int textGap = 6;
constexpr int requestPixelSize = 16;
constexpr int responsePixelSize = 14;
constexpr int maximumRequestLines = 2;
constexpr int maximumResponseLines = 3;

// The height a label needs for these lines, as the label itself measures them.
int blockHeight(const QStringList& lines, const QFont& font) {
    // The rectangle is practically unbounded, so nothing wraps here and only the line breaks
    // passed in count towards the height.
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::AlignTop,
                      lines.join(QLatin1Char('\n')))
        .height();
}

} // namespace

FavoriteCell::FavoriteCell(QWidget* parent)
    : SwipeableCardCell(parent)
    , m_starIcon(new QLabel(containerView()))
    , m_requestLabel(makeTextLabel("requestLabel", requestPixelSize, QFont::DemiBold))
    , m_responseLabel(makeTextLabel("responseLabel", responsePixelSize, QFont::Normal))
    , m_chevronImageView(new QLabel(containerView())) {
    m_starIcon->setObjectName(QStringLiteral("starIcon"));
    m_starIcon->setPixmap(Symbols::pixmap(QStringLiteral("star.fill"), SystemColors::yellow(),
                                          QSize(starSize, starSize), qApp->devicePixelRatio()));
    m_chevronImageView->setObjectName(QStringLiteral("chevronImageView"));
    // Input goes through the symbols to the card.
    for (QLabel* label : {m_starIcon, m_chevronImageView})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes last because it recolours the response label and draws the chevron, which must both
    // exist. Called from the constructor, it runs this class's version even if a subclass
    // overrides it.
    applyCardColours();
}

void FavoriteCell::configure(const QString& request, const QString& response) {
    m_requestText = request;
    m_responseText = response;
    // Breaks the new texts at the current width straight away, since a reused card that keeps its
    // size may get no resize. The height can change with the texts, so the layout is told
    // afterwards.
    layoutCard();
    updateGeometry();
}

void FavoriteCell::prepareForReuse() {
    configure({}, {});
    SwipeableCardCell::prepareForReuse();
}

// Layout -----------------------------------------------------------------------

int FavoriteCell::textWidth(int cellWidth) const {
    // At a width of 320 this leaves 320 - 32 - 20 - 12 - 12 - 14 = 230 for both texts, and at
    // least 1 in a very narrow cell.
    return std::max(1, cellWidth - 2 * padding - starSize - starGap - chevronGap - chevronSize);
}

int FavoriteCell::textHeight(int cellWidth) const {
    const int width = textWidth(cellWidth);
    // The gap is counted even when the response is empty, just as the layout leaves it below the
    // request.
    return blockHeight(
               ElidedText::lines(m_requestText, m_requestLabel->font(), width, maximumRequestLines),
               m_requestLabel->font()) +
           textGap +
           blockHeight(ElidedText::lines(m_responseText, m_responseLabel->font(), width,
                                         maximumResponseLines),
                       m_responseLabel->font());
}

int FavoriteCell::heightForWidth(int width) const {
    // The star sets the least height: text shorter than 20 still gives 16 + 20 + 16 = 52.
    return padding + std::max(starSize, textHeight(width)) + padding;
}

QSize FavoriteCell::sizeHint() const {
    // A cell narrower than 320, such as one not laid out yet, is measured at 320, so its text does
    // not break into needlessly many lines.
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

void FavoriteCell::layoutCard() {
    const int cellWidth = width();
    const int cellHeight = height();
    m_starIcon->setGeometry(padding, padding, starSize, starSize);
    // The text starts at 16 + 20 + 12 = 48. In a cell 320 wide it ends at 278, which leaves the
    // gap of 12 before the chevron at 290.
    const int textLeft = padding + starSize + starGap;
    const int width = textWidth(cellWidth);
    const QStringList request =
        ElidedText::lines(m_requestText, m_requestLabel->font(), width, maximumRequestLines);
    const QStringList response =
        ElidedText::lines(m_responseText, m_responseLabel->font(), width, maximumResponseLines);
    m_requestLabel->setText(request.join(QLatin1Char('\n')));
    m_responseLabel->setText(response.join(QLatin1Char('\n')));
    // Measured from the lines actually shown, so the response moves up when the request takes a
    // single line.
    const int requestHeight = blockHeight(request, m_requestLabel->font());
    m_requestLabel->setGeometry(textLeft, padding, width, requestHeight);
    m_responseLabel->setGeometry(textLeft, padding + requestHeight + textGap, width,
                                 blockHeight(response, m_responseLabel->font()));
    m_chevronImageView->setGeometry(cellWidth - padding - chevronSize,
                                    (cellHeight - chevronSize) / 2, chevronSize, chevronSize);
}

void FavoriteCell::applyCardColours() {
    QPalette responsePalette = m_responseLabel->palette();
    // Which of the two roles a label draws with depends on its parent's background.
    responsePalette.setColor(QPalette::WindowText, SystemColors::grey());
    responsePalette.setColor(QPalette::Text, SystemColors::grey());
    m_responseLabel->setPalette(responsePalette);
    // The tertiary label colour: the text colour, faint.
    QColor tertiary = palette().color(QPalette::WindowText);
    tertiary.setAlphaF(0.3F);
    // The colour is drawn into the pixmap, so a change of palette shows only once the symbol is
    // made again here.
    m_chevronImageView->setPixmap(Symbols::pixmap(QStringLiteral("chevron.right"), tertiary,
                                                  QSize(chevronSize, chevronSize),
                                                  qApp->devicePixelRatio()));
}
