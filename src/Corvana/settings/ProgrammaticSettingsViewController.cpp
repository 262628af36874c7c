/*
 * Shows the settings as one list of fixed rows and carries out what choosing a row means. The
 * table's cell provider fills the cells from rowTitle, rowDetail and the small row tests above it,
 * which look up the current state, so reloadData is enough to show a change. Clicks pass through
 * activateRow to didSelectRow, which acts itself or emits a signal for another screen. The gender
 * control, speed slider and speed label are made on first use, kept, and handed to their cells.
 * Changes to the voice settings are saved at once through m_settings, while the PIN lock is kept
 * in m_defaults.
 */
#include "settings/ProgrammaticSettingsViewController.h"

#include "analytics/AnalyticsEvents.h"
#include "platform/BuildSettings.h"
#include "platform/DefaultsStore.h"
#include "platform/Localizable.h"
#include "platform/SystemColors.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ShareDialog.h"
#include "security/PasscodeLock.h"
#include "settings/SettingsCells.h"
#include "settings/SupportMail.h"
#include "settings/VoiceLanguageCode.h"
#include "shared/GlobalSettings.h"
#include "storage/AppSettings.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

using Row = ProgrammaticSettingsViewController::Row;

const QString headerIdentifier = QStringLiteral("Header");
const QString rowIdentifier = QStringLiteral("Row");
// The two rows with controls have cells of their own, which keep the controls.
const QString genderIdentifier = QStringLiteral("GenderRow");
const QString speedIdentifier = QStringLiteral("SpeedRow");

constexpr int sideInset = 16;
constexpr int minimumSpeed = 50;  // hundredths
constexpr int maximumSpeed = 200; // hundredths
constexpr int speedStep = 10;     // hundredths
// The other segment, 1, is female.
constexpr int maleSegment = 0;
// These are the values kept in the settings and not the texts shown, so they are not translated.
const QString male = QStringLiteral("Male");
const QString female = QStringLiteral("Female");

bool isHeader(Row row) {
    return row == Row::VoiceHeader || row == Row::AIHeader || row == Row::GeneralHeader ||
           row == Row::ShortcutsHeader;
}

// The rows whose whole cell is a control rather than a choice.
bool isSelectable(Row row) {
    return !isHeader(row) && row != Row::VoiceGender && row != Row::VoiceSpeed;
}

// Names the rows that stand just before a header, and the last row of all. It has to change
// together with the order in rows().
bool endsGroup(Row row) {
    return row == Row::SelectVoice || row == Row::DefaultModel || row == Row::TermsOfUse ||
           row == Row::SiriShortcuts;
}

// Built from the row's number and not its title, because a title changes with the language and
// with the lock state, while the list needs a name that stays the same.
QString identifier(Row row) {
    return QStringLiteral("row-%1").arg(static_cast<int>(row));
}

// The default-model sheet's actions, for the offered models in menu order.
QString defaultModelActionTitle(AIModel model) {
    // There is no default case, so the compiler can warn when a model is not handled here. Models
    // without a text of their own get their short title.
    switch (model) {
    case AIModel::GPT35:
        return Localizable::tr("GPT 3.5 - Basic AI");
    case AIModel::GPT52:
        return Localizable::tr("GPT 5.2 - AI with Web Search");
    case AIModel::GPT52Thinking:
        return Localizable::tr("GPT 5.2 Thinking - Deep Reasoning AI");
    case AIModel::GPT4:
    case AIModel::GPT4Web:
        break;
    }
    return shortTitle(model);
}

} // namespace

ProgrammaticSettingsViewController::ProgrammaticSettingsViewController(QWidget* parent)
    : ProgrammaticSettingsViewController(AppSettings::shared(), DefaultsStore::standard(), parent) {
}

// The screen serves as context when the PIN lock is turned on, so defaults must outlive it.
ProgrammaticSettingsViewController::ProgrammaticSettingsViewController(AppSettings& settings,
                                                                       DefaultsStore& defaults,
                                                                       QWidget* parent)
    : ViewController(parent)
    , m_settings(settings)
    , m_defaults(defaults) {
    setTitle(Localizable::tr("Settings"));
}

// The place in this list is the index used by the cell provider, activateRow and shareAppSelected.
// A row moved here moves on the screen without further changes, except for endsGroup.
const QList<Row>& ProgrammaticSettingsViewController::rows() {
    static const QList<Row> all{
        Row::VoiceHeader,    Row::VoiceGender, Row::VoiceSpeed,      Row::ResetVoiceSpeed,
        Row::SelectVoice,    Row::AIHeader,    Row::DefaultModel,    Row::GeneralHeader,
        Row::AccessSecurity, Row::Support,     Row::ShareApp,        Row::ShareWithFamily,
        Row::PrivacyPolicy,  Row::TermsOfUse,  Row::ShortcutsHeader, Row::SiriShortcuts,
    };
    return all;
}

QString ProgrammaticSettingsViewController::rowTitle(Row row) const {
    switch (row) {
    case Row::VoiceHeader:
        return Localizable::tr("VOICE");
    case Row::VoiceGender:
        return Localizable::tr("Voice Gender");
    case Row::VoiceSpeed:
        // The label holds the only copy of this text, so the title is empty until voiceSpeedLabel
        // has made it.
        return m_voiceSpeedLabel ? m_voiceSpeedLabel->text() : QString();
    case Row::ResetVoiceSpeed:
        return Localizable::tr("Reset Voice Speed");
    case Row::SelectVoice:
        return Localizable::tr("Select Voice");
    case Row::AIHeader:
        return Localizable::tr("AI");
    case Row::DefaultModel:
        return Localizable::tr("Default AI Model");
    case Row::GeneralHeader:
        return Localizable::tr("GENERAL");
    case Row::AccessSecurity:
        // Read from the store each time, so a reload gives the right title however the lock was
        // changed.
        return PasscodeLock::passcodeLockState(m_defaults).enabled
                   ? Localizable::tr("Access Security - Turn Off")
                   : Localizable::tr("Access Security - Turn On");
    case Row::Support:
        return Localizable::tr("Support");
    case Row::ShareApp:
        return Localizable::tr("Share App");
    case Row::ShareWithFamily:
        return Localizable::tr("Share with Family");
    case Row::PrivacyPolicy:
        return Localizable::tr("Privacy Policy");
    case Row::TermsOfUse:
        return Localizable::tr("Terms of Use");
    case Row::ShortcutsHeader:
        return Localizable::tr("SHORTCUTS");
    case Row::SiriShortcuts:
        return Localizable::tr("Siri Shortcuts");
    }
    return {};
}

QString ProgrammaticSettingsViewController::rowDetail(Row row) const {
    return row == Row::DefaultModel ? shortTitle(GlobalSettings::defaultModel()) : QString();
}

CollectionView* ProgrammaticSettingsViewController::tableView() {
    if (m_tableView)
        return m_tableView;
    m_tableView = new CollectionView(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setSpacing(0);
    m_tableView->setMinimumRowHeight(SettingsHeaderCell::bandHeight);
    m_tableView->setEstimatedRowHeight(48);
    m_tableView->registerCell<SettingsHeaderCell>(headerIdentifier);
    m_tableView->registerCell<SettingsRowCell>(rowIdentifier);
    m_tableView->registerCell<SettingsRowCell>(genderIdentifier);
    m_tableView->registerCell<SettingsRowCell>(speedIdentifier);
    m_tableView->setCellProvider([this](CollectionView& list, int index, const QString&) {
        // The item's identifier is not needed, because reloadData hands the items over in the
        // order of rows().
        const Row row = rows().at(index);
        if (isHeader(row)) {
            auto* header =
                static_cast<SettingsHeaderCell*>(list.dequeueReusableCell(headerIdentifier));
            header->configure(rowTitle(row));
            // The lambda declares no return type, so both returns must have the same one; hence
            // the casts to the common base class.
            return static_cast<CollectionViewCell*>(header);
        }
        SettingsRowCell::Content content;
        content.title = rowTitle(row);
        content.detail = rowDetail(row);
        content.lastInGroup = endsGroup(row);
        // Resetting the speed acts on the spot and leads nowhere, so it carries no disclosure mark
        // although it can be chosen.
        content.disclosure = isSelectable(row) && row != Row::ResetVoiceSpeed;
        QString reuseIdentifier = rowIdentifier;
        if (row == Row::VoiceGender) {
            reuseIdentifier = genderIdentifier;
            content.trailing = voiceGenderSegmentedControl();
        } else if (row == Row::VoiceSpeed) {
            reuseIdentifier = speedIdentifier;
            content.leading = voiceSpeedLabel();
            content.trailing = voiceSpeedSlider();
        } else if (row == Row::ResetVoiceSpeed) {
            content.titleColour = SystemColors::blue();
        }
        auto* cell = static_cast<SettingsRowCell*>(list.dequeueReusableCell(reuseIdentifier));
        cell->configure(content);
        return static_cast<CollectionViewCell*>(cell);
    });
    // value() and not at(): an index outside the list then gives a zero Row and no assertion.
    m_tableView->setRowSelectable([](int index) { return isSelectable(rows().value(index)); });
    connect(m_tableView, &CollectionView::rowClicked, this,
            &ProgrammaticSettingsViewController::activateRow);
    connect(m_tableView, &CollectionView::rowActivated, this,
            &ProgrammaticSettingsViewController::activateRow);
    m_tableView->viewport()->setAutoFillBackground(false);
    // reloadData calls tableView again, which is harmless only because m_tableView is already set
    // and is returned at once.
    reloadData();
    return m_tableView;
}

SegmentedControl* ProgrammaticSettingsViewController::voiceGenderSegmentedControl() {
    if (m_voiceGenderSegmentedControl)
        return m_voiceGenderSegmentedControl;
    m_voiceGenderSegmentedControl =
        new SegmentedControl({Localizable::tr("Male"), Localizable::tr("Female")}, this);
    m_voiceGenderSegmentedControl->setObjectName(QStringLiteral("voiceGenderSegmentedControl"));
    // Until a cell places it, the control is a plain child of the screen and would show in its top
    // left corner.
    m_voiceGenderSegmentedControl->hide();
    // Set before the signal is connected, so that showing the stored value does not save it again.
    // A value other than "Male" selects the second segment.
    m_voiceGenderSegmentedControl->setSelectedSegmentIndex(
        m_settings.voiceGender == male ? maleSegment : 1);
    connect(m_voiceGenderSegmentedControl, &SegmentedControl::valueChanged, this,
            &ProgrammaticSettingsViewController::genderValueChanged);
    return m_voiceGenderSegmentedControl;
}

QSlider* ProgrammaticSettingsViewController::voiceSpeedSlider() {
    if (m_voiceSpeedSlider)
        return m_voiceSpeedSlider;
    m_voiceSpeedSlider = new QSlider(Qt::Horizontal, this);
    m_voiceSpeedSlider->setObjectName(QStringLiteral("voiceSpeedSlider"));
    m_voiceSpeedSlider->hide();
    m_voiceSpeedSlider->setRange(minimumSpeed, maximumSpeed);
    m_voiceSpeedSlider->setSingleStep(speedStep);
    m_voiceSpeedSlider->setPageStep(speedStep);
    m_voiceSpeedSlider->setAccessibleName(Localizable::tr("Voice Speed"));
    // Without a stored speed the slider starts at the default.
    const float speed = m_settings.voiceSpeed.value_or(AppSettings::defaultVoiceSpeed);
    // Rounded because the product of a float may fall just below a whole number, and a bare cast
    // would then lose a hundredth. The slider itself pulls a value outside its range to the nearer
    // end. As with the gender, this comes before the connection.
    m_voiceSpeedSlider->setValue(static_cast<int>(std::lround(speed * speedSliderScale)));
    connect(m_voiceSpeedSlider, &QSlider::valueChanged, this,
            &ProgrammaticSettingsViewController::voiceSpeedSliderValueChanged);
    updateVoiceSpeedLabel();
    return m_voiceSpeedSlider;
}

QLabel* ProgrammaticSettingsViewController::voiceSpeedLabel() {
    if (m_voiceSpeedLabel)
        return m_voiceSpeedLabel;
    m_voiceSpeedLabel = new QLabel(this);
    m_voiceSpeedLabel->setObjectName(QStringLiteral("voiceSpeedLabel"));
    m_voiceSpeedLabel->hide();
    m_voiceSpeedLabel->setTextFormat(Qt::PlainText);
    // Mouse events pass through the label to the cell beneath it.
    m_voiceSpeedLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = m_voiceSpeedLabel->font();
    font.setPixelSize(SettingsRowCell::titlePixelSize);
    m_voiceSpeedLabel->setFont(font);
    // As wide as its widest text, so the slider does not move as it changes.
    m_voiceSpeedLabel->setMinimumWidth(m_voiceSpeedLabel->fontMetrics().horizontalAdvance(
        Localizable::tr("Voice Speed: %1%").arg(200)));
    updateVoiceSpeedLabel();
    return m_voiceSpeedLabel;
}

// Does nothing until label and slider both exist. Each of them calls this when it is made, so
// whichever comes second fills in the text, and their order does not matter.
void ProgrammaticSettingsViewController::updateVoiceSpeedLabel() {
    if (m_voiceSpeedLabel && m_voiceSpeedSlider)
        m_voiceSpeedLabel->setText(
            Localizable::tr("Voice Speed: %1%").arg(m_voiceSpeedSlider->value()));
}

void ProgrammaticSettingsViewController::reloadData() {
    QList<QString> items;
    for (const Row row : rows())
        items.append(identifier(row));
    // tableView() makes the table if there is none yet, so m_tableView can be used directly from
    // here on.
    tableView()->apply(items, false);
    // Same rows, new state: every row is configured again.
    m_tableView->reconfigureItems(items);
}

// Label and slider come before the table, because the table's first reload takes the title of the
// speed row from the label, which has its text only when both exist.
void ProgrammaticSettingsViewController::viewDidLoad() {
    voiceSpeedLabel();
    voiceSpeedSlider();
    tableView()->show();
    placeContents();
}

void ProgrammaticSettingsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The lock, the default model or the voice settings may have changed while another screen was
    // in front.
    reloadData();
}

void ProgrammaticSettingsViewController::resizeEvent(QResizeEvent* event) {
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad, when there is no table to place yet.
    if (isViewLoaded())
        placeContents();
}

// The table fills the screen (its scroll bar at the window's edge) with the
// groups in a centred column.
void ProgrammaticSettingsViewController::placeContents() {
    // If the maximum were 700, a screen 1000 wide would get side insets of 150, and one 400 wide a
    // column of 368 with insets of 16.
    const int columnWidth = std::min(width() - 2 * sideInset, maximumContentWidth);
    const int columnLeft = std::max(sideInset, (width() - columnWidth) / 2);
    m_tableView->setGeometry(rect());
    // Only the bottom inset is kept as it was; the sides are replaced and the top is set to 0.
    const QMargins insets = m_tableView->contentInsets();
    m_tableView->setContentInsets(QMargins(columnLeft, 0, columnLeft, insets.bottom()));
}

// The grouped background is painted here; the table lets it show through.
void ProgrammaticSettingsViewController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SettingsColors::groupedBackground(palette()));
}

// Tests the index and the kind of row itself, so headers and rows with controls do nothing
// whichever signal brought the index.
void ProgrammaticSettingsViewController::activateRow(int index) {
    if (index >= 0 && index < rows().size() && isSelectable(rows().at(index)))
        didSelectRow(rows().at(index));
}

void ProgrammaticSettingsViewController::genderValueChanged(int segment) {
    // Stores the fixed English value, which voiceGenderSegmentedControl compares with when it is
    // built.
    m_settings.voiceGender = segment == maleSegment ? male : female;
    m_settings.save();
}

// Traced for 137: the division drops the remainder and gives 13 tenths, the slider moves back to
// 130, and 1.3 is saved.
void ProgrammaticSettingsViewController::voiceSpeedSliderValueChanged(int hundredths) {
    // The speed moves in tenths: whatever the slider gives is cut down to one.
    const int tenths = std::clamp(hundredths, minimumSpeed, maximumSpeed) / speedStep;
    {
        // Without the blocker, moving the slider to the full tenth would call this slot again from
        // within itself.
        const QSignalBlocker blocker(voiceSpeedSlider());
        m_voiceSpeedSlider->setValue(tenths * speedStep);
    }
    // Must follow the correction of the slider, since the label takes its number from there.
    updateVoiceSpeedLabel();
    m_settings.voiceSpeed = static_cast<float>(tenths) / 10.0F;
    m_settings.save();
}

void ProgrammaticSettingsViewController::resetVoiceSpeed() {
    {
        // Keeps the slot for slider changes from running, which would save once more before this
        // method does.
        const QSignalBlocker blocker(voiceSpeedSlider());
        // This position stands for a speed of 1, while the settings get defaultVoiceSpeed. The two
        // agree only as long as that default is 1, so they must be changed together.
        m_voiceSpeedSlider->setValue(speedSliderScale);
    }
    updateVoiceSpeedLabel();
    m_settings.voiceSpeed = AppSettings::defaultVoiceSpeed;
    m_settings.save();
}

// Voice selection, the PIN lock and Siri shortcuts are only announced by signals, for the receiver
// to open a screen; the other rows are handled within this class.
void ProgrammaticSettingsViewController::didSelectRow(Row row) {
    switch (row) {
    case Row::ResetVoiceSpeed:
        resetVoiceSpeed();
        break;
    case Row::SelectVoice:
        emit voiceSelectionRequested(voiceLanguageCode());
        break;
    case Row::DefaultModel:
        logAnalyticsEvent(QStringLiteral("id_sc_svc_default_model"));
        showDefaultModelSheet();
        break;
    case Row::AccessSecurity:
        logAnalyticsEvent(QStringLiteral("id_sc_svc_pin_code"));
        // Sends the state as it is now: true means that the lock is on, so choosing the row is a
        // wish to turn it off.
        emit passcodeScreenRequested(PasscodeLock::passcodeLockState(m_defaults).enabled);
        break;
    case Row::Support:
        logAnalyticsEvent(QStringLiteral("id_sc_svc_support"));
        supportSelected();
        break;
    case Row::ShareApp:
        logAnalyticsEvent(QStringLiteral("id_sc_svc_share"));
        shareAppSelected();
        break;
    case Row::ShareWithFamily:
        logAnalyticsEvent(QStringLiteral("id_sc_svc_share_with_family"));
        shareWithFamilySelected();
        break;
    case Row::PrivacyPolicy:
        logAnalyticsEvent(QStringLiteral("id_sc_svc_privacy"));
        presentDocument(UserDocumentViewController::DocumentType::PolicyDocument);
        break;
    case Row::TermsOfUse:
        logAnalyticsEvent(QStringLiteral("id_sc_svc_terms"));
        presentDocument(UserDocumentViewController::DocumentType::TermsOfUseDocument);
        break;
    case Row::SiriShortcuts:
        logAnalyticsEvent(QStringLiteral("id_sc_svc_siri"));
        emit siriShortcutsRequested();
        break;
    // activateRow already holds these rows back. They are listed so that the switch can do without
    // a default and the compiler can warn about a row not handled.
    case Row::VoiceHeader:
    case Row::VoiceGender:
    case Row::VoiceSpeed:
    case Row::AIHeader:
    case Row::GeneralHeader:
    case Row::ShortcutsHeader:
        break;
    }
}

void ProgrammaticSettingsViewController::showDefaultModelSheet() {
    auto* sheet = new AlertController(Localizable::tr("Default AI Model"),
                                      Localizable::tr("Select the default model for new chats"),
                                      AlertController::Style::ActionSheet);
    const QString current = rawValue(GlobalSettings::defaultModel());
    for (const AIModel model : offeredModels()) {
        AlertAction action;
        action.title = defaultModelActionTitle(model);
        // Puts the check mark on the model in use; if that model is not among those offered, no
        // action is checked.
        action.checked = rawValue(model) == current;
        // Runs when the user chooses, long after the loop has ended, so the model is captured by
        // value. The reload then shows its short title in the row.
        action.handler = [this, model] {
            GlobalSettings::setDefaultModel(model);
            reloadData();
        };
        sheet->addAction(std::move(action));
    }
    AlertAction cancel;
    cancel.title = Localizable::tr("Cancel");
    cancel.style = AlertAction::Style::Cancel;
    sheet->addAction(std::move(cancel));
    present(sheet, true);
}

void ProgrammaticSettingsViewController::supportSelected() {
    QDesktopServices::openUrl(
        SupportMail::url(BuildSettings::current().supportMailAddress, SupportMail::machineBody()));
}

void ProgrammaticSettingsViewController::shareAppSelected() {
    // Strict mode rejects a malformed address and does not try to repair it. A relative one names
    // no scheme, so in both cases nothing is shared.
    const QUrl page(BuildSettings::current().appStorePageURL, QUrl::StrictMode);
    if (!page.isValid() || page.isRelative())
        return;
    const int index = static_cast<int>(rows().indexOf(Row::ShareApp));
    // Without a table or a cell for this row, the dialog is attached to the whole screen instead.
    QWidget* anchor = m_tableView ? m_tableView->cellForRow(index) : nullptr;
    ShareDialog::present(anchor ? anchor : this, {page.toString()});
}

void ProgrammaticSettingsViewController::shareWithFamilySelected() {
    const QUrl help(BuildSettings::current().familySharingHelpURL, QUrl::StrictMode);
    if (help.isValid() && !help.isRelative())
        QDesktopServices::openUrl(help);
}

void ProgrammaticSettingsViewController::presentDocument(
    UserDocumentViewController::DocumentType type) {
    // Null means that the document screen could not be made; then nothing is presented.
    if (UserDocumentViewController* document = UserDocumentViewController::instantiate(type))
        present(document, true);
}

// Returns before the lock is on, as the PIN is hashed off the main thread. passcodeLockChanged
// runs once the hash is stored, and if this screen is destroyed before that, neither happens.
void ProgrammaticSettingsViewController::enablePasscodeLock(const QString& pin) {
    PasscodeLock::enablePasscodeLock(m_defaults, pin, this, [this] { passcodeLockChanged(); });
}

// Turning the lock off needs no hashing, so the new state is stored and shown before this returns.
void ProgrammaticSettingsViewController::disablePasscodeLock() {
    PasscodeLock::disablePasscodeLock(m_defaults);
    passcodeLockChanged();
}

void ProgrammaticSettingsViewController::passcodeLockChanged() {
    // Reloaded before the dismissal, so the lock row already has its new title when the screen in
    // front goes away.
    reloadData();
    if (presentedViewController())
        dismiss(true);
}
