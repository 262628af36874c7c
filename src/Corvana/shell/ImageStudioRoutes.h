#pragma once

// The image studio's routes: the hub, the camera, the analysis and the
// history screens ask for one another by signal; this connects each request
// to the screen it asks for, pushed onto the requester's navigation stack or
// presented over it.

#include "images/AnalysisType.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class HistoryManager;
struct HistoryItem;
class ImageFlowViewController;
class ViewController;

class ImageStudioRoutes : public QObject {
    Q_OBJECT
public:
    ImageStudioRoutes(HistoryManager& history, QObject* parent);

    // The hub, the Images tab's screen, with its requests connected.
    ImageFlowViewController* makeHub(QWidget* parent);

private:
    void openGeneration(ViewController* from, std::optional<QString> initialPrompt);
    void openAnalysis(ViewController* from, AnalysisType type, const QImage& photo);
    void openHistory(ViewController* from);
    void openDetail(ViewController* from, const HistoryItem& item, bool hideActionButton);
    // The camera over `over`; the chosen photo goes to `receive`.
    template <typename Receiver> void presentCamera(ViewController* over, Receiver* receiver);
    static void push(ViewController* from, ViewController* screen);

    HistoryManager& m_history;
};
