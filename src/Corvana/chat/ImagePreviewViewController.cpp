/*
 * Shows one picture above a dimmed window, with buttons to copy, share, save and close it. open
 * creates the preview and lets the topmost presented controller present it; viewDidLoad builds the
 * widgets, and placeViews positions them then and after each resize. The close button, a click on
 * the dark area and a cancel request all end in closeTapped. Copying, sharing and saving use the
 * picture as it was passed in, not the scaled one on screen.
 */
#include "chat/ImagePreviewViewController.h"

#include "chat/PictureView.h"
#include "platform/Localizable.h"
#include "platform/ui/PictureLibrary.h"
#include "platform/ui/ShareDialog.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/Toast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

namespace {
constexpr int closeButtonSide = 48;
constexpr int closeSymbolSize = 36;
constexpr int edgeMargin = 16;
constexpr int toolbarSymbolSize = 24;
constexpr int toolbarBottomMargin = 24;

// Used for the toolbar and for the close button. Set on the toolbar, it also reaches the buttons
// inside, because a style sheet applies to child widgets. The alpha values are out of 255: 38 is
// about 15 percent and 64 about 25.
const QString toolbarStyle = QStringLiteral(
    "QToolButton { color: white; border: none; border-radius: 10px; padding: 6px 10px; }"
    "QToolButton:hover { background-color: rgba(255, 255, 255, 38); }"
    "QToolButton:pressed { background-color: rgba(255, 255, 255, 64); }");
} // namespace

ImagePreviewViewController::ImagePreviewViewController(QImage image, QWidget* parent)
    : ViewController(parent)
    , m_image(std::move(image)) {
    setAutoFillBackground(false); // the window shows through the dark background
}

// Returns null, with no preview created, when there is no controller to present it. Passing the
// image on by value is cheap, since QImage shares its pixels between copies.
ImagePreviewViewController* ImagePreviewViewController::open(QWidget* from, const QImage& image) {
    ViewController* presenter = ViewController::topmostPresented(from ? from->window() : nullptr);
    if (!presenter)
        return nullptr;
    auto* preview = new ImagePreviewViewController(image);
    presenter->present(preview, true);
    return preview;
}

void ImagePreviewViewController::viewDidLoad() {
    m_imageView = new PictureView(m_image, PictureView::ContentMode::AspectFit, 0, this);
    m_imageView->setObjectName(QStringLiteral("imageView"));

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), Qt::white));
    m_closeButton->setIconSize(QSize(closeSymbolSize, closeSymbolSize));
    m_closeButton->setToolTip(Localizable::tr("Close"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setStyleSheet(toolbarStyle);
    connect(m_closeButton, &QToolButton::clicked, this, &ImagePreviewViewController::closeTapped);

    m_bottomToolbar = new QWidget(this);
    m_bottomToolbar->setObjectName(QStringLiteral("bottomToolbar"));
    // Clicks between the buttons belong to the toolbar, not to the background.
    m_bottomToolbar->setAttribute(Qt::WA_NoMousePropagation);
    m_bottomToolbar->setStyleSheet(toolbarStyle);
    auto* toolbarLayout = new QHBoxLayout(m_bottomToolbar);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    toolbarLayout->setSpacing(toolbarButtonSpacing);
    m_copyImageButton = makeToolbarButton(QStringLiteral("doc.on.doc"), Localizable::tr("Copy"));
    m_shareImageButton =
        makeToolbarButton(QStringLiteral("square.and.arrow.up"), Localizable::tr("Share"));
    m_saveImageButton =
        makeToolbarButton(QStringLiteral("square.and.arrow.down"), Localizable::tr("Save"));
    for (QToolButton* button : {m_copyImageButton, m_shareImageButton, m_saveImageButton})
        toolbarLayout->addWidget(button);
    connect(m_copyImageButton, &QToolButton::clicked, this,
            &ImagePreviewViewController::copyImageTapped);
    connect(m_shareImageButton, &QToolButton::clicked, this,
            &ImagePreviewViewController::shareImageTapped);
    connect(m_saveImageButton, &QToolButton::clicked, this,
            &ImagePreviewViewController::saveImageTapped);
    // A resize that came before the widgets existed placed nothing, so they get their first
    // positions here.
    placeViews();
}

// Call it only after m_bottomToolbar exists, since the toolbar becomes the button's parent.
QToolButton* ImagePreviewViewController::makeToolbarButton(const QString& symbolName,
                                                           const QString& title) {
    auto* button = new QToolButton(m_bottomToolbar);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbolName, Qt::white));
    button->setIconSize(QSize(toolbarSymbolSize, toolbarSymbolSize));
    button->setText(title);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Shrinks a picture that is too large in either direction and never enlarges a small one. If 900 x
// 600 is allowed, 1800 x 600 becomes 900 x 300, while 300 x 200 stays as it is.
QRect ImagePreviewViewController::imageRect(QSize pictureSize, QSize windowSize) {
    const QSize allowed(int(windowSize.width() * maximumWidthFraction),
                        int(windowSize.height() * maximumHeightFraction));
    QSize shown = pictureSize;
    if (shown.width() > allowed.width() || shown.height() > allowed.height())
        shown = pictureSize.scaled(allowed, Qt::KeepAspectRatio);
    // y grows downwards, so a positive centreOffset moves the picture above the middle of the
    // window.
    const QPoint centre(windowSize.width() / 2, windowSize.height() / 2 - centreOffset);
    return {centre.x() - shown.width() / 2, centre.y() - shown.height() / 2, shown.width(),
            shown.height()};
}

void ImagePreviewViewController::placeViews() {
    // The image view is the first widget viewDidLoad makes and stands for all of them here:
    // without it there is nothing to place yet.
    if (!m_imageView)
        return;
    // Counts in logical units: an image of 800 x 600 pixels with a device pixel ratio of 2 is
    // shown at 400 x 300.
    const QSizeF natural = m_image.deviceIndependentSize();
    m_imageView->setGeometry(imageRect(natural.toSize(), size()));
    // In a window 1000 wide the button starts at 1000 - 16 - 48 = 936.
    m_closeButton->setGeometry(width() - edgeMargin - closeButtonSide, edgeMargin, closeButtonSide,
                               closeButtonSide);
    // The width follows from the translated titles, so it is asked for each time; a toolbar 300
    // wide in a window of 1000 starts at 350.
    const QSize toolbar = m_bottomToolbar->sizeHint();
    m_bottomToolbar->setGeometry((width() - toolbar.width()) / 2,
                                 height() - toolbarBottomMargin - toolbar.height(), toolbar.width(),
                                 toolbar.height());
}

void ImagePreviewViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    placeViews();
}

void ImagePreviewViewController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor background(Qt::black);
    background.setAlphaF(backgroundOpacity);
    painter.fillRect(rect(), background);
}

void ImagePreviewViewController::mousePressEvent(QMouseEvent* event) {
    // Clicks on the picture, the close button and the toolbar never get here:
    // those widgets take them.
    m_backgroundPressed = event->button() == Qt::LeftButton;
    // Keeps the press from being passed on to the parent widget.
    event->accept();
}

void ImagePreviewViewController::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs the left button pressed and released here. Qt sends the release to the widget
    // that took the press even when the pointer has left it, so the position is tested too;
    // dragging out of the window thus cancels the tap.
    const bool tapped = m_backgroundPressed && event->button() == Qt::LeftButton &&
                        rect().contains(event->position().toPoint());
    // Cleared whatever the outcome, so that a later release cannot count with an old press.
    m_backgroundPressed = false;
    event->accept();
    if (tapped)
        backgroundTapped(event->position().toPoint());
}

// A press on the background can be dragged onto the picture or a button, and the release still
// arrives here. Such a release lies inside one of the parts and does not close the preview.
void ImagePreviewViewController::backgroundTapped(QPoint position) {
    for (const QWidget* part : {static_cast<QWidget*>(m_imageView),
                                static_cast<QWidget*>(m_closeButton), m_bottomToolbar}) {
        if (part && part->geometry().contains(position))
            return;
    }
    closeTapped();
}

void ImagePreviewViewController::closeTapped() {
    dismiss(true);
}

// Takes the same way out as the close button, with the same animated dismissal.
bool ImagePreviewViewController::cancelRequested() {
    closeTapped();
    return true;
}

void ImagePreviewViewController::copyImageTapped() {
    QGuiApplication::clipboard()->setImage(m_image);
    Toast::show(this, Localizable::tr("Copied"));
}

void ImagePreviewViewController::shareImageTapped() {
    ShareDialog::present(m_shareImageButton, {m_image});
}

void ImagePreviewViewController::saveImageTapped() {
    // The preview may be closed and deleted before the result comes in. The QPointer is null by
    // then, whereas a captured this would dangle.
    PictureLibrary::save(m_image, [preview = QPointer(this)](bool saved) {
        if (preview)
            preview->imageSaved(saved);
    });
}

void ImagePreviewViewController::imageSaved(bool saved) {
    // The preview stays open in both cases, so the user can try again after an error.
    Toast::show(this, saved ? Localizable::tr("Saved") : Localizable::tr("Error"));
}
