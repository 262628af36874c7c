/*
 * Wraps a widget tree from a layout resource in a screen that shows one of two HTML documents held
 * in the build settings. The factory first checks that the tree has the three named views, because
 * later code uses their pointers without testing them. It then stores the document type, which
 * must be in place before viewDidLoad runs, as that fills in the title and text. From then on each
 * resize of the text viewport recomputes the side margins, and closing goes through the presenting
 * screen.
 */
#include "settings/UserDocumentViewController.h"

#include "AppLogging.h"
#include "chat/ExternalLink.h"
#include "platform/BuildSettings.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/ReadingTextView.h"
#include "platform/ui/Symbols.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QTextBrowser>
#include <QTextFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr int textVerticalMargin = 20;
constexpr int closeSymbolSize = 28;

// Headings and paragraphs with room to breathe; links in the system blue.
QString documentStyleSheet() {
    return QStringLiteral("h1 { font-size: x-large; margin-bottom: 12px; }"
                          "h2 { font-size: large; margin-top: 18px; margin-bottom: 6px; }"
                          "p, li { margin-bottom: 8px; }"
                          "a { color: %1; }")
        .arg(SystemColors::blue().name());
}

} // namespace

UserDocumentViewController* UserDocumentViewController::instantiate(DocumentType type) {
    // The explicit optional selects the other overload; passing the plain value would call this
    // function again without end.
    return instantiate(std::optional<DocumentType>(type));
}

UserDocumentViewController*
UserDocumentViewController::instantiate(std::optional<DocumentType> type) {
    // The unique_ptr frees the tree on the early return for a missing view. Callers get null both
    // then and when the resource cannot be instantiated.
    std::unique_ptr<QWidget> content(LayoutResource::instantiate(
        QStringLiteral("Supplemental"), QStringLiteral("UserDocumentViewController"), nullptr));
    if (!content)
        return nullptr;
    const bool complete = content->findChild<QTextBrowser*>(QStringLiteral("documentText")) &&
                          content->findChild<QLabel*>(QStringLiteral("titleLabel")) &&
                          content->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
    if (!complete) {
        qCInfo(lcUi).noquote() << QStringLiteral(
            "Layout resource \"Supplemental/UserDocumentViewController\" lacks a view of the "
            "screen");
        return nullptr;
    }
    // Ownership passes to the new screen: the constructor's addWidget makes the content its child.
    auto* screen = new UserDocumentViewController(content.release());
    screen->docType = type;
    return screen;
}

UserDocumentViewController::UserDocumentViewController(QWidget* content)
    : m_documentText(content->findChild<QTextBrowser*>(QStringLiteral("documentText")))
    , m_titleLabel(content->findChild<QLabel*>(QStringLiteral("titleLabel")))
    , m_closeButton(content->findChild<QAbstractButton*>(QStringLiteral("closeButton"))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void UserDocumentViewController::viewDidLoad() {
    // Links go to the system's browser.
    setUpReadingTextView(*m_documentText, palette().color(QPalette::Window));
    // A default style sheet affects only HTML set afterwards, so this must come before
    // showDocument().
    m_documentText->document()->setDefaultStyleSheet(documentStyleSheet());
    // The viewport can change width without this screen being resized, for instance when a scroll
    // bar appears, so its own resize events are watched.
    m_documentText->viewport()->installEventFilter(this);
    connect(m_documentText, &QTextBrowser::anchorClicked, this, &ExternalLink::open);

    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_closeButton->setIcon(
        Symbols::icon(QStringLiteral("xmark.circle.fill"), SystemColors::grey(), closeSymbolSize));
    m_closeButton->setIconSize(QSize(closeSymbolSize, closeSymbolSize));
    m_closeButton->setToolTip(Localizable::tr("Close"));
    m_closeButton->setAccessibleName(Localizable::tr("Close"));
    connect(m_closeButton, &QAbstractButton::clicked, this,
            &UserDocumentViewController::closeButtonPressed);
    showDocument();
}

void UserDocumentViewController::showDocument() {
    // Without a type, the title and text stay as the layout resource left them.
    if (!docType)
        return;
    const BuildSettings& settings = BuildSettings::current();
    const bool policy = *docType == DocumentType::PolicyDocument;
    m_titleLabel->setText(policy ? Localizable::tr("Privacy Policy")
                                 : Localizable::tr("Terms of Use"));
    m_documentText->setHtml(policy ? settings.privacyDocument : settings.termsDocument);
    // setHtml builds the document anew, root frame margins included, so the column has to be
    // applied again even at an unchanged width.
    updateTextColumn();
}

void UserDocumentViewController::closeButtonPressed() {
    // Dismissed by its presenter, so that only this screen (and whatever it
    // presents) goes.
    if (ViewController* presenter = presentingViewController())
        presenter->dismiss(true);
}

bool UserDocumentViewController::cancelRequested() {
    closeButtonPressed();
    // True is returned even if there was no presenter and nothing was dismissed.
    return true;
}

bool UserDocumentViewController::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it still goes on to the base class, and the viewport handles it
    // as usual.
    if (event->type() == QEvent::Resize && watched == m_documentText->viewport())
        updateTextColumn();
    return ViewController::eventFilter(watched, event);
}

void UserDocumentViewController::updateTextColumn() {
    const int available = m_documentText->viewport()->width();
    // Centres the text by splitting the width beyond maximumTextWidth between both sides: 200
    // spare pixels give 100 each, if that exceeds minimumTextMargin. In a narrow window the
    // difference is negative and the minimum applies.
    const qreal side = std::max<qreal>(minimumTextMargin, (available - maximumTextWidth) / 2.0);
    QTextFrame* root = m_documentText->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    // Setting a frame format lays the document out again, which can toggle the scroll bar, resize
    // the viewport and lead back here. Stopping when the margins already match avoids needless
    // rounds; the exact comparison works because the same width gives the same value.
    if (format.leftMargin() == side && format.rightMargin() == side &&
        format.topMargin() == textVerticalMargin)
        return;
    format.setLeftMargin(side);
    format.setRightMargin(side);
    format.setTopMargin(textVerticalMargin);
    format.setBottomMargin(textVerticalMargin);
    root->setFrameFormat(format);
}
