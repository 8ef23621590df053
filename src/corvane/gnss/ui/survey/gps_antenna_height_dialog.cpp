#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"

#include <utility>

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1974};
constexpr ControlId kBrandText{3916};
constexpr ControlId kBrandChoice{1029};
constexpr ControlId kModelChoice{1131};
constexpr ControlId kModelText{3917};
constexpr ControlId kMarkChoice{1452};
constexpr ControlId kHeight{1450};
constexpr ControlId kRadius{484};
constexpr ControlId kRadiusLabel{1013};
constexpr ControlId kNotch{292};
constexpr ControlId kNotchLabel{1454};
constexpr ControlId kVerticalOffset{505};
constexpr ControlId kSerialNumber{313};
constexpr ControlId kNote{986};

constexpr TextId kNoteText{1485};
constexpr TextId kAntennaUnreadable{9865};
constexpr TextId kRoverTitle{1989};
constexpr TextId kLimitedTitle{3185};
constexpr TextId kLoggingTitle{3184};
constexpr TextId kOtherTitle{2284};

/// The receiver fixes the antenna model itself, so that the dialog shows it as a text.
constexpr auto kFixedAntennaModel = static_cast<rtkReceiverCaps>(57);
constexpr double kMostLength = 99;
constexpr int kFirstNotch = 1;
constexpr int kLastNotch = 9;
constexpr auto kUnknownBrand = "Unknown";
constexpr auto kUnknownModel = "Unknown Broadcast";

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

bool HasMode(AntennaHeightMode mode) {
  return static_cast<int>(mode) >= 0 && static_cast<int>(mode) <= static_cast<int>(AntennaHeightMode::OtherAntenna);
}

}  // namespace

CGpsAntennaHtDlg::CGpsAntennaHtDlg(AntennaHeightMode mode, Window* parent) : CDialogCE(kLayout, parent), m_mode(mode) {
  ShowOkCancelButtons();
  OnSelect(kBrandChoice, [this] { OnBrandChosen(); });
  OnSelect(kModelChoice, [this] { OnModelChosen(); });
  OnSelect(kMarkChoice, [this] { OnMarkChosen(); });
}

void CGpsAntennaHtDlg::SetAntenna(const CAntenna& antenna) {
  m_antenna = antenna;
  CorrectAntenna(m_antenna);
}

void CGpsAntennaHtDlg::CorrectAntenna(CAntenna& antenna) {
  if (rtkIsAntennaUnreadable(antenna.m_name)) m_unreadableAntenna = antenna.m_name;
  // None is owed: the correction always succeeds, and the one change it can make, to the manual antenna, is told of
  // where the entry exists but cannot be read.
  std::ignore = rtkCheckAndCorrectAntennaIndices(ActiveReceiver(), antenna);
}

// An antenna whose entry cannot be read becomes the manual one with no offsets: without a word, every height measured
// to it would be short by the offsets that the entry gives.
void CGpsAntennaHtDlg::TellOfUnreadableAntenna() {
  if (m_unreadableAntenna.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kAntennaUnreadable, std::exchange(m_unreadableAntenna, {})),
                     MessageStyle::Warning);
}

void CGpsAntennaHtDlg::OnInitDialog() {
  switch (m_mode) {
    case AntennaHeightMode::Limited:
      SetWindowText(LoadResourceString(kLimitedTitle));
      m_reference = m_antenna;
      break;
    case AntennaHeightMode::Plain:
      SetWindowText(LoadResourceString(kRoverTitle));
      m_reference = m_antenna;
      break;
    case AntennaHeightMode::Rover:
      SetWindowText(LoadResourceString(kRoverTitle));
      // Fails only when no receiver is active: the reference is then the empty antenna, against which the antenna
      // entered reads as changed.
      std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), m_reference);
      rtkGetAntennaParameters(m_reference);
      break;
    case AntennaHeightMode::Logging:
    case AntennaHeightMode::LoggingAgain:
      SetWindowText(LoadResourceString(kLoggingTitle));
      m_reference = m_antenna;
      break;
    case AntennaHeightMode::ReceiverStored: {
      SetWindowText(LoadResourceString(kLoggingTitle));
      CAntenna receiver;
      // Fails only when no receiver is active, leaving the antenna unset, which the test below takes as none stored in
      // the receiver.
      std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), receiver);
      if (receiver.IsSet()) {
        m_reference = receiver;
      } else {
        m_reference = m_antenna;
        std::ignore = rtkCheckAndCorrectAntennaIndices(ActiveReceiver(), m_reference);
      }
      break;
    }
    case AntennaHeightMode::OtherAntenna:
      m_reference = m_antenna;
      break;
  }
  if (!HasMode(m_mode)) SetWindowText(LoadResourceString(kOtherTitle));
  CDialogCE::OnInitDialog();

  const bool otherAntenna = m_mode == AntennaHeightMode::OtherAntenna;
  auto& brands = Item<CCustomComboBox>(kBrandChoice);
  if (otherAntenna) {
    rtkLoadAntennaIniBrandList(&brands);
    if (brands.FindStringExact(-1, m_antenna.m_manufacturer) < 0) {
      m_antenna.m_manufacturer = kUnknownBrand;
      m_antenna.m_name = kUnknownModel;
      m_antenna.m_measureToIndex = 0;
      m_antenna.m_measuredHeight = kUnset;
    }
  } else if (HasMode(m_mode)) {
    SetDlgItemText(kBrandText, m_reference.m_manufacturer);
  }
  ShowDlgItem(kBrandChoice, otherAntenna);
  ShowDlgItem(kBrandText, !otherAntenna);

  CorrectAntenna(m_antenna);
  auto& models = Item<CCustomComboBox>(kModelChoice);
  if (otherAntenna) {
    rtkLoadAntennaIniAntennaList(m_antenna.m_manufacturer, &models);
  } else {
    rtkLoadAntennaList(ActiveReceiver(), &models);
  }
  const bool modelFixed = !otherAntenna && rtkGetCaps(ActiveReceiver(), kFixedAntennaModel) != 0;
  ShowDlgItem(kModelChoice, !modelFixed);
  ShowDlgItem(kModelText, modelFixed);
  SetDlgItemText(kModelText, m_antenna.m_name);

  rtkLoadMeasureToList(&Item<CCustomComboBox>(kMarkChoice), m_antenna, IncludesFirstMark());
  OfferCurrentChoices();
  if (!m_antenna.IsManual() || !m_antenna.IsSet()) CompleteFromAntennaFile();
  ApplySlantAndManualRules();
  LoadControls();
  TellOfUnreadableAntenna();
}

// A receiver without a list of antennas, or an antenna that the antenna file lacks, still shows what it has.
void CGpsAntennaHtDlg::OfferCurrentChoices() {
  auto& models = Item<CCustomComboBox>(kModelChoice);
  if (!m_antenna.m_name.isEmpty() && models.FindStringExact(-1, m_antenna.m_name) < 0)
    models.AddString(m_antenna.m_name);
  auto& marks = Item<CCustomComboBox>(kMarkChoice);
  if (marks.GetCount() == 0 && !m_antenna.m_measureToName.isEmpty())
    marks.AddStringWithData(m_antenna.m_measureToName, Param(m_antenna.m_measureToIndex));
  ShowDlgItem(kMarkChoice, marks.GetCount() > 0);
}

void CGpsAntennaHtDlg::CompleteFromAntennaFile() {
  rtkGetAntennaParameters(m_antenna);
}

void CGpsAntennaHtDlg::ApplySlantAndManualRules() {
  const bool manual = m_antenna.IsManual();
  const bool slant = m_antenna.IsSlant();
  ShowDlgItems({kRadius, kRadiusLabel, kNotch, kNotchLabel}, slant);
  EnableDlgItem(kRadius, slant && manual);
  EnableDlgItem(kNotch, slant);
  EnableDlgItem(kVerticalOffset, manual);
}

double CGpsAntennaHtDlg::ShownVerticalOffset() const {
  if (!m_antenna.HasOffset()) return kUnset;
  const double phaseCentre = IsSet(m_antenna.m_phaseCentreOffset) ? m_antenna.m_phaseCentreOffset : 0;
  return m_antenna.VerticalOffsetForRaw() + phaseCentre;
}

void CGpsAntennaHtDlg::DoDataExchange(CDataExchange& dx) {
  const bool manual = m_antenna.IsManual();
  if (dx.IsLoading()) m_shownOffset = ShownVerticalOffset();
  if (dx.IsLoading() || manual) {
    DDX_SignedDistance(dx, kVerticalOffset, m_shownOffset);
    if (dx.IsSaving()) DDV_MinMaxValue(dx, MetersToDisplayDistance(m_shownOffset), -kMostLength, kMostLength);
    // A manual antenna keeps the offset typed for it; any other takes its offsets from the antenna file.
    if (dx.IsSaving()) m_antenna.m_verticalOffset = m_shownOffset;
  }
  if (m_mode == AntennaHeightMode::OtherAntenna) DDX_ComboStringExact(dx, kBrandChoice, m_antenna.m_manufacturer);
  QString note = LoadResourceString(kNoteText);
  DDX_Text(dx, kNote, note);
  ExchangeChoices(dx);
  DDX_Text(dx, kSerialNumber, m_antenna.m_serialNumber);
  if (dx.IsLoading() || Item(kRadius).IsWindowEnabled()) {
    DDX_SignedDistance(dx, kRadius, m_antenna.m_slantRadius);
    if (dx.IsSaving()) DDV_DistanceMinMax(dx, m_antenna.m_slantRadius, 0, kMostLength);
  }
  if (Item(kNotch).IsWindowEnabled()) {
    DDX_TextInt(dx, kNotch, m_antenna.m_notch);
    if (dx.IsSaving()) DDV_MinMaxInt(dx, m_antenna.m_notch, kFirstNotch, kLastNotch);
  }
  if (m_mode == AntennaHeightMode::Limited) {
    // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
    // offset, fails the exchange with its message.
    std::ignore = DDX_AntennaHeightLimited(dx, kHeight, m_antenna);
  } else {
    // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
    // offset, fails the exchange with its message.
    std::ignore = DDX_AntennaHeight(dx, kHeight, m_antenna);
  }
  if (!dx.IsSaving()) return;
  if (!manual) CompleteFromAntennaFile();
  if (!m_antenna.IsSet() && !dx.IsQuiet()) {
    // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
    std::ignore = CheckRtkResult(m_antenna.GetLastError());
    dx.Fail();
  }
}

// A model or mark that the lists do not hold, as with a receiver that offers none, stays as it is.
void CGpsAntennaHtDlg::ExchangeChoices(CDataExchange& dx) {
  auto& models = Item<CCustomComboBox>(kModelChoice);
  auto& marks = Item<CCustomComboBox>(kMarkChoice);
  if (dx.IsLoading()) {
    models.SelectStringExact(-1, m_antenna.m_name);
    marks.SetCurSel(marks.FindItemData(Param(m_antenna.m_measureToIndex)));
    return;
  }
  TakeChosenModelAndMark();
}

void CGpsAntennaHtDlg::TakeChosenModelAndMark() {
  auto& models = Item<CCustomComboBox>(kModelChoice);
  auto& marks = Item<CCustomComboBox>(kMarkChoice);
  if (models.GetCurSel() >= 0 && models.IsWindowVisible()) m_antenna.m_name = models.GetLBText(models.GetCurSel());
  if (marks.GetCurSel() >= 0) m_antenna.m_measureToIndex = marks.GetItemData(marks.GetCurSel()).As<int>();
}

void CGpsAntennaHtDlg::OnBrandChosen() {
  auto& brands = Item<CCustomComboBox>(kBrandChoice);
  const QString chosen = brands.GetCurSel() >= 0 ? brands.GetLBText(brands.GetCurSel()) : QString();
  if (chosen.compare(m_antenna.m_manufacturer, Qt::CaseInsensitive) == 0) return;
  m_antenna.m_manufacturer = chosen;
  auto& models = Item<CCustomComboBox>(kModelChoice);
  rtkLoadAntennaIniAntennaList(chosen, &models);
  models.SetCurSel(0);
  m_antenna.m_name = models.GetCount() > 0 ? models.GetLBText(0) : QString();
  AfterModelChange();
}

void CGpsAntennaHtDlg::OnModelChosen() {
  const QString before = m_antenna.m_name;
  TakeChosenModelAndMark();
  if (m_antenna.m_name != before) AfterModelChange();
}

void CGpsAntennaHtDlg::OnMarkChosen() {
  TakeChosenModelAndMark();
  CompleteFromAntennaFile();
  ApplySlantAndManualRules();
  ReloadOffsets();
}

void CGpsAntennaHtDlg::AfterModelChange() {
  // A model whose entry cannot be read becomes the manual antenna, as it does when the dialog opens, and the list shows
  // it so: left showing the model, OK would give the receiver an antenna of the model's name with none of its offsets.
  if (rtkIsAntennaUnreadable(m_antenna.m_name)) {
    CorrectAntenna(m_antenna);
    OfferCurrentChoices();
    Item<CCustomComboBox>(kModelChoice).SelectStringExact(-1, m_antenna.m_name);
  }
  m_antenna.m_measureToIndex = IncludesFirstMark() ? CAntenna::kPhaseCentre : 0;
  auto& marks = Item<CCustomComboBox>(kMarkChoice);
  rtkLoadMeasureToList(&marks, m_antenna, IncludesFirstMark());
  marks.SetCurSel(0);
  ShowDlgItem(kMarkChoice, marks.GetCount() > 0);
  CompleteFromAntennaFile();
  ApplySlantAndManualRules();
  ReloadOffsets();
  TellOfUnreadableAntenna();
}

void CGpsAntennaHtDlg::ReloadOffsets() {
  CDataExchange dx(*this, false);
  m_shownOffset = ShownVerticalOffset();
  DDX_SignedDistance(dx, kVerticalOffset, m_shownOffset);
  DDX_SignedDistance(dx, kRadius, m_antenna.m_slantRadius);
}

bool CGpsAntennaHtDlg::IsChanged() const {
  return m_antenna.m_name.compare(m_reference.m_name, Qt::CaseInsensitive) != 0 ||
         m_antenna.m_measureToIndex != m_reference.m_measureToIndex ||
         m_antenna.m_serialNumber != m_reference.m_serialNumber ||
         m_antenna.m_measuredHeight != m_reference.m_measuredHeight;
}

void CGpsAntennaHtDlg::OnOK() {
  if (!UpdateData()) return;
  m_antenna.m_brand = rtkGetSerialNumber(ActiveReceiver());
  if (!m_antenna.IsSet()) {
    // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
    std::ignore = CheckRtkResult(m_antenna.GetLastError());
    return;
  }
  const bool applies = m_mode == AntennaHeightMode::Rover || m_mode == AntennaHeightMode::ReceiverStored;
  if (applies && IsChanged()) {
    if (!CheckRtkResult(rtkSetReceiverAntenna(ActiveReceiver(), m_antenna))) return;
    if (m_mode == AntennaHeightMode::ReceiverStored)
      std::ignore = rtkWriteGpsAntennaToRegistry(ActiveReceiver());  // kept for later only; the receiver has it
  }
  if (CCorvaneDoc* document = GetJobDocument()) {
    GnssSetup& gnss = document->GetCurrentSetup().GetGnssSetup();
    if (gnss.CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) == GnssReceiverRole::Rover)
      gnss.m_roverAntenna = m_antenna;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
