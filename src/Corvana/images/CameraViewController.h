#pragma once

// CameraViewController: takes a photo, or picks one from the picture library,
// and hands it over with photoChosen(); then it dismisses itself. A black
// screen with the live picture of the default camera filling it, a white
// shutter button at the bottom centre, the library button beside it and a
// close button (Escape too). Without a camera, or with one that cannot be
// set up, the screen stays black without a word, and the library still
// works. A camera that is there but refuses to open once started is taken
// as access refused: an alert then says so, offering the system's privacy
// settings when they can be opened.

#include "platform/ui/ViewController.h"

#include <QByteArray>
#include <QCamera>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QImageCapture;
class QLabel;
class QMediaCaptureSession;
class QPushButton;
class QToolButton;
class QVideoWidget;

class CameraViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int shutterDiameter = 72;
    static constexpr int shutterBorder = 5;
    static constexpr int controlSymbolSize = 32;
    static constexpr int edgeMargin = 24;

    enum class CameraState {
        unavailable, // no camera, or one that could not be set up: black, no message
        starting,    // started, not yet delivering pictures
        running,
        denied, // refused to open: access is taken as denied
    };

    // Opens the picture library; the completion receives the chosen file's
    // bytes, or nullopt when nothing was chosen.
    using LibraryPicker =
        std::function<void(QWidget* parent, std::function<void(std::optional<QByteArray>)>)>;

    explicit CameraViewController(QWidget* parent = nullptr);
    ~CameraViewController() override;

    // The camera's state after an error in `state`: refusing to open while
    // starting means access denied; a failure of a running camera, or one
    // that never got going, only leaves the screen black.
    static CameraState stateAfterError(CameraState state);
    // The program that opens the system's privacy settings; empty when the
    // desktop has none.
    static QString privacySettingsProgram();

    CameraState cameraState() const { return m_cameraState; }

    // Replaces the picture library dialog (for a test, a picker that answers at once).
    void setLibraryPicker(LibraryPicker picker) { m_libraryPicker = std::move(picker); }

    // Created when the view loads; the preview only when there is a camera.
    QVideoWidget* previewView() const { return m_previewView; }
    QPushButton* captureButton() const { return m_captureButton; }
    QToolButton* libraryButton() const { return m_libraryButton; }
    QToolButton* closeButton() const { return m_closeButton; }

    void captureButtonTapped();
    void libraryButtonTapped();
    void closeButtonTapped();
    // A taken photo arrived: a null picture (one that did not decode) is dropped.
    void photoCaptured(const QImage& photo);
    // The camera reported an error.
    void cameraFailed(QCamera::Error error);
    // "Camera Access Required", with "Settings" when privacySettingsProgram() is there.
    void showAccessAlert();

signals:
    void photoChosen(const QImage& photo);

protected:
    void viewDidLoad() override;
    bool cancelRequested() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void setUpCamera();
    void stopCamera();
    void handOver(const QImage& photo);
    void placeViews();

    CameraState m_cameraState = CameraState::unavailable;
    LibraryPicker m_libraryPicker;
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_captureSession = nullptr;
    QImageCapture* m_imageCapture = nullptr;
    QVideoWidget* m_previewView = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_captureButton = nullptr;
    QToolButton* m_libraryButton = nullptr;
    QToolButton* m_closeButton = nullptr;
};
