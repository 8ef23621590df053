/*
 * Builds the Marlin's settings screen and hands what the user chose to the instrument. The pages
 * edit their own m_settings: UpdateData brings the controls' state into it and LoadControls writes
 * it back, both by way of DoDataExchange. The EDM and lights pages also call one another, because
 * with a direct-reflex target the laser pointer and the track light exclude each other. On OK the
 * pages store their sections first, and SaveSettingsPages then applies the stored settings if
 * there is a link. AddSettingsPages must create the EDM page before the lights page, whose
 * constructor takes a reference to it.
 */
#include "instruments/drivers/robotic/ui/marlin_pages.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/drivers/robotic/ui/robotic_collimation_pages.h"
#include "instruments/library_settings.h"
#include "instruments/ui/field_exchange.h"
#include "instruments/ui/settings_screen.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1551};
constexpr TextId kEdmTab{1539};
constexpr TextId kLightsTab{1639};
constexpr TextId kSearchTab{1579};
constexpr TextId kSettingsNotSent{1139};
constexpr TextId kCollimationTab{1531};

constexpr DialogId kGeneralLayout{20230};
constexpr ControlId kServiceDate{5300};
constexpr ControlId kServiceNote{5175};
constexpr TextId kNoInstrument{1642};
constexpr auto kVersionMismatched = "Marlin -- version mismatched!";
/// The configuration record's text of the instrument's name.
constexpr std::size_t kNameText = 2;

constexpr DialogId kChangeNameLayout{20238};

constexpr DialogId kEdmLayout{20232};
constexpr ControlId kStandard{5162};
constexpr ControlId kPrecise{5299};
constexpr ControlId kTracking{5164};
constexpr ControlId kPrism{1054};
constexpr ControlId kDirectReflex{1056};
constexpr ControlId kLaserPointer{5260};
constexpr ControlId kSmartAiming{5280};
constexpr int kSmartAimingByte = 4;
// The measurement mode is the button's place in the radio group that starts at kStandard: 0
// standard, 1 precise, 2 tracking.
constexpr int kTrackingIndex = 2;

constexpr DialogId kLightsLayout{20234};
constexpr ControlId kTrackLight{1073};
constexpr ControlId kTrackLightSpeed{5155};
constexpr ControlId kTrackLightLabel{5222};
constexpr ControlId kReticle{5156};
constexpr ControlId kFace2Backlight{5157};
// The order is part of the stored settings, since m_trackLightSpeed holds the position in this
// list. Moving an entry changes what an already stored speed means.
constexpr std::array kTrackLightSpeeds{TextId{1173}, TextId{1175}, TextId{1329}};
constexpr int kBrightest = 15;

constexpr DialogId kSearchLayout{20226};
constexpr ControlId kHorizontalRange{5147};
constexpr ControlId kVerticalRange{5148};
constexpr ControlId kAutoSearch{5149};
constexpr ControlId kSnapToTarget{5168};
constexpr ControlId kLostTrackTime{5205};
constexpr ControlId kJoystickSpeed{5277};
// The order matters to OnInitDialog, which writes the angle unit into the entries at 3 and 4.
constexpr std::array kSearchLabels{ControlId{5199}, ControlId{5200}, ControlId{5201},
                                   ControlId{5202}, ControlId{5203}, ControlId{5283}};
// As with the track light's speeds, the stored m_lostTrackTime is a position in this list, not a
// time.
constexpr std::array kLostTrackTimes{TextId{1656}, TextId{1556}, TextId{1581},
                                     TextId{1533}, TextId{1657}, TextId{1658}};
constexpr TextId kDegrees{1151};
constexpr TextId kGons{1152};
// The slider's steps 0 to 3 are the rows of the joystick's ramp table, so a further step here
// needs a further row there. RampOf treats a setting outside the table as 2.
constexpr int kFastestJoystick = 3;

// The unit is the library's setting and not the driver's, so it is asked for afresh at each use.
bool IsGons() {
  return GetLibrarySettings().m_angleUnit == AngleUnit::Gons;
}

/// The measurement-mode index that the instrument's own mode stands for.
std::optional<int> MeasurementIndexOf(int mode) {
  // Several instrument modes share one button: the fine-lock variants count as their plain mode,
  // and the tracking and continuous ones, precise or not, as tracking. A mode outside these gives
  // no index, and the caller then keeps the stored choice.
  switch (mode) {
    case MM_SINGLE:
    case MM_SINGLE_FINELOCK:
      return 0;
    case MM_SINGLE_PREC:
    case MM_SINGLE_PREC_FINELOCK:
      return 1;
    case MM_TRACKING:
    case MM_CONTINUOUS:
    case MM_TRACKING_PREC:
    case MM_CONTINUOUS_PREC:
      return kTrackingIndex;
    default:
      return {};
  }
}

}  // namespace

// The general page.

CCvMarlinSettingsGeneral::CCvMarlinSettingsGeneral(CCvMarlin& instrument)
    : RoboticGeneralPage(kGeneralLayout, instrument), m_driver(instrument) {}

FIConfiguration CCvMarlinSettingsGeneral::Configuration() const {
  return m_driver.GetConfiguration();
}

std::optional<QString> CCvMarlinSettingsGeneral::NameToApply() const {
  return m_driver.NameToApply();
}

// The name is merely held by the driver here. It reaches the instrument when SaveSettingsPages
// passes it to ApplyUserSettings.
void CCvMarlinSettingsGeneral::SetNameToApply(const QString& name) {
  m_driver.SetNameToApply(name);
}

void CCvMarlinSettingsGeneral::ShowService() {
  // Empty until the instrument warns that its service is due.
  SetDlgItemText(kServiceNote, m_driver.GetServiceText());
  // Without a service time the date control is left as it is. Only the day is padded: month 3, day
  // 7 of 2021 is shown as 3-07-2021.
  if (const std::optional<CCvMarlin::ServiceTime> service = m_driver.GetServiceTime()) {
    SetDlgItemText(kServiceDate, Format("%d-%02d-%d", service->m_month, service->m_day, service->m_year));
  }
}

QString CCvMarlinSettingsGeneral::NoInstrumentText() const {
  return LoadResourceString(kNoInstrument);
}

QString CCvMarlinSettingsGeneral::ShownVersion(std::uint32_t version) const {
  return VersionText(version, QString::fromLatin1(kVersionMismatched));
}

// An empty optional means that the dialog was not confirmed, which differs from a confirmed name
// that is itself empty.
std::optional<QString> CCvMarlinSettingsGeneral::AskName(const QString& name) {
  CCvMarlinSettingsChangeName dialog(name, this);
  if (dialog.DoModal() != DialogResult::Ok) return {};
  return dialog.Name();
}

CCvMarlinSettingsChangeName::CCvMarlinSettingsChangeName(const QString& name, Window* parent)
    : RoboticChangeNameDialog(kChangeNameLayout, name, parent) {}

// The EDM page.

CCvMarlinSettingsEdm::CCvMarlinSettingsEdm(CCvMarlin& instrument) : DriverSettingsPage(kEdmLayout, instrument) {
  OnClick(kPrism, [this] { OnPrism(); });
  OnClick(kDirectReflex, [this] { OnDirectReflex(); });
  OnClick(kStandard, [this] { OnMeasurementMode(0); });
  OnClick(kPrecise, [this] { OnMeasurementMode(1); });
  OnClick(kTracking, [this] { OnMeasurementMode(kTrackingIndex); });
  OnClick(kLaserPointer, [this] { OnLaserPointer(); });
}

// The radio groups are exchanged as indices counted from their first button, so the target type is
// 0 for prism and 1 for direct reflex. The handlers below rely on these numbers.
void CCvMarlinSettingsEdm::DoDataExchange(CDataExchange& dx) {
  MarlinEdmSettings& edm = m_settings.m_edm;
  DDX_Radio(dx, kStandard, edm.m_measurementMode);
  DDX_Radio(dx, kPrism, edm.m_targetType);
  DDX_Check(dx, kLaserPointer, edm.m_laserPointer);
  DDX_Check(dx, kSmartAiming, edm.m_smartAiming);
}

// Until SetLightsPage has been called the answer comes from this page's own copy of the settings.
// From then on the lights page is asked, so a tick the user has just changed there counts before
// anything is saved.
bool CCvMarlinSettingsEdm::IsTrackLightOn() const {
  // The Lights page is built after this one, from the same settings.
  return m_lights ? m_lights->IsTrackLightTicked() : m_settings.m_lights.m_trackLightOn;
}

bool CCvMarlinSettingsEdm::HasSmartAiming() const {
  return static_cast<const FIRequestExchange&>(m_instrument).GetCapabilities().Has(kSmartAimingByte);
}

void CCvMarlinSettingsEdm::ShowSmartAiming() {
  ShowDlgItem(kSmartAiming);
  EnableDlgItem(kSmartAiming, HasSmartAiming() && m_settings.m_edm.m_measurementMode != kTrackingIndex);
}

// With a link, the state the instrument reports replaces the stored choices for the laser pointer,
// target and measurement mode. Without one, the stored settings are shown unchanged.
void CCvMarlinSettingsEdm::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  MarlinEdmSettings& edm = m_settings.m_edm;
  if (m_instrument.IsConnected()) {
    const RoboticDataRecord record = m_instrument.GetLatestDataRecord();
    edm.m_laserPointer = record.m_laserPointerOn;
    const bool precise = m_instrument.Has(InstCaps::PreciseEdmMode);
    ShowDlgItem(kPrecise, precise);
    EnableDlgItem(kPrecise, precise);
    if (const std::optional<int> index = MeasurementIndexOf(record.m_measurementMode)) edm.m_measurementMode = *index;
    if (record.m_targetMode == CCvMarlin::kReflectorlessTargetMode) {
      edm.m_targetType = 1;
      ShowDlgItem(kSmartAiming, false);
      EnableDlgItem(kLaserPointer, !IsTrackLightOn());
    } else if (record.m_targetMode == CCvMarlin::kPrismTargetMode) {
      edm.m_targetType = 0;
      ShowSmartAiming();
      if (!HasSmartAiming()) {
        edm.m_smartAiming = false;
        EnableDlgItem(kSmartAiming, false);
      }
      // The setting is cleared as well as the control disabled, for a disabled box would otherwise
      // keep its tick and Save would store it.
      edm.m_laserPointer = false;
      EnableDlgItem(kLaserPointer, false);
    }
  }
  // The changes above went into m_settings alone, so the controls are loaded after them. m_ready
  // then lets OnTrackLightChanged touch the controls.
  LoadControls();
  m_ready = true;
}

void CCvMarlinSettingsEdm::OnPrism() {
  // The controls must be read before a setting is changed. LoadControls below writes the whole
  // page back, and would undo edits that had not been read yet.
  if (!UpdateData()) return;
  const bool precise = m_instrument.Has(InstCaps::PreciseEdmMode);
  ShowDlgItem(kPrecise, precise);
  EnableDlgItem(kPrecise, precise);
  m_settings.m_edm.m_laserPointer = false;
  LoadControls();
  EnableDlgItem(kLaserPointer, false);
  if (m_lights) m_lights->AllowTrackLight(true);
  ShowSmartAiming();
}

void CCvMarlinSettingsEdm::OnDirectReflex() {
  if (!UpdateData()) return;
  MarlinEdmSettings& edm = m_settings.m_edm;
  ShowDlgItems({kSmartAiming, kPrecise}, false);
  EnableDlgItem(kPrecise, false);
  // The precise button has just been hidden, so a choice of precise falls back to standard.
  // Otherwise the group would hold a choice that the user can't see.
  if (edm.m_measurementMode == 1) edm.m_measurementMode = 0;
  // The track light wins if both are on: the pointer is unticked and disabled, and the last line
  // leaves the track light allowed. If the track light is off and the pointer ticked, that same
  // line forbids the track light instead.
  const bool trackLight = IsTrackLightOn();
  if (trackLight) edm.m_laserPointer = false;
  LoadControls();
  EnableDlgItem(kLaserPointer, !trackLight);
  if (m_lights) m_lights->AllowTrackLight(!edm.m_laserPointer);
}

void CCvMarlinSettingsEdm::OnMeasurementMode(int index) {
  // Reading the controls first makes IsDirectReflex judge the target that is selected now.
  if (!UpdateData()) return;
  if (IsDirectReflex()) {
    ShowDlgItem(kSmartAiming, false);
    return;
  }
  ShowDlgItem(kSmartAiming);
  EnableDlgItem(kSmartAiming, index == 1 || (index == 0 && HasSmartAiming()));
}

void CCvMarlinSettingsEdm::OnLaserPointer() {
  if (!UpdateData()) return;
  if (m_lights) m_lights->AllowTrackLight(!m_settings.m_edm.m_laserPointer);
}

// Called by the lights page when its box is read. It doesn't call AllowTrackLight in return, nor
// does AllowTrackLight call this, so the two pages don't send each other round in a circle. With a
// prism target the track light has no effect on this page.
void CCvMarlinSettingsEdm::OnTrackLightChanged(bool on) {
  if (!IsDirectReflex()) return;
  if (on) m_settings.m_edm.m_laserPointer = false;
  if (!m_ready) return;
  LoadControls();
  EnableDlgItem(kLaserPointer, !on);
}

void CCvMarlinSettingsEdm::Save() {
  // The settings are fetched afresh and just this page's section is replaced. Storing the page's
  // whole m_settings would overwrite what the other pages have saved with the values this page was
  // opened with.
  MarlinSettings settings = m_instrument.Settings();
  settings.m_edm = m_settings.m_edm;
  m_instrument.StoreSettings(settings);
}

// The lights page.

CCvMarlinSettingsLights::CCvMarlinSettingsLights(CCvMarlin& instrument, CCvMarlinSettingsEdm& edm)
    : DriverSettingsPage(kLightsLayout, instrument), m_edm(edm) {
  OnClick(kTrackLight, [this] { OnTrackLight(); });
}

void CCvMarlinSettingsLights::DoDataExchange(CDataExchange& dx) {
  MarlinLightSettings& lights = m_settings.m_lights;
  DDX_Check(dx, kTrackLight, lights.m_trackLightOn);
  DDX_ComboIndex(dx, kTrackLightSpeed, lights.m_trackLightSpeed);
  DDX_Check(dx, kFace2Backlight, lights.m_face2Backlight);
  auto& reticle = Item<Slider>(kReticle);
  // The slider is exchanged by hand, so both directions have to be written out here.
  if (dx.IsSaving()) {
    lights.m_reticleBrightness = reticle.value();
  } else {
    reticle.setValue(lights.m_reticleBrightness);
  }
}

void CCvMarlinSettingsLights::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  auto& speeds = Item<CCustomComboBox>(kTrackLightSpeed);
  speeds.ResetContent();
  for (const TextId speed : kTrackLightSpeeds) speeds.AddString(speed);
  // A stored position that the list doesn't have, such as -1 or 3 with its three entries, becomes
  // the first entry.
  if (m_settings.m_lights.m_trackLightSpeed < 0 || m_settings.m_lights.m_trackLightSpeed >= speeds.GetCount()) {
    m_settings.m_lights.m_trackLightSpeed = 0;
  }
  Item<Slider>(kReticle).setRange(0, kBrightest);
  ShowDlgItems({kTrackLightSpeed, kTrackLight, kTrackLightLabel});
  // Both must be off: the pointer as the instrument last reported it, and the tick on the EDM
  // page, which the user may have changed since.
  const bool laserOn = m_instrument.GetStatusMsgData().m_laserPointer == SwitchState::On;
  EnableDlgItem(kTrackLight, !laserOn && !m_edm.IsLaserPointerTicked());
  LoadControls();
  m_ready = true;
  // A track light that is on takes the laser pointer's place with a direct-reflex target.
  OnTrackLight();
}

void CCvMarlinSettingsLights::OnTrackLight() {
  // The EDM page is told of either state, because switching the track light off is what enables
  // the laser pointer there again.
  if (!UpdateData()) return;
  m_edm.OnTrackLightChanged(m_settings.m_lights.m_trackLightOn);
}

// Forbidding clears the setting even before the page is ready, when its controls can't be touched
// yet. Allowing only enables the box and never ticks it.
void CCvMarlinSettingsLights::AllowTrackLight(bool allowed) {
  if (!allowed) m_settings.m_lights.m_trackLightOn = false;
  if (!m_ready) return;
  LoadControls();
  EnableDlgItem(kTrackLight, allowed);
}

void CCvMarlinSettingsLights::Save() {
  MarlinSettings settings = m_instrument.Settings();
  settings.m_lights = m_settings.m_lights;
  m_instrument.StoreSettings(settings);
}

// The search page.

CCvMarlinSettingsSearch::CCvMarlinSettingsSearch(CCvMarlin& instrument)
    : DriverSettingsPage(kSearchLayout, instrument) {}

void CCvMarlinSettingsSearch::DoDataExchange(CDataExchange& dx) {
  constexpr int kWidestDegrees = 180;
  constexpr int kWidestGons = 200;
  constexpr int kTallestDegrees = 90;
  constexpr int kTallestGons = 100;
  const bool gons = IsGons();
  MarlinSearchSettings& search = m_settings.m_search;
  // The limits are the same angles in either unit: half a circle across (180 degrees or 200 gons)
  // and a quarter in height (90 degrees or 100 gons). The number itself is not converted here.
  ExchangeWholeNumber(dx, kHorizontalRange, search.m_horizontalRange, 0, gons ? kWidestGons : kWidestDegrees);
  ExchangeWholeNumber(dx, kVerticalRange, search.m_verticalRange, 0, gons ? kTallestGons : kTallestDegrees);
  DDX_Check(dx, kAutoSearch, search.m_autoSearch);
  DDX_Check(dx, kSnapToTarget, search.m_snapToTarget);
  DDX_ComboIndex(dx, kLostTrackTime, search.m_lostTrackTime);
  auto& joystick = Item<Slider>(kJoystickSpeed);
  if (dx.IsSaving()) {
    search.m_joystickSpeed = joystick.value();
  } else {
    joystick.setValue(search.m_joystickSpeed);
  }
}

void CCvMarlinSettingsSearch::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  auto& times = Item<CCustomComboBox>(kLostTrackTime);
  times.ResetContent();
  for (const TextId time : kLostTrackTimes) times.AddString(time);
  if (m_settings.m_search.m_lostTrackTime < 0 || m_settings.m_search.m_lostTrackTime >= times.GetCount()) {
    m_settings.m_search.m_lostTrackTime = 0;
  }
  // An instrument without this capability has the search controls and their labels disabled. The
  // joystick's speed stays available, since turning by joystick doesn't depend on searching.
  const bool searches = m_instrument.Has(InstCaps::SearchesFirst);
  EnableDlgItems({kHorizontalRange, kVerticalRange, kAutoSearch, kSnapToTarget, kLostTrackTime}, searches);
  for (const ControlId label : kSearchLabels) EnableDlgItem(label, searches);
  Item<Slider>(kJoystickSpeed).setRange(0, kFastestJoystick);
  EnableDlgItem(kJoystickSpeed);
  const TextId unit = IsGons() ? kGons : kDegrees;
  SetDlgItemText(kSearchLabels[3], unit);
  SetDlgItemText(kSearchLabels[4], unit);
  LoadControls();
}

void CCvMarlinSettingsSearch::Save() {
  MarlinSettings settings = m_instrument.Settings();
  settings.m_search = m_settings.m_search;
  m_instrument.StoreSettings(settings);
}

// The driver's part of the settings screen.

bool CCvMarlin::AddSettingsPages(CSettings& screen) {
  // Drops a name left from an earlier opening of the screen, which would otherwise be sent with
  // the next OK.
  m_nameToApply.Set(std::nullopt);
  // Remembers whether the screen was opened with a link. SaveSettingsPages needs this to tell a
  // link lost meanwhile, which is a failure, from one that was absent from the start, which merely
  // postpones the sending.
  m_settingsForInstrument = IsConnected();
  screen.AddPage<CCvMarlinSettingsGeneral>(kGeneralTab, *this);
  auto& edm = screen.AddPage<CCvMarlinSettingsEdm>(kEdmTab, *this);
  auto& lights = screen.AddPage<CCvMarlinSettingsLights>(kLightsTab, *this, edm);
  // Has to wait until the lights page exists, and closes the circle: each of the two pages can now
  // ask and change the other.
  edm.SetLightsPage(lights);
  screen.AddPage<CCvMarlinSettingsSearch>(kSearchTab, *this);
  screen.AddPage<CCvMarlinSettingsCollimation>(kCollimationTab, *this, false);
  if (IsConnected()) screen.AddPrecisionPage(ReportedPrecisionSettings(*this));
  return true;
}

bool CCvMarlin::InsertCollimationPages(CSettings& screen) {
  // Collimation pages inserted on their own don't count as settings meant for a connected
  // instrument, so an OK without a link is accepted and not reported as a failure.
  m_settingsForInstrument = false;
  screen.AddPage<CCvMarlinSettingsCollimation>(kCollimationTab, *this, true);
  return true;
}

bool CCvMarlin::SaveSettingsPages() {
  // The pages have stored their values; a connected instrument is given them now. One whose link went while the
  // screen was open is not given them, above all not its new name, which goes nowhere else: OK says so, and the
  // screen stays open.
  if (!IsConnected() && !m_settingsForInstrument) {
    // An instrument whose radio link is away for now, and known already when it comes back, is given them then.
    m_modesPending = true;
    return true;
  }
  const CWaitCursor wait;
  bool applied = false;
  {
    // The lock is held for this block alone. It is released before the message box below, so the
    // instrument isn't kept locked while the user reads it.
    const CInstrumentLock lock(*this);
    ClearCancel();
    // If no new name was entered, the name from the instrument's own configuration is passed, so
    // applying the settings doesn't rename it.
    applied = ApplyUserSettings(m_nameToApply.Get().value_or(GetConfiguration().texts[kNameText]));
  }
  if (applied) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxById(kSettingsNotSent);
  return false;
}

}  // namespace instruments
