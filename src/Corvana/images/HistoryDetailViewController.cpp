/*
 * Builds the screen of one history entry from a copy of the entry taken at construction.
 * viewDidLoad() reads the picture once, stacks picture, text and optional button in a column, and
 * puts that column in a scroll area whose content is sized by hand. Each resize of the viewport
 * comes through eventFilter() to fitContentToViewport(), which settles the scroll bar first and
 * the content size second. The buttons either open the share dialog with the loaded picture or
 * emit a request signal; the screen itself starts no new work.
 */
#include "images/HistoryDetailViewController.h"

#include "images/HistoryCell.h"
#include "platform/Localizable.h"
#include "platform/ui/FilledButtonStyle.h"
#include "platform/ui/ShareDialog.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"
#include "storage/HistoryManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr qreal pictureCornerRadius = 12;
constexpr int actionCornerRadius = 12;
constexpr int shareIconSize = 20;
constexpr int shareInset = 10;
constexpr int sectionGap = 20;
// A picture is at most this tall; a missing one leaves a frame this tall.
constexpr int maximumPictureHeight = 600;
constexpr int emptyPictureHeight = 250;

// The picture at the width of the column, as tall as its proportions ask,
// with the share button in its top-right corner.
class PictureView : public RoundedImageView {
public:
    explicit PictureView(QWidget* parent)
        : RoundedImageView(pictureCornerRadius, parent) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // Only stores the pointer; the button gets its place in resizeEvent(), measured from the right
    // edge.
    void setCornerButton(QWidget* button) { m_cornerButton = button; }

    bool hasHeightForWidth() const override { return true; }
    // A 1600 x 1200 picture in a column 688 wide asks for 688 * 1200 / 1600 = 516. A 1000 x 2000
    // one would ask for 1376 and is held at 600, where it is drawn 300 wide with grey at both
    // sides. The null and zero-width test also guards the division.
    int heightForWidth(int width) const override {
        if (image().isNull() || image().width() == 0)
            return emptyPictureHeight;
        return std::min(maximumPictureHeight, width * image().height() / image().width());
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        RoundedImageView::resizeEvent(event);
        if (m_cornerButton)
            m_cornerButton->move(width() - shareInset - m_cornerButton->width(), shareInset);
    }

private:
    QWidget* m_cornerButton = nullptr;
};

} // namespace

HistoryDetailViewController::HistoryDetailViewController(HistoryManager& history, HistoryItem item,
                                                         QWidget* parent)
    : ViewController(parent)
    , m_history(history)
    , m_historyItem(std::move(item)) {
    setTitle(Localizable::tr("Details"));
}

// Texts ------------------------------------------------------------------------

QList<HistoryDetailViewController::TextPart>
HistoryDetailViewController::textParts(const HistoryItem& item) {
    QList<TextPart> parts;
    if (item.type == HistoryItemType::generated) {
        if (item.style)
            parts.append({Localizable::tr("Style:"), *item.style});
        parts.append({Localizable::tr("Prompt:"), item.prompt});
    } else {
        parts.append({Localizable::tr("Prompt:"), item.prompt});
        if (item.response)
            parts.append({Localizable::tr("Response:"), *item.response});
    }
    // The line feed separates parts, so the final one goes without; otherwise the text would end
    // in a blank line.
    parts.last().lineFeed = false;
    return parts;
}

// The values keep their own line breaks and blanks (pre-wrap).
QString HistoryDetailViewController::richText(const QList<TextPart>& parts) {
    QString html = QStringLiteral("<div style=\"white-space: pre-wrap;\">");
    for (const TextPart& part : parts) {
        // Labels and values are escaped, so a prompt containing "<b>" shows those characters and
        // does not turn bold. Both values go into one arg() call, which fills the markers in a
        // single pass: a "%2" inside a label is not taken for a marker.
        html += QStringLiteral("<b>%1</b> %2")
                    .arg(part.label.toHtmlEscaped(), part.value.toHtmlEscaped());
        if (part.lineFeed)
            html += QLatin1Char('\n');
    }
    return html + QStringLiteral("</div>");
}

QString HistoryDetailViewController::actionTitle(HistoryItemType type) {
    return type == HistoryItemType::generated ? Localizable::tr("Regenerate")
                                              : Localizable::tr("Reanalyze");
}

// Widgets ----------------------------------------------------------------------

void HistoryDetailViewController::viewDidLoad() {
    // A picture that cannot be loaded becomes a null image, which PictureView shows as a grey
    // frame 250 tall and shareButtonTapped() turns away.
    m_image = m_history.loadImage(m_historyItem.imageUrl).value_or(QImage());

    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The column is sized here, to the viewport's width and its own height
    // for that width (the scroll area's own sizing misjudges wrapped text).
    m_scrollView->setWidgetResizable(false);
    // The viewport is watched, not the screen, because its width also changes when the scroll bar
    // comes or goes.
    m_scrollView->viewport()->installEventFilter(this);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setMaximumWidth(maximumContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(sectionGap);

    auto* picture = new PictureView(content);
    picture->setObjectName(QStringLiteral("imageView"));
    // Set before the column is first measured: setImage() asks for a repaint but not for a new
    // layout, while the height of this view depends on the picture.
    picture->setImage(m_image);
    m_imageView = picture;
    // A child of the picture and not of the column, so it lies over the image and moves along with
    // it when scrolling.
    m_shareButton = new QToolButton(picture);
    m_shareButton->setObjectName(QStringLiteral("shareButton"));
    m_shareButton->setFixedSize(shareButtonSize, shareButtonSize);
    m_shareButton->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), Qt::white));
    m_shareButton->setIconSize(QSize(shareIconSize, shareIconSize));
    m_shareButton->setToolTip(Localizable::tr("Share"));
    m_shareButton->setAccessibleName(Localizable::tr("Share"));
    m_shareButton->setCursor(Qt::PointingHandCursor);
    // The radius is half the side, 40 / 2 = 20, which makes the square button a circle.
    m_shareButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: %1px;"
                       " background: rgba(0, 0, 0, 120); }"
                       "QToolButton:hover { background: rgba(0, 0, 0, 160); }"
                       "QToolButton:pressed { background: rgba(0, 0, 0, 200); }")
            .arg(shareButtonSize / 2));
    picture->setCornerButton(m_shareButton);
    connect(m_shareButton, &QToolButton::clicked, this,
            &HistoryDetailViewController::shareButtonTapped);
    column->addWidget(picture);

    m_combinedTextView = new QLabel(content);
    m_combinedTextView->setObjectName(QStringLiteral("combinedTextView"));
    m_combinedTextView->setFont(systemFont(textPixelSize));
    m_combinedTextView->setTextFormat(Qt::RichText);
    m_combinedTextView->setWordWrap(true);
    m_combinedTextView->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                                Qt::TextSelectableByKeyboard);
    m_combinedTextView->setText(richText(textParts(m_historyItem)));
    column->addWidget(m_combinedTextView);

    // The flag is read at this point only, so changing it after the screen has loaded neither adds
    // nor removes the button.
    if (!m_hideActionButton) {
        m_actionButton = new QPushButton(actionTitle(m_historyItem.type), content);
        m_actionButton->setObjectName(QStringLiteral("actionButton"));
        m_actionButton->setFixedHeight(actionButtonHeight);
        m_actionButton->setFont(systemFont(17, QFont::DemiBold));
        m_actionButton->setStyleSheet(filledButtonStyle(actionCornerRadius));
        m_actionButton->setCursor(Qt::PointingHandCursor);
        connect(m_actionButton, &QPushButton::clicked, this,
                &HistoryDetailViewController::actionButtonTapped);
        column->addWidget(m_actionButton);
    }
    // Takes up the spare height when the content is stretched to fill a tall viewport, keeping the
    // parts together at the top.
    column->addStretch();

    // The column is centred on wide windows.
    auto* centred = new QWidget;
    // With its maximum width of 720, the column is centred by the row in whatever wider space it
    // gets.
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content);
    m_scrollView->setWidget(centred);
    // Needs the widget set above, since it measures the scroll area's widget. Later viewport
    // resizes repeat the calculation.
    fitContentToViewport();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
}

// The resize is only observed: the event still goes on to the base class and the viewport.
bool HistoryDetailViewController::eventFilter(QObject* watched, QEvent* event) {
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        fitContentToViewport();
    return ViewController::eventFilter(watched, event);
}

// The scroll bar is there exactly when the column is taller than the whole
// screen: deciding at the full width keeps the bar from flickering.
void HistoryDetailViewController::fitContentToViewport() {
    QWidget* content = m_scrollView->widget();
    // This is the size the viewport would have with no scroll bars, so the answer does not depend
    // on whether the bar is showing now. A column that fits at the full width but not beside a bar
    // would otherwise switch back and forth.
    const QSize full = m_scrollView->maximumViewportSize();
    const bool overflows = content->heightForWidth(full.width()) > full.height();
    m_scrollView->setVerticalScrollBarPolicy(overflows ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
    // Read after the policy is set, because a bar that has just appeared narrows the viewport and
    // the text then wraps to more lines. The content is made at least as tall as the viewport: a
    // column of 400 in a viewport of 600 gets 600.
    const QSize viewport = m_scrollView->viewport()->size();
    content->resize(viewport.width(),
                    std::max(viewport.height(), content->heightForWidth(viewport.width())));
}

// Actions ----------------------------------------------------------------------

// The style is not carried over, nor is the stored question: the new screen
// starts as it always does.
void HistoryDetailViewController::actionButtonTapped() {
    // An entry carries either its prompt or its picture into the request. The picture is loaded
    // anew here, and a null image is sent when that fails.
    if (m_historyItem.type == HistoryItemType::generated)
        emit regenerateRequested(m_historyItem.prompt);
    else
        emit reanalyzeRequested(m_history.loadImage(m_historyItem.imageUrl).value_or(QImage()));
}

// Before viewDidLoad() the image is still null, so a call that early also returns null, without
// touching the button that does not exist yet.
ShareDialog* HistoryDetailViewController::shareButtonTapped() {
    if (m_image.isNull())
        return nullptr;
    return ShareDialog::present(m_shareButton, {m_image});
}
