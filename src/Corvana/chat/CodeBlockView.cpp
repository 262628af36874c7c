/*
 * Shows code in a text view under a header row with a label and a copy button. setCode fills the
 * view and keeps the plain text for the clipboard. The height calculation and resizeEvent use the
 * same header and inset, and must change together or the code gets a different height from the one
 * asked for.
 */
#include "chat/CodeBlockView.h"

#include "chat/ActionButton.h"
#include "chat/ScrollingTextView.h"
#include "platform/Localizable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int inset = 10;
constexpr int cornerRadius = 8;
} // namespace

CodeBlockView::CodeBlockView(QWidget* parent)
    : QWidget(parent)
    , m_languageLabel(new QLabel(this))
    , m_copyButton(
          new ActionButton(QStringLiteral("doc.on.doc"), Localizable::tr("Copy Code"), this))
    , m_codeView(new ScrollingTextView(this)) {
    QFont small = m_languageLabel->font();
    // A font set in points has a pixel size of -1 and gets 11; 13 pixels become 11, and 11 become
    // 10, the minimum.
    small.setPixelSize(std::max(10, small.pixelSize() > 0 ? small.pixelSize() - 2 : 11));
    m_languageLabel->setFont(small);
    m_languageLabel->setForegroundRole(QPalette::PlaceholderText);
    connect(m_copyButton, &ActionButton::clicked, this, &CodeBlockView::copyTapped);
}

void CodeBlockView::setCode(const MarkdownBlock& block, const MarkdownDocument::Look& look) {
    m_code = block.text;
    m_languageLabel->setText(block.language);
    m_tint = look.codeBackground;
    MarkdownDocument::writeCode(m_codeView->document(), block, look);
    // The size hint depends on the code, so the layout has to ask for it again.
    updateGeometry();
    update();
}

int CodeBlockView::headerHeight() const {
    return ActionButton::side;
}

int CodeBlockView::heightForWidth(int width) const {
    // A width of 300 leaves 280 for the code.
    return headerHeight() + m_codeView->heightForWidth(std::max(1, width - 2 * inset)) + inset;
}

QSize CodeBlockView::sizeHint() const {
    const int width = m_codeView->naturalWidth() + 2 * inset;
    return {width, heightForWidth(width)};
}

void CodeBlockView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int header = headerHeight();
    m_languageLabel->setGeometry(inset, 0, width() - 2 * inset - ActionButton::side, header);
    m_copyButton->move(width() - ActionButton::side - inset / 2, 0);
    m_codeView->setGeometry(inset, header, std::max(1, width() - 2 * inset),
                            std::max(0, height() - header - inset));
}

void CodeBlockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath block;
    block.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(block, m_tint);
}

void CodeBlockView::copyTapped() {
    // Uses the kept text, so the formatting of the document cannot change what is copied.
    QGuiApplication::clipboard()->setText(m_code);
}
