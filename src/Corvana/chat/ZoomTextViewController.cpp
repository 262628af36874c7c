/*
 * Shows a question and its answer on one screen, with one of the two texts visible at a time. A
 * screen is built only from a layout that has all the views it needs; open then stores the texts
 * and presents it, and viewDidLoad fills the views from what is stored. The setters only store, so
 * a segment title set after viewDidLoad does not reach the control. A segment change swaps the two
 * views, and each swap, like each resize, ends in updateTextColumn, which centres the text that is
 * now visible.
 */
#include "chat/ZoomTextViewController.h"
#include "platform/SystemColors.h"

#include "AppLogging.h"
#include "chat/AnswerView.h"
#include "chat/ExternalLink.h"
#include "platform/Localizable.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/ReadingTextView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Symbols.h"
#include "storage/TextScale.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTextBrowser>
#include <QTextFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int textVerticalMargin = 20;
constexpr int closeSymbolSize = 28;
constexpr int copySymbolSize = 20;

// The localized text of a string-table key held in a variable.
QString localized(const QString& key) {
    return QCoreApplication::translate("Localizable", key.toUtf8().constData());
}
} // namespace

ZoomTextViewController* ZoomTextViewController::instantiate() {
    // The unique_ptr owns the loaded widget tree until release() below, so each early return
    // deletes it.
    std::unique_ptr<QWidget> content(LayoutResource::instantiate(
        QStringLiteral("Supplemental"), QStringLiteral("ZoomTextViewController"), nullptr));
    if (!content)
        return nullptr;
    // The constructor and viewDidLoad use these four views without null checks, so all must exist
    // before the screen is built. findChild matches the class as well as the name: a "copyButton"
    // that is not a QAbstractButton counts as lacking.
    const bool complete =
        content->findChild<QTextBrowser*>(QStringLiteral("mainTextView")) &&
        content->findChild<SegmentedControl*>(QStringLiteral("segmentedLanguageControl")) &&
        content->findChild<QAbstractButton*>(QStringLiteral("copyButton")) &&
        content->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
    if (!complete) {
        qCInfo(lcChat).noquote() << QStringLiteral(
            "Layout resource \"Supplemental/ZoomTextViewController\" lacks a view of the screen");
        return nullptr;
    }
    return new ZoomTextViewController(content.release());
}

ZoomTextViewController* ZoomTextViewController::open(ViewController* presenter,
                                                     const QString& question,
                                                     const QString& answer) {
    ZoomTextViewController* zoom = instantiate();
    // Without a presenter the screen that was just built has no owner and is deleted here;
    // deleting a null zoom does nothing.
    if (!zoom || !presenter) {
        delete zoom;
        return nullptr;
    }
    // Stored before present, because viewDidLoad reads these values to fill the answer view and to
    // title the segments.
    zoom->setTranslatedText(answer.trimmed());
    zoom->setSourceText(question.trimmed());
    // QT_TRANSLATE_NOOP only marks the literal for the string table; the key stays untranslated
    // until localized() looks it up in viewDidLoad.
    zoom->setSourceLanguageText(QStringLiteral(QT_TRANSLATE_NOOP("Localizable", "Question")));
    zoom->setTranslatedLanguageText(QStringLiteral(QT_TRANSLATE_NOOP("Localizable", "Answer")));
    presenter->present(zoom, true);
    return zoom;
}

ZoomTextViewController::ZoomTextViewController(QWidget* content)
    : m_mainTextView(content->findChild<QTextBrowser*>(QStringLiteral("mainTextView")))
    , m_segmentedLanguageControl(
          content->findChild<SegmentedControl*>(QStringLiteral("segmentedLanguageControl")))
    , m_copyButton(content->findChild<QAbstractButton*>(QStringLiteral("copyButton")))
    , m_closeButton(content->findChild<QAbstractButton*>(QStringLiteral("closeButton"))) {
    // Adding content to this layout makes it a child of the screen, which then owns the views
    // found above.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void ZoomTextViewController::viewDidLoad() {
    setUpReadingTextView(*m_mainTextView, palette().color(QPalette::Window));
    // Resizes are watched on the viewport, whose width also changes when a scroll bar takes room
    // from the text.
    m_mainTextView->viewport()->installEventFilter(this);
    connect(m_mainTextView, &QTextBrowser::anchorClicked, this, &ExternalLink::open);
    // Must come before followTextScale and showAnswer, which both use m_answerView.
    makeAnswerView();
    followTextScale();

    if (m_translatedText)
        showAnswer();
    if (m_sourceLanguageText) {
        m_segmentedLanguageControl->setTitleForSegment(localized(*m_sourceLanguageText),
                                                       questionSegment);
        if (m_translatedLanguageText) {
            m_segmentedLanguageControl->setTitleForSegment(localized(*m_translatedLanguageText),
                                                           answerSegment);
            m_segmentedLanguageControl->setSelectedSegmentIndex(answerSegment);
        }
    }
    // Connected after the initial selection above, so that setting the index there cannot run
    // segmentedControlChanged.
    connect(m_segmentedLanguageControl, &SegmentedControl::valueChanged, this,
            &ZoomTextViewController::segmentedControlChanged);

    m_copyButton->setIcon(
        Symbols::icon(QStringLiteral("doc.on.doc"), SystemColors::blue(), copySymbolSize));
    m_copyButton->setIconSize(QSize(copySymbolSize, copySymbolSize));
    m_copyButton->setText(Localizable::tr("Copy"));
    m_copyButton->setToolTip(Localizable::tr("Copy"));
    connect(m_copyButton, &QAbstractButton::clicked, this,
            &ZoomTextViewController::copyButtonPressed);
    m_closeButton->setIcon(
        Symbols::icon(QStringLiteral("xmark.circle.fill"), SystemColors::grey(), closeSymbolSize));
    m_closeButton->setIconSize(QSize(closeSymbolSize, closeSymbolSize));
    m_closeButton->setToolTip(Localizable::tr("Close"));
    m_closeButton->setAccessibleName(Localizable::tr("Close"));
    connect(m_closeButton, &QAbstractButton::clicked, this,
            &ZoomTextViewController::closeButtonPressed);
    // Also sets the margins when there is no stored answer and showAnswer has not run.
    updateTextColumn();
}

// The answer's page scrolls in a view of its own in the question's place,
// in the same font.
void ZoomTextViewController::makeAnswerView() {
    // Shares the question view's parent, so that both can sit in the same layout and replace each
    // other.
    m_answerScrollView = new QScrollArea(m_mainTextView->parentWidget());
    m_answerScrollView->setObjectName(QStringLiteral("answerScrollView"));
    m_answerScrollView->setFrameShape(QFrame::NoFrame);
    m_answerScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column follows the width of the scroll area, so its side margins alone decide how wide
    // the text is.
    m_answerScrollView->setWidgetResizable(true);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("answerColumn"));
    m_answerView = new AnswerView(column);
    m_answerView->setFont(m_mainTextView->font());
    (new QVBoxLayout(column))->addWidget(m_answerView);
    m_answerScrollView->setWidget(column);
    m_answerScrollView->viewport()->setAutoFillBackground(false);
    // Hidden until showAnswer, so that the two views are not shown together.
    m_answerScrollView->hide();
    if (auto* layout = qobject_cast<QBoxLayout*>(m_mainTextView->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(m_mainTextView) + 1, m_answerScrollView);
    m_answerScrollView->installEventFilter(this);
    connect(m_answerView, &AnswerView::linkActivated, this, &ExternalLink::open);
}

// Both texts are drawn at the chats' text size, and follow its changes.
void ZoomTextViewController::followTextScale() {
    // The unscaled font is captured by value, and every change scales from it. Scaling the current
    // font instead would add up: two changes to a factor of 1.5 would give 2.25 times the size.
    const QFont normal = m_mainTextView->font();
    const auto apply = [this, normal] {
        const QFont scaled = TextScale::shared().scaled(normal);
        m_mainTextView->setFont(scaled);
        m_answerView->setFont(scaled);
    };
    apply();
    // With this as the context object, the connection ends when the screen is destroyed, and apply
    // never runs on a deleted view.
    connect(&TextScale::shared(), &TextScale::changed, this, apply);
}

// Needs m_translatedText to be set; both callers check it first. The views are swapped before
// updateTextColumn, which chooses its branch by which one is visible.
void ZoomTextViewController::showAnswer() {
    m_answerView->setAnswer(*m_translatedText, false);
    m_mainTextView->hide();
    m_answerScrollView->show();
    updateTextColumn();
}

void ZoomTextViewController::showQuestion() {
    // Set as plain text, so markup in a question appears literally; a question that was never set
    // gives an empty page.
    m_mainTextView->setPlainText(m_sourceText.value_or(QString()));
    m_answerScrollView->hide();
    m_mainTextView->show();
    updateTextColumn();
}

void ZoomTextViewController::segmentedControlChanged() {
    if (m_segmentedLanguageControl->selectedSegmentIndex() == answerSegment) {
        if (m_translatedText)
            showAnswer();
    } else {
        showQuestion();
    }
}

void ZoomTextViewController::copyButtonPressed() {
    const bool answer = m_segmentedLanguageControl->selectedSegmentIndex() == answerSegment;
    // The stored text, markdown and formulas included, not what is shown.
    if (const std::optional<QString>& text = answer ? m_translatedText : m_sourceText)
        QGuiApplication::clipboard()->setText(*text);
    auto* alert = new AlertController(
        answer ? Localizable::tr("Answer Copied") : Localizable::tr("Question Copied"), QString());
    m_alertController = alert;
    // The callbacks below can run after the screen or the alert is gone; a QPointer then reads as
    // null instead of dangling.
    const QPointer<ZoomTextViewController> self(this);
    const QPointer<AlertController> shown(alert);
    present(alert, false, [self, shown] {
        if (!self || !shown)
            return;
        // No buttons and no timer: a click anywhere dismisses it.
        shown->setTapHandler([self] {
            if (self)
                self->dismissAlertController();
        });
    });
}

void ZoomTextViewController::dismissAlertController() {
    // Null before the first copy and again once the alert has been deleted, so a late click does
    // nothing.
    if (m_alertController)
        m_alertController->dismiss(true);
}

void ZoomTextViewController::closeButtonPressed() {
    // Dismissed by its presenter, so that only this screen (and whatever it
    // presents) goes.
    if (ViewController* presenter = presentingViewController())
        presenter->dismiss(true);
}

bool ZoomTextViewController::cancelRequested() {
    closeButtonPressed();
    return true;
}

// Only observes: the event still goes on to the base class. The watched objects are the two whose
// widths updateTextColumn measures, the viewport for the question and the scroll area itself for
// the answer.
bool ZoomTextViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize &&
        (watched == m_mainTextView->viewport() || watched == m_answerScrollView))
        updateTextColumn();
    return ViewController::eventFilter(watched, event);
}

void ZoomTextViewController::updateTextColumn() {
    // isVisibleTo(this) ignores whether the screen itself is on display yet, so the right branch
    // is taken already during viewDidLoad.
    if (m_answerScrollView && m_answerScrollView->isVisibleTo(this)) {
        const int available = m_answerScrollView->width();
        // Splits the room beyond maximumTextWidth evenly, but keeps the minimum margin: a width of
        // 1000 gives (1000 - 720) / 2 = 140 on each side, while 700 gives -10 and so 24.
        const int side = std::max(minimumTextMargin, (available - maximumTextWidth) / 2);
        m_answerScrollView->widget()->layout()->setContentsMargins(side, textVerticalMargin, side,
                                                                   textVerticalMargin);
        return;
    }
    const int available = m_mainTextView->viewport()->width();
    const qreal side = std::max<qreal>(minimumTextMargin, (available - maximumTextWidth) / 2.0);
    // The question's margins belong to the document's root frame, so the top and bottom ones
    // scroll with the text.
    QTextFrame* root = m_mainTextView->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    // Setting the format lays the document out again, which can change the viewport's width and
    // lead back here through eventFilter; stopping when nothing changes ends that round and spares
    // needless layouts.
    if (format.leftMargin() == side && format.rightMargin() == side &&
        format.topMargin() == textVerticalMargin)
        return;
    format.setLeftMargin(side);
    format.setRightMargin(side);
    format.setTopMargin(textVerticalMargin);
    format.setBottomMargin(textVerticalMargin);
    root->setFrameFormat(format);
}
