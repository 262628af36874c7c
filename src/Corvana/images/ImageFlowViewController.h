#pragma once

// ImageFlowViewController: the "Image AI" tab, the image studio's entry: six
// large tiles in three rows of two: generate a picture, ask about a photo,
// identify a plant, a rock or an insect, and open the history. The tiles
// grow with the window and are reached with Tab and pressed with Space or
// Enter. Every other screen is a request to the shell: a kind of analysis is
// remembered as pending before the camera is asked for, and the photo the
// camera hands back starts an analysis of that kind.

#include "images/AnalysisType.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <optional>

class GradientTile;
class QScrollArea;

class ImageFlowViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int columns = 2;
    static constexpr int rows = 3;
    static constexpr int margin = 8;
    static constexpr int spacing = 8;
    // On a wide window the tiles keep to a centred column of this width.
    static constexpr int maximumContentWidth = 900;
    static constexpr int minimumTileHeight = 140;
    static constexpr int maximumTileHeight = 260;

    explicit ImageFlowViewController(QWidget* parent = nullptr);

    // The kind of analysis waiting for a photo; none until a kind is chosen.
    std::optional<AnalysisType> pendingAnalysisType() const { return m_pendingAnalysisType; }

    // The tiles in reading order (row by row, leading tile first).
    QList<GradientTile*> tiles();

    // The tiles' actions.
    void generateImage();
    void askAboutImageTapped();
    void whatPlantTapped();
    void whatRockTapped();
    void whatInsectTapped();
    void historyButtonTapped();

public slots:
    // A photo from the camera: an analysis of the pending kind (which stays
    // pending); ignored when no kind is pending.
    void didReceivePhoto(const QImage& photo);

signals:
    void generateImageRequested();
    void cameraRequested();
    void analysisRequested(AnalysisType type, QImage photo);
    void historyRequested();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TileGrid {
        int left = 0;
        QSize tile;
        int height = 0; // of all three rows with their margins
    };
    static TileGrid tileGrid(int viewportWidth);

    void startAnalysis(AnalysisType type);
    void placeTiles();

    std::optional<AnalysisType> m_pendingAnalysisType;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    QList<GradientTile*> m_tiles;
};
