/*
 * Walks one main window through the image studio and saves a picture at each stop. The history
 * entries are written first, then the hub is opened and handed to three helpers that each trigger
 * one of its actions, settle, check that the expected screen came up, and save. On success each
 * helper pops back to the root, because the next one starts from the hub again. A screen that does
 * not appear is reported through tools.fail and ends that helper only; a missing hub ends the
 * whole run.
 */
#include "tools/screenshots/ImageStudioShots.h"

#include "images/CameraViewController.h"
#include "images/GenerateImageViewController.h"
#include "images/GeneratedPictureView.h"
#include "images/HistoryViewController.h"
#include "images/ImageFlowViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "shell/AITabBarViewController.h"
#include "shell/MainWindow.h"
#include "storage/HistoryManager.h"
#include "tools/screenshots/SamplePictures.h"

namespace {

constexpr int fantasyStyle = 13;

// Null both when the stack has no top controller and when the top one is of another class, so
// callers use it as the check that their screen really opened.
template <typename Screen> Screen* topScreen(MainWindow& window) {
    return qobject_cast<Screen*>(window.navigationController()->topViewController());
}

// Adds one entry of each kind to the shared history, an analyzed and a generated one. It has to
// run before the history screen is pictured, and a second call would save both again.
void addHistory() {
    HistoryManager& history = HistoryManager::shared();
    history.saveAnalyzedImage(SamplePictures::sunsetLake(),
                              QStringLiteral("What can you tell me about this image?"),
                              QStringLiteral("A mountain lake at sunset: the low sun lights the "
                                             "peaks orange while the water below is already in "
                                             "shade."));
    history.saveGeneratedImage(SamplePictures::lighthouseAtNight(),
                               QStringLiteral("A lighthouse on a rocky shore at night"),
                               QStringLiteral("Digital Art"));
}

void generationScreen(const ShotTools& tools, MainWindow& window, ImageFlowViewController& hub) {
    hub.generateImage();
    tools.settle();
    auto* generation = topScreen<GenerateImageViewController>(window);
    if (!generation) {
        tools.fail(QStringLiteral("generate-image"), QStringLiteral("the tile opened nothing"));
        return;
    }
    generation->setInitialPrompt(QStringLiteral("A lighthouse on a rocky shore at night"));
    generation->didSelectStyle(fantasyStyle);
    // Hands the picture straight to the view, so no generation request is started here and the
    // result is the same on each run.
    generation->pictureView()->showPicture(SamplePictures::lighthouseAtNight(), {});
    tools.settle();
    tools.save(window, QStringLiteral("generate-image"));
    // Leaves the hub on top for the next helper; the settle after it lets the change finish.
    window.navigationController()->popToRootViewController(false);
    tools.settle();
}

void cameraAndAnalysisScreens(const ShotTools& tools, MainWindow& window,
                              ImageFlowViewController& hub) {
    hub.askAboutImageTapped();
    tools.settle();
    // The camera is looked up as the hub's presented controller, not on the navigation stack, so
    // topScreen would not find it.
    auto* camera = qobject_cast<CameraViewController*>(hub.presentedViewController());
    if (!camera) {
        tools.fail(QStringLiteral("camera"), QStringLiteral("the tile presented nothing"));
        return;
    }
    tools.save(window, QStringLiteral("camera"));
    // Plays the part of the shutter: the screen receives a drawn picture as if it had just been
    // taken, which should lead on to the analysis screen.
    camera->photoCaptured(SamplePictures::sunsetLake());
    tools.settle();
    // The class of the next screen is not checked, only that something was pushed: with the tab
    // bar controller still on top, the photo led nowhere.
    if (!window.navigationController()->topViewController() ||
        window.navigationController()->topViewController() == window.tabBarViewController()) {
        tools.fail(QStringLiteral("analyze-image"), QStringLiteral("the photo opened nothing"));
        return;
    }
    tools.save(window, QStringLiteral("analyze-image"));
    window.navigationController()->popToRootViewController(false);
    tools.settle();
}

void historyScreens(const ShotTools& tools, MainWindow& window, ImageFlowViewController& hub) {
    hub.historyButtonTapped();
    tools.settle();
    auto* history = topScreen<HistoryViewController>(window);
    if (!history) {
        tools.fail(QStringLiteral("history"), QStringLiteral("the tile opened nothing"));
        return;
    }
    tools.save(window, QStringLiteral("history"));
    for (int row = 0; row < history->collectionView()->rowCount(); ++row) {
        // itemAt may give null for a row, so it is tested before the type is read. The first
        // analyzed entry is enough, hence the break after its picture.
        if (history->itemAt(row) && history->itemAt(row)->type == HistoryItemType::analyzed) {
            history->showDetail(row);
            tools.settle();
            tools.save(window, QStringLiteral("history-detail"));
            break;
        }
    }
    window.navigationController()->popToRootViewController(false);
    tools.settle();
}

} // namespace

void takeImageStudioShots(const ShotTools& tools, ChatStore& store, QSize size) {
    addHistory();
    MainWindow window(store);
    window.resize(size);
    window.show();
    AITabBarViewController* tabs = window.tabBarViewController();
    tabs->didSelectItem(static_cast<int>(AITabSelections::ImageFlow));
    // The enumerator serves both as the tab to select and as the index into the controller list,
    // so the two orders must agree.
    auto* hub = qobject_cast<ImageFlowViewController*>(
        tabs->viewControllers().at(static_cast<int>(AITabSelections::ImageFlow)));
    if (!hub) {
        tools.fail(QStringLiteral("image-hub"), QStringLiteral("no image studio tab"));
        return;
    }
    tools.settle();
    tools.save(window, QStringLiteral("image-hub"));
    generationScreen(tools, window, *hub);
    cameraAndAnalysisScreens(tools, window, *hub);
    historyScreens(tools, window, *hub);
}
