/*
 * Runs the photo screen: a live camera preview under a few controls, and two sources of a picture,
 * the shutter and the library, that meet in handOver(). Loading the view sets up the camera, then
 * the controls, then the layout. From there the camera answers through signals, which move
 * m_cameraState on; that state decides whether the shutter works and whether an error brings up
 * the access alert. The library path does not depend on it.
 */
#include "images/CameraViewController.h"

#include "platform/Localizable.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/Symbols.h"
#include "platform/ui/SystemFont.h"

#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVideoWidget>

namespace {
constexpr int titlePixelSize = 17;
// The border-radius of 24px in controlStyle is half of this, which makes the hover background a
// circle; change the two together.
constexpr int controlSide = 48;

const QString controlStyle =
    QStringLiteral("QToolButton { border: none; border-radius: 24px; background: transparent; }"
                   "QToolButton:hover { background-color: rgba(255, 255, 255, 38); }"
                   "QToolButton:pressed { background-color: rgba(255, 255, 255, 64); }");
// Filled in by buildControls() with the border and half the diameter: 5 and 72 give a 5px border
// and a 36px radius, hence a round button.
const QString shutterStyle = QStringLiteral(
    "QPushButton { background: white; border: %1px solid #8E8E93; border-radius: %2px; }"
    "QPushButton:pressed { background: #D1D1D6; }");
} // namespace

CameraViewController::CameraViewController(QWidget* parent)
    : ViewController(parent)
    , m_libraryPicker(&PhotoPicker::pickImage) {
    setTitle(Localizable::tr("Take Photo"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

CameraViewController::~CameraViewController() {
    // The camera is stopped here, while the session, the preview and the other child objects still
    // exist; QObject deletes them after this body has run.
    stopCamera();
}

// Decisions ------------------------------------------------------------------

CameraViewController::CameraState CameraViewController::stateAfterError(CameraState state) {
    // An error in unavailable or denied changes nothing. cameraFailed() relies on this: a second
    // error after a refusal returns the same state, so the alert is not shown again.
    switch (state) {
    case CameraState::starting:
        return CameraState::denied;
    case CameraState::running:
        return CameraState::unavailable;
    case CameraState::unavailable:
    case CameraState::denied:
        break;
    }
    return state;
}

QString CameraViewController::privacySettingsProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
}

// Views ----------------------------------------------------------------------

void CameraViewController::viewDidLoad() {
    // The order matters: the preview has to exist before the controls are raised above it, and the
    // layout needs the widgets of both steps.
    setUpCamera();
    buildControls();
    placeViews();
}

void CameraViewController::buildControls() {
    m_titleLabel = new QLabel(title(), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(systemFont(titlePixelSize, QFont::DemiBold));
    m_titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_titleLabel->setAlignment(Qt::AlignCenter);

    const auto makeControl = [this](const char* name, const QString& symbol, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(Symbols::icon(symbol, Qt::white, controlSymbolSize));
        button->setIconSize(QSize(controlSymbolSize, controlSymbolSize));
        button->setFixedSize(controlSide, controlSide);
        button->setStyleSheet(controlStyle);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(tip);
        return button;
    };
    m_closeButton =
        makeControl("closeButton", QStringLiteral("xmark.circle.fill"), Localizable::tr("Close"));
    connect(m_closeButton, &QToolButton::clicked, this, &CameraViewController::closeButtonTapped);
    m_libraryButton = makeControl("libraryButton", QStringLiteral("photo.on.rectangle"),
                                  Localizable::tr("Choose a Picture"));
    connect(m_libraryButton, &QToolButton::clicked, this,
            &CameraViewController::libraryButtonTapped);

    m_captureButton = new QPushButton(this);
    m_captureButton->setObjectName(QStringLiteral("captureButton"));
    m_captureButton->setFixedSize(shutterDiameter, shutterDiameter);
    m_captureButton->setStyleSheet(shutterStyle.arg(shutterBorder).arg(shutterDiameter / 2));
    m_captureButton->setCursor(Qt::PointingHandCursor);
    m_captureButton->setToolTip(Localizable::tr("Take Photo"));
    connect(m_captureButton, &QPushButton::clicked, this,
            &CameraViewController::captureButtonTapped);

    // Widgets added to a parent that is already visible stay hidden until shown, and raise() keeps
    // them above the preview, which fills the whole screen.
    for (QWidget* control :
         {static_cast<QWidget*>(m_titleLabel), static_cast<QWidget*>(m_closeButton),
          static_cast<QWidget*>(m_libraryButton), static_cast<QWidget*>(m_captureButton)}) {
        control->show();
        control->raise();
    }
}

void CameraViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    placeViews();
}

void CameraViewController::placeViews() {
    // A resize can arrive before the view has loaded; the close button stands for all the
    // controls, since buildControls() creates them together.
    if (!m_closeButton)
        return;
    if (m_previewView)
        m_previewView->setGeometry(rect());
    // For a view of 400 by 800, the close button sits at 12, 12 and the title starts at 72 with a
    // width of 256, inset equally on both sides so that it stays centred. The shutter goes to 164,
    // 704 and the library button to 24, 716, level with the shutter's middle. Below a width of 144
    // the title's width is held at 0.
    m_closeButton->move(edgeMargin / 2, edgeMargin / 2);
    m_titleLabel->setGeometry(controlSide + edgeMargin, edgeMargin / 2,
                              std::max(0, width() - 2 * (controlSide + edgeMargin)), controlSide);
    const int shutterTop = height() - edgeMargin - shutterDiameter;
    m_captureButton->move((width() - shutterDiameter) / 2, shutterTop);
    m_libraryButton->move(edgeMargin, shutterTop + (shutterDiameter - controlSide) / 2);
}

// Camera ---------------------------------------------------------------------

void CameraViewController::setUpCamera() {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return;
    m_camera = new QCamera(device, this);
    // Returning here or above leaves the state unavailable and m_imageCapture and m_previewView
    // null, so code that uses them has to check first.
    if (m_camera->error() != QCamera::NoError)
        return;
    m_captureSession = new QMediaCaptureSession(this);
    m_imageCapture = new QImageCapture(this);
    m_previewView = new QVideoWidget(this);
    m_previewView->setObjectName(QStringLiteral("previewView"));
    m_previewView->setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    m_previewView->show();
    m_captureSession->setCamera(m_camera);
    m_captureSession->setImageCapture(m_imageCapture);
    m_captureSession->setVideoOutput(m_previewView);

    connect(m_camera, &QCamera::errorOccurred, this,
            [this](QCamera::Error error) { cameraFailed(error); });
    connect(m_camera, &QCamera::activeChanged, this, [this](bool active) {
        // Activation counts only while starting, so a late signal cannot bring a denied or failed
        // camera back to running.
        if (active && m_cameraState == CameraState::starting)
            m_cameraState = CameraState::running;
    });
    connect(m_imageCapture, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& photo) { photoCaptured(photo); });
    // Set before start(), because both handlers judge by it: an error that came while the state
    // was still unavailable would be ignored and no alert shown.
    m_cameraState = CameraState::starting;
    // The platform's pipeline opens the device on its own threads; the
    // answer comes back as activeChanged or errorOccurred.
    m_camera->start();
}

void CameraViewController::stopCamera() {
    if (m_camera)
        m_camera->stop();
}

void CameraViewController::cameraFailed(QCamera::Error error) {
    if (error == QCamera::NoError)
        return;
    const CameraState previous = m_cameraState;
    m_cameraState = stateAfterError(previous);
    // An unchanged state means the error was already dealt with or the camera never got going.
    // Otherwise the new state is stored before stopCamera(), so an error raised by stopping is
    // judged against it.
    if (m_cameraState == previous)
        return;
    stopCamera();
    if (m_cameraState == CameraState::denied)
        showAccessAlert();
}

void CameraViewController::showAccessAlert() {
    // clang-format off
    auto* alert = new AlertController(Localizable::tr("Camera Access Required"), Localizable::tr("Please allow camera access in Settings to use this feature"));
    // clang-format on
    const QString settings = privacySettingsProgram();
    // Without the settings program the alert offers just Cancel. The action keeps its own copy of
    // the path because it runs after this function has returned.
    if (!settings.isEmpty()) {
        alert->addAction(
            {Localizable::tr("Settings"),
             AlertAction::Style::Default,
             [settings] { QProcess::startDetached(settings, {QStringLiteral("privacy")}); },
             false,
             {}});
    }
    alert->addAction({Localizable::tr("Cancel"), AlertAction::Style::Cancel, {}, false, {}});
    present(alert, true);
}

// Actions --------------------------------------------------------------------

void CameraViewController::captureButtonTapped() {
    // The state is tested first because m_imageCapture is null when there is no usable camera. A
    // tap while the capture is not ready is dropped, not queued.
    if (m_cameraState == CameraState::running && m_imageCapture->isReadyForCapture())
        m_imageCapture->capture();
}

void CameraViewController::photoCaptured(const QImage& photo) {
    if (photo.isNull())
        return;
    handOver(photo);
}

void CameraViewController::libraryButtonTapped() {
    // The picker may answer after the screen is gone, so the callback holds a QPointer, which
    // turns null then, instead of a bare this. Nothing chosen, or bytes that do not decode to an
    // image, leaves the screen open for another try.
    m_libraryPicker(this, [screen = QPointer(this)](std::optional<QByteArray> imageData) {
        if (!screen || !imageData)
            return;
        const QImage photo = QImage::fromData(*imageData);
        if (!photo.isNull())
            screen->handOver(photo);
    });
}

// Both sources end here with a photo that is not null. The signal goes out before dismiss(), while
// the screen is still up.
void CameraViewController::handOver(const QImage& photo) {
    stopCamera();
    emit photoChosen(photo);
    dismiss(true);
}

void CameraViewController::closeButtonTapped() {
    dismiss(true);
}

bool CameraViewController::cancelRequested() {
    // Cancelling takes the close button's way, so photoChosen() is not emitted.
    closeButtonTapped();
    return true;
}
