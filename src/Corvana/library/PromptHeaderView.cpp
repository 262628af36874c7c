#include "library/PromptHeaderView.h"

#include "platform/SystemColors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

namespace {

// More room above a header than below it: it belongs to the rows that follow.
constexpr int topPadding = 12;
constexpr int bottomPadding = 0;
// The title starts a little inside the cards' edge, as grouped lists do.
constexpr int sidePadding = 4;

} // namespace

PromptHeaderView::PromptHeaderView(QWidget* parent)
    : CollectionViewCell(parent)
    , m_titleLabel(new QLabel(this)) {
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont font = QApplication::font();
    font.setPixelSize(titlePixelSize);
    font.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(font);
    QPalette palette = m_titleLabel->palette();
    // Which of the two roles a label draws with depends on its parent's background.
    palette.setColor(QPalette::WindowText, SystemColors::grey());
    palette.setColor(QPalette::Text, SystemColors::grey());
    m_titleLabel->setPalette(palette);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PromptHeaderView::configure(const QString& categoryTitle) {
    m_titleLabel->setText(categoryTitle.toUpper());
}

int PromptHeaderView::heightForWidth(int) const {
    return topPadding + QFontMetrics(m_titleLabel->font()).height() + bottomPadding;
}

QSize PromptHeaderView::sizeHint() const {
    return {std::max(width(), 320), heightForWidth(width())};
}

void PromptHeaderView::resizeEvent(QResizeEvent* event) {
    CollectionViewCell::resizeEvent(event);
    m_titleLabel->setGeometry(sidePadding, topPadding, std::max(0, width() - 2 * sidePadding),
                              height() - topPadding - bottomPadding);
}
