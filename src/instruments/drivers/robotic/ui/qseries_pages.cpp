/*
 * These settings pages edit the driver's stored values, and the driver then sends them to the
 * instrument. A page works on its own copy, m_settings: OnInitDialog adjusts it to what a
 * connected instrument reports or lacks before LoadControls shows it, and Save writes back just
 * that page's section. CMorwickQx adds the pages to the screen and notes whether it was connected
 * at that moment. SaveSettingsPages relies on that note and on the pages having been saved first,
 * and either applies the values or marks them as pending.
 */
#include "instruments/drivers/robotic/ui/qseries_pages.h"

#include "framework/system/main_window.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/drivers/robotic/ui/robotic_collimation_pages.h"
#include "instruments/ui/field_exchange.h"
#include "instruments/ui/settings_screen.h"
#include "instruments/value_format.h"
#include "platform/ui/controls.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1551};
constexpr TextId kEdmTab{1539};
constexpr TextId kDirectReflexTab{1529};
constexpr TextId kSearchTab{1579};
constexpr TextId kSettingsNotSent{1139};
constexpr TextId kCollimationTab{1531};

constexpr DialogId kGeneralLayout{20190};
constexpr ControlId kService{5176};
constexpr auto kNoInstrument = "No instrument detected";

constexpr DialogId kChangeNameLayout{20191};

constexpr DialogId kEdmLayout{20187};
constexpr ControlId kEdmMode{5162};
constexpr ControlId kPreciseMode{5163};
constexpr ControlId kTargetType{1054};
constexpr ControlId kLongRangeTarget{1057};
constexpr ControlId kTrackLight{1073};
constexpr ControlId kTrackLightSpeed{5155};
constexpr ControlId kTrackLightLabel{5222};
constexpr ControlId kReticle{5156};
constexpr ControlId kFace2Backlight{5157};
// The speeds that are offered in any case. The position in the list is the stored value, so the
// third speed, when it is added, is 2.
constexpr std::array kTrackLightSpeeds{TextId{1173}, TextId{1175}};
constexpr TextId kThirdTrackLightSpeed{1329};
constexpr int kBrightest = 15;

constexpr DialogId kDirectReflexLayout{20188};
constexpr ControlId kWeakSignal{5145};
constexpr ControlId kLaserPointer{5146};
constexpr ControlId kMinimumDistance{5165};
constexpr ControlId kMaximumDistance{5166};
constexpr ControlId kStandardDeviation{5056};
constexpr TextId kFarthestNotBeyondNearest{1517};

constexpr DialogId kSearchLayout{20189};
constexpr ControlId kHorizontalRange{5147};
constexpr ControlId kVerticalRange{5148};
constexpr ControlId kAutoSearch{5149};
constexpr ControlId kSnapToTargetOff{5167};
constexpr ControlId kKnobSpeed{5197};
constexpr ControlId kFastKnobs{5198};
constexpr ControlId kLostTrackTime{5205};
constexpr ControlId kLostTrackTimeLabel{5207};
constexpr std::array kRangeLabels{ControlId{5199}, ControlId{5200}, ControlId{5201}};
constexpr std::array kLostTrackTimes{TextId{1525}, TextId{1556}, TextId{1581}, TextId{1533}};
constexpr int kWidestSearch = 90;

// What the capability record tells.
constexpr std::uint32_t kNoFace2Backlight = 1U << 20;
// These masks belong to different words of the record: the speed, knob and scan-time flags to
// capabilityFlags, the precise-mode bit to wordB. The face-two flag above is read from
// extendedFlags and has the opposite sense, as a set bit means that the backlight is missing.
constexpr std::uint32_t kThirdSpeedFlag = 0x20;
constexpr std::uint32_t kPreciseModeBit = 0x4;
constexpr std::uint32_t kKnobModeFlag = 0x10;
constexpr std::uint32_t kLostScanTimeFlag = 0x2000;
// These three are positions handed to FICapabilities::Has, not masks to be combined with a word.
constexpr int kLaserPointerByte = 8;
constexpr int kScanRangeByte = 9;
constexpr int kWeakSignalByte = 10;

bool Connected(const CMorwickQx& instrument) {
  return instrument.IsConnected();
}

}  // namespace

// The general page.

CMorwickQxSettingsGeneral::CMorwickQxSettingsGeneral(CMorwickQx& instrument)
    : RoboticGeneralPage(kGeneralLayout, instrument), m_driver(instrument) {}

FIConfiguration CMorwickQxSettingsGeneral::Configuration() const {
  return m_driver.GetConfiguration();
}

std::optional<QString> CMorwickQxSettingsGeneral::NameToApply() const {
  return m_driver.NameToApply();
}

// The new name is handed to the driver and is not part of the stored settings. It goes out with
// the other values in SaveSettingsPages.
void CMorwickQxSettingsGeneral::SetNameToApply(const QString& name) {
  m_driver.SetNameToApply(name);
}

void CMorwickQxSettingsGeneral::ShowService() {
  SetDlgItemText(kService, m_driver.GetServiceText());
}

QString CMorwickQxSettingsGeneral::NoInstrumentText() const {
  return QString::fromLatin1(kNoInstrument);
}

QString CMorwickQxSettingsGeneral::ShownVersion(std::uint32_t version) const {
  return FormatVersionWord(version);
}

std::optional<QString> CMorwickQxSettingsGeneral::AskName(const QString& name) {
  CMorwickQxSettingsChangeName dialog(name, this);
  // No value means that the surveyor backed out, which the caller can tell from a name that was
  // confirmed.
  if (dialog.DoModal() != DialogResult::Ok) return {};
  return dialog.Name();
}

CMorwickQxSettingsChangeName::CMorwickQxSettingsChangeName(const QString& name, Window* parent)
    : RoboticChangeNameDialog(kChangeNameLayout, name, parent) {}

// The EDM page.

CMorwickQxSettingsEdm::CMorwickQxSettingsEdm(CMorwickQx& instrument) : DriverSettingsPage(kEdmLayout, instrument) {
  OnClick(kTrackLight, [this] { OnTrackLight(); });
}

// The radio values are positions in their groups: m_edmMode 1 is the precise mode and m_targetType
// 2 the long-range target, as OnInitDialog assumes when it withdraws them.
void CMorwickQxSettingsEdm::DoDataExchange(CDataExchange& dx) {
  QSeriesEdmSettings& edm = m_settings.m_edm;
  DDX_Radio(dx, kEdmMode, edm.m_edmMode);
  DDX_Radio(dx, kTargetType, edm.m_targetType);
  DDX_Check(dx, kTrackLight, edm.m_trackLightOn);
  DDX_ComboIndex(dx, kTrackLightSpeed, edm.m_trackLightSpeed);
  DDX_Check(dx, kFace2Backlight, edm.m_face2Backlight);
  auto& reticle = Item<Slider>(kReticle);
  // The slider is read and set by hand, in the direction that the exchange runs.
  if (dx.IsSaving()) {
    edm.m_reticleBrightness = reticle.value();
  } else {
    reticle.setValue(edm.m_reticleBrightness);
  }
}

void CMorwickQxSettingsEdm::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  QSeriesEdmSettings& edm = m_settings.m_edm;
  auto& speeds = Item<CCustomComboBox>(kTrackLightSpeed);
  // The list has to be complete before LoadControls, which selects the stored speed by its
  // position.
  speeds.ResetContent();
  for (const TextId speed : kTrackLightSpeeds) speeds.AddString(speed);

  const FICapabilities caps = m_instrument.CapabilityRecord();
  m_connected = Connected(m_instrument);
  if ((caps.extendedFlags & kNoFace2Backlight) != 0) EnableDlgItem(kFace2Backlight, false);
  // Only a connected instrument says that it lacks the third speed; until then the stored speed stands.
  if (!m_connected || (caps.capabilityFlags & kThirdSpeedFlag) != 0) {
    speeds.AddString(kThirdTrackLightSpeed);
  } else if (edm.m_trackLightSpeed > 1) {
    // With two entries the valid positions are 0 and 1, so a stored 2 would select nothing and
    // falls back to the first speed.
    edm.m_trackLightSpeed = 0;
  }
  Item<Slider>(kReticle).setRange(0, kBrightest);

  if (m_connected) {
    // The modes in which a connected instrument is working replace the stored ones, so that the
    // page opens with its actual state.
    const RoboticDataRecord record = m_instrument.GetLatestDataRecord();
    // The instrument numbers its modes differently from the page: 1 becomes 0, 2 stays 2 and 3
    // becomes 1. Any other number leaves the stored mode.
    if (record.m_measurementMode == 1) edm.m_edmMode = 0;
    if (record.m_measurementMode == 2) edm.m_edmMode = 2;
    if (record.m_measurementMode == 3) edm.m_edmMode = 1;
    // Target mode 1 becomes type 1 and 5 becomes type 2. Modes 4 and 7 leave the stored type as it
    // is, and whatever remains becomes 0.
    if (record.m_targetMode == 1) {
      edm.m_targetType = 1;
    } else if (record.m_targetMode == 5) {
      edm.m_targetType = 2;
    } else if (record.m_targetMode != 4 && record.m_targetMode != 7) {
      edm.m_targetType = 0;
    }
    // Checked after the modes were translated, so that neither a stored nor a reported value can
    // leave a disabled button selected. Without the precise bit, for example, a reported mode 3
    // first becomes 1 and then 0.
    const bool precise = (caps.wordB & kPreciseModeBit) != 0;
    EnableDlgItem(kPreciseMode, precise);
    if (!precise && edm.m_edmMode == 1) edm.m_edmMode = 0;
    const bool longRange = m_instrument.Has(InstCaps::LongRangePrism);
    EnableDlgItem(kLongRangeTarget, longRange);
    if (!longRange && edm.m_targetType == 2) edm.m_targetType = 0;
    // Remembered for OnTrackLight, which decides again about the speed at each click on the box.
    m_takesTrackLight = caps.light == 0;
    ShowDlgItems({kTrackLightSpeed, kTrackLight, kTrackLightLabel}, m_takesTrackLight);
  } else {
    // Without a connection nothing is known to be lacking, so these choices are open for an
    // instrument still to come.
    EnableDlgItems({kLongRangeTarget, kPreciseMode}, true);
    ShowDlgItems({kTrackLightSpeed, kTrackLight, kTrackLightLabel}, true);
  }
  // The controls are loaded first, because OnTrackLight reads the tick from the box and writes it
  // into m_settings.
  LoadControls();
  OnTrackLight();
}

void CMorwickQxSettingsEdm::OnTrackLight() {
  const bool on = IsDlgButtonChecked(kTrackLight);
  m_settings.m_edm.m_trackLightOn = on;
  // With an instrument connected, the speed is shown whenever it takes a track light, ticked or
  // not. Without one, the speed appears only while the box is ticked.
  const bool shown = m_connected ? m_takesTrackLight : on;
  ShowDlgItems({kTrackLightSpeed, kTrackLightLabel}, shown);
}

void CMorwickQxSettingsEdm::Save() {
  // The settings are read again at this moment, since the other pages store theirs too. Storing
  // the whole m_settings would undo their sections with the values this page was opened with.
  QSeriesSettings settings = m_instrument.Settings();
  settings.m_edm = m_settings.m_edm;
  m_instrument.StoreSettings(settings);
}

// The direct-reflex page.

CMorwickQxSettingsDirectReflex::CMorwickQxSettingsDirectReflex(CMorwickQx& instrument)
    : DriverSettingsPage(kDirectReflexLayout, instrument) {}

void CMorwickQxSettingsDirectReflex::DoDataExchange(CDataExchange& dx) {
  constexpr double kNearest = 2;
  constexpr double kFarthest = 5000;
  constexpr double kFarthestNearest = 300;
  constexpr double kLeastDeviation = 0.0001;
  constexpr double kMostDeviation = 0.999;
  QSeriesDirectReflexSettings& reflex = m_settings.m_directReflex;
  DDX_Check(dx, kLaserPointer, reflex.m_laserPointer);
  DDX_Check(dx, kWeakSignal, reflex.m_weakSignalCompensation);
  // Each distance has its own limits, 2 to 300 for the nearest and 2 to 5000 for the farthest.
  // They overlap, so the check below is still needed.
  ExchangeDoubleInRange(dx, kMinimumDistance, reflex.m_minimumDistance, kNearest, kFarthestNearest);
  ExchangeDoubleInRange(dx, kMaximumDistance, reflex.m_maximumDistance, kNearest, kFarthest);
  ExchangeDoubleInRange(dx, kStandardDeviation, reflex.m_standardDeviation, kLeastDeviation, kMostDeviation);
  // Equal distances are refused as well: 50 and 50 fails, 50 and 51 passes. The test is left out
  // while loading, so stored values can be shown whatever they are.
  if (dx.IsSaving() && reflex.m_maximumDistance <= reflex.m_minimumDistance) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kFarthestNotBeyondNearest);
    // The farthest distance is named before the exchange fails, so that it is the field to which
    // the surveyor is brought back.
    dx.PrepareEditCtrl(kMaximumDistance);
    dx.Fail();
  }
}

void CMorwickQxSettingsDirectReflex::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  if (Connected(m_instrument)) {
    const FICapabilities caps = m_instrument.CapabilityRecord();
    // The pointer may have been switched since the settings were stored, so the box shows what the
    // latest record says.
    m_settings.m_directReflex.m_laserPointer = m_instrument.GetLatestDataRecord().m_laserPointerOn;
    // One capability covers both distances, so they are enabled or greyed together.
    EnableDlgItems({kMinimumDistance, kMaximumDistance}, caps.Has(kScanRangeByte));
    EnableDlgItem(kWeakSignal, caps.Has(kWeakSignalByte));
    // The value is cleared along with the control, or a greyed box could stay ticked and be stored
    // again by Save.
    if (!caps.Has(kWeakSignalByte)) m_settings.m_directReflex.m_weakSignalCompensation = false;
    EnableDlgItem(kLaserPointer, caps.Has(kLaserPointerByte));
  } else {
    EnableDlgItems({kMinimumDistance, kMaximumDistance, kWeakSignal, kLaserPointer}, true);
  }
  LoadControls();
}

void CMorwickQxSettingsDirectReflex::Save() {
  // As on the EDM page, just this section is replaced in the current settings.
  QSeriesSettings settings = m_instrument.Settings();
  settings.m_directReflex = m_settings.m_directReflex;
  m_instrument.StoreSettings(settings);
}

// The search page.

CMorwickQxSettingsSearch::CMorwickQxSettingsSearch(CMorwickQx& instrument)
    : DriverSettingsPage(kSearchLayout, instrument) {}

void CMorwickQxSettingsSearch::DoDataExchange(CDataExchange& dx) {
  QSeriesSearchSettings& search = m_settings.m_search;
  // Both ranges take whole numbers from 0 to 90.
  ExchangeWholeNumber(dx, kHorizontalRange, search.m_horizontalRange, 0, kWidestSearch);
  ExchangeWholeNumber(dx, kVerticalRange, search.m_verticalRange, 0, kWidestSearch);
  DDX_Check(dx, kAutoSearch, search.m_autoSearch);
  DDX_Check(dx, kSnapToTargetOff, search.m_snapToTargetOff);
  DDX_ComboIndex(dx, kLostTrackTime, search.m_lostTrackTime);
  DDX_Radio(dx, kKnobSpeed, search.m_servoKnobSpeed);
}

void CMorwickQxSettingsSearch::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  QSeriesSearchSettings& search = m_settings.m_search;
  const FICapabilities caps = m_instrument.CapabilityRecord();
  // As with the track light's third speed, only a connected instrument says that its knobs have one speed.
  const bool knobs = !Connected(m_instrument) || (caps.capabilityFlags & kKnobModeFlag) != 0;
  EnableDlgItem(kFastKnobs, knobs);
  // With the fast button greyed, a stored 1 would leave it selected, so the first speed takes its
  // place.
  if (!knobs) search.m_servoKnobSpeed = 0;
  auto& times = Item<CCustomComboBox>(kLostTrackTime);
  times.ResetContent();
  for (const TextId time : kLostTrackTimes) times.AddString(time);
  // This needs the filled list: its four entries allow 0 to 3, and a stored 4 or a negative number
  // becomes 0.
  if (search.m_lostTrackTime < 0 || search.m_lostTrackTime >= times.GetCount()) search.m_lostTrackTime = 0;
  // Unlike the knob speed, this is decided by the capability record alone, connected or not.
  ShowDlgItems({kLostTrackTime, kLostTrackTimeLabel}, (caps.capabilityFlags & kLostScanTimeFlag) != 0);
  // An instrument without AutoLock has the search window and its options greyed, but their stored
  // values are kept and saved unchanged.
  const bool tracks = m_instrument.Has(InstCaps::AutoLock);
  EnableDlgItems({kHorizontalRange, kVerticalRange, kAutoSearch, kSnapToTargetOff}, tracks);
  EnableDlgItems({kRangeLabels[0], kRangeLabels[1], kRangeLabels[2]}, tracks);
  LoadControls();
}

void CMorwickQxSettingsSearch::Save() {
  // Reads the current settings anew, so that the sections saved by the other pages survive.
  QSeriesSettings settings = m_instrument.Settings();
  settings.m_search = m_settings.m_search;
  m_instrument.StoreSettings(settings);
}

// The driver's part of the settings screen.

bool CMorwickQx::AddSettingsPages(CSettings& screen) {
  // A name left from an earlier visit to the screen must not be sent with this one's values.
  m_nameToApply.Set(std::nullopt);
  // SaveSettingsPages compares this with the connection at OK, to tell a link lost while the
  // screen was open from one that was not there at the start.
  m_settingsForInstrument = IsConnected();
  screen.AddPage<CMorwickQxSettingsGeneral>(kGeneralTab, *this);
  screen.AddPage<CMorwickQxSettingsEdm>(kEdmTab, *this);
  screen.AddPage<CMorwickQxSettingsDirectReflex>(kDirectReflexTab, *this);
  screen.AddPage<CMorwickQxSettingsSearch>(kSearchTab, *this);
  screen.AddPage<CMorwickQxSettingsCollimation>(kCollimationTab, *this, false);
  // The precision settings come from what the instrument reports, so this page is added only while
  // there is a connection.
  if (IsConnected()) screen.AddPrecisionPage(ReportedPrecisionSettings(*this));
  return true;
}

bool CMorwickQx::InsertCollimationPages(CSettings& screen) {
  // With the flag down, saving without a connection leaves the values pending and succeeds, even
  // if an earlier settings screen was opened while connected.
  m_settingsForInstrument = false;
  screen.AddPage<CMorwickQxSettingsCollimation>(kCollimationTab, *this, true);
  return true;
}

bool CMorwickQx::SaveSettingsPages() {
  // The pages have stored their values; a connected instrument is given them now. One whose link went while the
  // screen was open is not given them, above all not its new name, which goes nowhere else: OK says so, and the
  // screen stays open.
  if (!IsConnected() && !m_settingsForInstrument) {
    // An instrument whose radio link is away for now, and known already when it comes back, is given them then.
    m_modesPending = true;
    // Counts as success, so the screen can close although nothing has been sent yet.
    return true;
  }
  const CWaitCursor wait;
  bool applied = false;
  {
    // The lock covers the sending alone. It is released at the end of the block, before the
    // message box waits for the surveyor.
    const CInstrumentLock lock(*this);
    ClearCancel();
    // If the surveyor entered no new name, the instrument's present name is passed, so it stays
    // the same.
    applied = ApplyUserSettings(m_nameToApply.Get().value_or(InstrumentName()));
  }
  if (applied) return true;
  // The values stay in the stored settings after a failure; what failed is handing them to the
  // instrument.
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxById(kSettingsNotSent);
  return false;
}

}  // namespace instruments
