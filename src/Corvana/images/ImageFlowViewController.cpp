/*
 * Shows six tiles in a scrolling grid and turns each click into a signal for whoever presents the
 * other screens. The views are made in viewDidLoad(), not in the constructor, so code that may run
 * earlier has to load them first or check that they exist. Any change in the viewport's size leads
 * to placeTiles(), which takes its measures from tileGrid(). The analysis tiles share
 * m_pendingAnalysisType: startAnalysis() sets it, and didReceivePhoto() joins it with the photo.
 */
#include "images/ImageFlowViewController.h"

#include "images/GradientTile.h"
#include "platform/Localizable.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// One row of the tile table. The action is a pointer to a member function, so viewDidLoad() can
// connect every tile in a single loop.
struct TileDescription {
    QString title;
    const char* symbolName;
    QColor startColour;
    QColor endColour;
    void (ImageFlowViewController::*action)();
};

// The order here is the order on screen. The grid's height is computed for columns * rows = 6
// tiles, so a seventh entry needs a larger rows constant, or it would lie below the content's
// edge.
QList<TileDescription> tileDescriptions() {
    return {
        {Localizable::tr("Generate Image"), "wand.and.stars", QColor(0xAF, 0x52, 0xDE),
         QColor(0x58, 0x56, 0xD6), &ImageFlowViewController::generateImage},
        {Localizable::tr("Ask about image"), "questionmark.circle.fill", QColor(0x00, 0x7A, 0xFF),
         QColor(0x32, 0xAD, 0xE6), &ImageFlowViewController::askAboutImageTapped},
        {Localizable::tr("What plant is that?"), "leaf.fill", QColor(0x34, 0xC7, 0x59),
         QColor(0x30, 0xB0, 0xC7), &ImageFlowViewController::whatPlantTapped},
        {Localizable::tr("What rock is that?"), "mountain.2.fill", QColor(0xFF, 0x95, 0x00),
         QColor(0xA2, 0x84, 0x5E), &ImageFlowViewController::whatRockTapped},
        {Localizable::tr("What insect is that?"), "ant.fill", QColor(0xFF, 0xCC, 0x00),
         QColor(0xFF, 0x95, 0x00), &ImageFlowViewController::whatInsectTapped},
        {Localizable::tr("History"), "clock.arrow.circlepath", QColor(0x8E, 0x8E, 0x93),
         QColor(0xC7, 0xC7, 0xCC), &ImageFlowViewController::historyButtonTapped},
    };
}

} // namespace

ImageFlowViewController::ImageFlowViewController(QWidget* parent)
    : ViewController(parent) {
    setTitle(Localizable::tr("Image AI"));
}

// Loads the view first, since the list is empty until viewDidLoad() has filled it.
QList<GradientTile*> ImageFlowViewController::tiles() {
    loadViewIfNeeded();
    return m_tiles;
}

void ImageFlowViewController::viewDidLoad() {
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeTiles() sizes the content itself, so the scroll area must not resize it as well.
    m_scrollArea->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("tilesView"));
    // Created in reading order, which is also the order of Tab.
    for (const TileDescription& description : tileDescriptions()) {
        auto* tile =
            new GradientTile(description.title, QString::fromLatin1(description.symbolName),
                             description.startColour, description.endColour, m_content);
        connect(tile, &GradientTile::clicked, this, description.action);
        m_tiles.append(tile);
    }
    m_scrollArea->setWidget(m_content);
    // Watching the viewport rather than the screen also catches the width lost or gained when the
    // scroll bar appears or goes.
    m_scrollArea->viewport()->installEventFilter(this);
    m_scrollArea->setGeometry(rect());
    // A child added to a widget that is already visible stays hidden until it is shown.
    m_scrollArea->show();
    placeTiles();
}

void ImageFlowViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    // A resize may come before the view is loaded, while m_scrollArea is still null; viewDidLoad()
    // then sets the geometry itself.
    if (isViewLoaded())
        m_scrollArea->setGeometry(rect());
}

bool ImageFlowViewController::eventFilter(QObject* watched, QEvent* event) {
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        placeTiles();
    return ViewController::eventFilter(watched, event);
}

// At a width of 400 a tile is (400 - 16 - 8) / 2 = 188 wide and 188 * 4 / 5 = 150 tall, and the
// content 16 + 450 + 16 = 482. At 1200 the column stops at 900: tiles are 438 wide, their height
// of 350 is cut to 260, and the left edge is 150 + 8 = 158.
ImageFlowViewController::TileGrid ImageFlowViewController::tileGrid(int viewportWidth) {
    const int contentWidth = std::min(viewportWidth, maximumContentWidth);
    // Keeps the width positive in a window too narrow for the margins and spacing.
    const int tileWidth = std::max(1, (contentWidth - 2 * margin - spacing) / columns);
    const int tileHeight = std::clamp(tileWidth * 4 / 5, minimumTileHeight, maximumTileHeight);
    return {(viewportWidth - contentWidth) / 2 + margin, QSize(tileWidth, tileHeight),
            2 * margin + rows * tileHeight + (rows - 1) * spacing};
}

// Two equal columns over the width (a centred column on wide windows); the
// tiles are a little less tall than wide, within bounds. The scroll bar is
// there exactly when the tiles are taller than the whole screen.
void ImageFlowViewController::placeTiles() {
    // This is the viewport's size as if no scroll bar were shown. Deciding by the current size
    // could flip back and forth, as the bar narrows the tiles, which also makes them shorter.
    const QSize full = m_scrollArea->maximumViewportSize();
    m_scrollArea->setVerticalScrollBarPolicy(tileGrid(full.width()).height > full.height()
                                                 ? Qt::ScrollBarAlwaysOn
                                                 : Qt::ScrollBarAlwaysOff);
    // Read after the policy is set, because a visible bar takes its width from the viewport.
    const int viewportWidth = m_scrollArea->viewport()->width();
    const TileGrid grid = tileGrid(viewportWidth);
    // Index 3 gives row 1, column 1; at a width of 400 that tile sits at x = 8 + 196 = 204 and y =
    // 8 + 158 = 166.
    for (int index = 0; index < m_tiles.size(); ++index) {
        const int row = index / columns;
        const int column = index % columns;
        m_tiles.at(index)->setGeometry(grid.left + column * (grid.tile.width() + spacing),
                                       margin + row * (grid.tile.height() + spacing),
                                       grid.tile.width(), grid.tile.height());
    }
    m_content->resize(viewportWidth, grid.height);
}

// Actions ----------------------------------------------------------------------

void ImageFlowViewController::generateImage() {
    emit generateImageRequested();
}

void ImageFlowViewController::askAboutImageTapped() {
    startAnalysis(AnalysisType::general);
}

void ImageFlowViewController::whatPlantTapped() {
    startAnalysis(AnalysisType::plant);
}

void ImageFlowViewController::whatRockTapped() {
    startAnalysis(AnalysisType::rock);
}

void ImageFlowViewController::whatInsectTapped() {
    startAnalysis(AnalysisType::insect);
}

void ImageFlowViewController::historyButtonTapped() {
    emit historyRequested();
}

void ImageFlowViewController::startAnalysis(AnalysisType type) {
    // Must be set before the signal: a directly connected slot runs inside the emit and may
    // already depend on the kind.
    m_pendingAnalysisType = type;
    emit cameraRequested();
}

void ImageFlowViewController::didReceivePhoto(const QImage& photo) {
    // The kind is not cleared, so another photo without a new tap starts the same analysis again.
    // The generate and history tiles leave it alone too.
    if (m_pendingAnalysisType)
        emit analysisRequested(*m_pendingAnalysisType, photo);
}
