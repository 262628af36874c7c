/*
 * Builds each image screen together with its outgoing connections, so a chain such as hub,
 * history, detail, analysis and detail again can go on to any depth, with a new screen at each
 * step. The lambdas pass the requesting screen on as the place to start from, and push() looks up
 * its navigation controller at that moment. The generation, analysis, history and detail screens
 * share one HistoryManager by reference, so it has to outlive them.
 */
#include "shell/ImageStudioRoutes.h"

#include "images/CameraViewController.h"
#include "images/GenerateImageViewController.h"
#include "images/HistoryDetailViewController.h"
#include "images/HistoryViewController.h"
#include "images/ImageAnalysisViewController.h"
#include "images/ImageFlowViewController.h"
#include "platform/ui/NavigationController.h"
#include "storage/HistoryManager.h"

ImageStudioRoutes::ImageStudioRoutes(HistoryManager& history, QObject* parent)
    : QObject(parent)
    , m_history(history) {}

ImageFlowViewController* ImageStudioRoutes::makeHub(QWidget* parent) {
    auto* hub = new ImageFlowViewController(parent);
    // The bare hub pointer can be captured because the hub is also the sender: Qt drops the
    // connection when it is destroyed. The same holds for the screens below.
    connect(hub, &ImageFlowViewController::generateImageRequested, this,
            [this, hub] { openGeneration(hub, std::nullopt); });
    connect(hub, &ImageFlowViewController::cameraRequested, this,
            [this, hub] { presentCamera(hub, hub); });
    connect(
        hub, &ImageFlowViewController::analysisRequested, this,
        [this, hub](AnalysisType type, const QImage& photo) { openAnalysis(hub, type, photo); });
    connect(hub, &ImageFlowViewController::historyRequested, this,
            [this, hub] { openHistory(hub); });
    return hub;
}

void ImageStudioRoutes::openGeneration(ViewController* from, std::optional<QString> initialPrompt) {
    push(from, new GenerateImageViewController(m_history, std::move(initialPrompt)));
}

void ImageStudioRoutes::openAnalysis(ViewController* from, AnalysisType type, const QImage& photo) {
    // A null image becomes an empty optional, not an optional holding an empty picture.
    auto* analysis = new ImageAnalysisViewController(
        m_history, type, photo.isNull() ? std::nullopt : std::optional<QImage>(photo));
    connect(analysis, &ImageAnalysisViewController::cameraRequested, this,
            [this, analysis] { presentCamera(analysis, analysis); });
    connect(analysis, &ImageAnalysisViewController::historyDetailRequested, this,
            [this, analysis](const HistoryItem& item) { openDetail(analysis, item, true); });
    push(from, analysis);
}

void ImageStudioRoutes::openHistory(ViewController* from) {
    auto* history = new HistoryViewController(m_history);
    connect(history, &HistoryViewController::detailRequested, this,
            [this, history](const HistoryItem& item) { openDetail(history, item, false); });
    push(from, history);
}

void ImageStudioRoutes::openDetail(ViewController* from, const HistoryItem& item,
                                   bool hideActionButton) {
    auto* detail = new HistoryDetailViewController(m_history, item);
    detail->setHideActionButton(hideActionButton);
    connect(detail, &HistoryDetailViewController::regenerateRequested, this,
            [this, detail](const QString& prompt) { openGeneration(detail, prompt); });
    connect(detail, &HistoryDetailViewController::reanalyzeRequested, this,
            [this, detail](const QImage& photo) {
                // The photo is analysed as general, whatever type the history item had.
                openAnalysis(detail, AnalysisType::general, photo);
            });
    push(from, detail);
}

template <typename Receiver>
void ImageStudioRoutes::presentCamera(ViewController* over, Receiver* receiver) {
    // Both callers pass the same object twice: once as the screen to present over, once with its
    // concrete type, which the address of didReceivePhoto needs. As the connection's receiver it
    // also ends the connection when it is destroyed.
    auto* camera = new CameraViewController;
    connect(camera, &CameraViewController::photoChosen, receiver, &Receiver::didReceivePhoto);
    over->present(camera, true);
}

void ImageStudioRoutes::push(ViewController* from, ViewController* screen) {
    NavigationController* navigation = from->navigationController();
    if (!navigation) {
        // The screens are made without a parent, so one that finds no stack to go on has to be
        // deleted here or nothing would own it.
        screen->deleteLater();
        return;
    }
    navigation->pushViewController(screen, true);
}
