/*
 * Runs the dialog that turns an entry of feet, inches and a fraction into a length in metres and
 * shows it in three units. A timer reads the entry every half second, Recompute works out the
 * length and the texts are refreshed, while the entry itself stays as typed. The button stops the
 * timer, checks the signs, writes the tidied entry back and files the length with the past
 * results. The length lives in m_value and in the run's memory, from which the static getters and
 * the write-back to the focused edit take it.
 */
#include "corvane/format/ui/arch_unit_conv.h"

#include <cstdlib>

#include "corvane/core/units.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/feet_inches.h"
#include "corvane/format/past_results.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/unit_names.h"
#include "corvane/settings/settings.h"
#include "framework/run_memory.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/message_box.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20720};
constexpr ControlId kEntryFoot{2973};
constexpr ControlId kEntryHeading{2971};

constexpr TextId kInternationalFeetName{5738};
constexpr TextId kUsSurveyFeetName{5739};
constexpr TextId kEntryHeadingText{6284};
constexpr TextId kAddToResults{4671};
constexpr TextId kUseLength{4672};
constexpr TextId kFeetResultLabel{4673};
constexpr TextId kInchesResultLabel{4674};
constexpr TextId kFractionResultLabel{4675};
constexpr TextId kSignsMisplaced{8948};

constexpr auto kRefreshPeriod = std::chrono::milliseconds(500);
constexpr int kInternationalChoice = 0;
constexpr int kUsSurveyChoice = 1;
constexpr int kMaxInches = kInchesPerFoot - 1;
constexpr int kMaxNumerator = kFinestInchFraction - 1;

/// What the converter keeps for the program's run.
struct ConverterMemory {
  int footChoice = kInternationalChoice;
  double value = kUnset;
  // The length last filed with the past results, so that pressing the button twice on one length
  // files it once.
  double lastAddedToResults = kUnset;
};

ConverterMemory& Memory() {
  static framework::RunMemory<ConverterMemory> memory;
  return *memory;
}

DistanceUnit JobDistanceUnit() {
  return GetSettings().GetSurveyUnits();
}

/// The three texts by the job's unit: the job's own, then the other two lengths.
struct ValueUnits {
  UnitText second;
  UnitText third;
};

// In a metre job the foot that is not chosen for the entry comes first; in a foot job the choice
// plays no part.
ValueUnits UnitsToShow(int footChoice) {
  switch (JobDistanceUnit()) {
    case DistanceUnit::InternationalFeet:
      return {UnitText::InUsSurveyFeet, UnitText::InMetres};
    case DistanceUnit::UsSurveyFeet:
      return {UnitText::InMetres, UnitText::InInternationalFeet};
    case DistanceUnit::Metres:
      break;
  }
  return footChoice == kUsSurveyChoice ? ValueUnits{UnitText::InInternationalFeet, UnitText::InUsSurveyFeet}
                                       : ValueUnits{UnitText::InUsSurveyFeet, UnitText::InInternationalFeet};
}

// Only the sign of feetValue counts, so the caller may pass metres. It is printed apart from the
// parts, which lose their signs here, because a length of minus half a foot has no feet to carry
// it: 0 feet and 6 inches give the inches label with "-".
QString PastResultLabel(double feetValue, const FeetInches& parts) {
  const QString sign = feetValue < 0 ? "-" : "";
  const qint64 feet = std::abs(parts.feet);
  const int inches = std::abs(parts.inches);
  const int numerator = std::abs(parts.numerator);
  if (feet >= 1) return FormatResourceToString(kFeetResultLabel, sign, feet, inches, numerator, parts.denominator);
  if (inches < 1) return FormatResourceToString(kFractionResultLabel, sign, numerator, parts.denominator);
  return FormatResourceToString(kInchesResultLabel, sign, inches, numerator, parts.denominator);
}

}  // namespace

CArchUnitConv::CArchUnitConv(Window* owner)
    : CDialogCE(kLayout, owner), m_footChoice(Memory().footChoice), m_value(kUnset) {
  // A new converter discards the previous result, so GetResult does not return an old length when
  // nothing is converted this time.
  Memory().value = kUnset;
  ShowCancelButtonOnly();
  OnClick(kInternationalFeet, &CArchUnitConv::OnFootChosen);
  OnClick(kUsSurveyFeet, &CArchUnitConv::OnFootChosen);
  OnClick(kCompute, &CArchUnitConv::OnCompute);
  OnMessage(kMsgPreciseTick, [this] {
    OnTick();
    return 0;
  });
}

CArchUnitConv::CArchUnitConv(double metres, Window* owner) : CArchUnitConv(owner) {
  m_value = Memory().value = metres;
  m_launchedFromField = true;
  ShowOkCancelButtons();
}

// The choice of foot is stored here, so it outlives a cancelled dialog as well.
CArchUnitConv::~CArchUnitConv() {
  Memory().footChoice = m_footChoice;
  m_timer.Stop();
}

DialogResult CArchUnitConv::DoModal() {
  // The focus has to be looked up before the dialog opens and takes it. The text of the focused
  // edit replaces a length given to the constructor.
  if (Window* focus = Window::GetFocus(); focus && IsEditControl(focus)) {
    m_target = focus->GetHandle();
    m_launchedFromField = true;
    m_value = Memory().value = ReadFieldLength(focus->GetWindowText());
    ShowOkCancelButtons();
  }
  const DialogResult result = CDialogCE::DoModal();
  if (Window* target = Window::FromHandle(m_target); result == DialogResult::Ok && target)
    SetWindowTextLogged(*target, GetResultText());
  return result;
}

double CArchUnitConv::ReadFieldLength(const QString& text) {
  // A text in feet and inches is used as metres already; only a plain number still needs the
  // factor of the job's unit.
  if (const std::optional<ParsedValue> typed = ParseFeetInches(text)) return typed->value;
  return ToDouble(GetLocaleSettings().DelocalizeDecimal(text.trimmed())) * MetresPerUnit(JobDistanceUnit());
}

double CArchUnitConv::GetResult() {
  return Memory().value;
}

QString CArchUnitConv::GetResultText() {
  return FormatDistanceWithUnit(GetResult(), UnitText::JobUnit, kEditForm);
}

double CArchUnitConv::MetresPerEntryFoot() const {
  const DistanceUnit job = JobDistanceUnit();
  // The radio choice counts in a metre job only. ShowEntryFoot names the foot by the same rule,
  // and the two must stay in step.
  if (job != DistanceUnit::Metres) return MetresPerUnit(job);
  return m_footChoice == kUsSurveyChoice ? kMetresPerUsSurveyFoot : kMetresPerInternationalFoot;
}

void CArchUnitConv::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kCompute, LoadResourceString(m_launchedFromField ? kUseLength : kAddToResults));
  SetDlgItemText(kEntryHeading, LoadResourceString(kEntryHeadingText));
  const bool metreJob = JobDistanceUnit() == DistanceUnit::Metres;
  ShowDlgItem(kInternationalFeet, metreJob);
  ShowDlgItem(kUsSurveyFeet, metreJob);
  ShowEntryFoot();

  const double metres = IsSet(m_value) ? m_value : 0.0;
  const FeetInches parts = SplitFeetInches(metres / MetresPerEntryFoot(), m_denominator);
  m_feet = static_cast<int>(parts.feet);
  m_inches = parts.inches;
  m_numerator = parts.numerator;
  m_denominator = parts.denominator;
  ShowValueTexts();
  // The entry has to be loaded before live mode starts, since from then on DoDataExchange no
  // longer loads it.
  LoadControls();
  StartLive();
}

void CArchUnitConv::OnDestroy() {
  // Stopped first, so that no tick reads controls that are being destroyed.
  StopLive();
  CDialogCE::OnDestroy();
}

void CArchUnitConv::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, kInternationalFeet, m_footChoice);
  // While the texts follow the entry, loading must not overwrite what the surveyor is typing.
  if (dx.IsLoading() && m_live) return;
  DDX_Text(dx, kJobUnitText, m_jobUnitText);
  DDX_Text(dx, kSecondText, m_secondText);
  DDX_Text(dx, kThirdText, m_thirdText);
  DDX_TextInt(dx, kFeet, m_feet);
  DDX_TextInt(dx, kInches, m_inches);
  DDX_TextInt(dx, kNumerator, m_numerator);
  DDX_ComboInt(dx, kDenominator, m_denominator);
  DDV_MinMaxInt(dx, m_denominator, 2, kFinestInchFraction);
  if (!dx.IsSaving()) return;
  // The numerator is known to be negative here, so the range check is bound to refuse it and
  // serves to give the message at that control. A negative numerator behind positive feet or
  // inches passes and is caught by Recompute.
  if (m_numerator < 0 && (m_inches < 0 || m_feet < 0)) {
    dx.PrepareEditCtrl(kNumerator);
    DDV_MinMaxInt(dx, m_numerator, 0, kMaxNumerator);
  }
  if (m_inches < 0 && m_feet > 0) {
    dx.PrepareEditCtrl(kInches);
    DDV_MinMaxInt(dx, m_inches, 0, kMaxInches);
  }
}

bool CArchUnitConv::Recompute() {
  // The denominator is divided by below, so it is made positive before anything else.
  if (m_denominator < 0) m_denominator = -m_denominator;
  if (m_denominator == 0) m_denominator = 2;
  if (m_numerator < 0 && (m_inches >= 1 || m_feet >= 1)) return false;
  if (m_inches < 0 && m_feet >= 1) return false;

  // A leading minus makes the whole length negative: -3' -6" and -3' 6" are both three and a half feet short.
  const bool negative = m_feet < 0 || (m_feet == 0 && (m_inches < 0 || (m_inches == 0 && m_numerator < 0)));
  // For 3 feet 6 1/2 inches this gives 6.5 inches, then 3.541667 feet, which is 1.0795 m with the
  // international foot.
  const double inches = std::abs(m_inches) + static_cast<double>(std::abs(m_numerator)) / m_denominator;
  const double magnitude = static_cast<double>(std::abs(m_feet)) + inches / kInchesPerFoot;
  const double feetValue = negative ? -magnitude : magnitude;

  const FeetInches parts = SplitFeetInches(feetValue, m_denominator);
  m_feet = static_cast<int>(parts.feet);
  m_inches = parts.inches;
  m_numerator = parts.numerator;
  m_denominator = parts.denominator;
  // The length is taken from the entry as typed and not from the split parts, so rounding to the
  // fraction does not reach it.
  m_value = Memory().value = feetValue * MetresPerEntryFoot();
  ShowValueTexts();
  return true;
}

void CArchUnitConv::ShowValueTexts() {
  const double metres = IsSet(m_value) ? m_value : 0.0;
  const ValueUnits units = UnitsToShow(m_footChoice);
  m_jobUnitText = FormatDistanceWithUnit(metres, UnitText::JobUnit, kEditForm);
  m_secondText = FormatDistanceWithUnit(metres, units.second, kEditForm);
  m_thirdText = FormatDistanceWithUnit(metres, units.third, kEditForm);
}

void CArchUnitConv::ShowEntryFoot() {
  const bool usFeet = JobDistanceUnit() == DistanceUnit::Metres ? m_footChoice == kUsSurveyChoice
                                                                : JobDistanceUnit() == DistanceUnit::UsSurveyFeet;
  SetDlgItemText(kEntryFoot, LoadResourceString(usFeet ? kUsSurveyFeetName : kInternationalFeetName));
}

// m_live does two things: it lets the ticks work and it keeps loading from touching the entry.
void CArchUnitConv::StartLive() {
  m_timer.Start(this, kRefreshPeriod);
  m_live = true;
}

void CArchUnitConv::StopLive() {
  m_timer.Stop();
  m_live = false;
}

void CArchUnitConv::OnTick() {
  if (!m_live) return;
  const auto kept = std::tuple(m_feet, m_inches, m_numerator, m_denominator);
  // m_value and the run's memory keep the new length even though the parts are put back below, so
  // GetResult follows the typing.
  if (UpdateDataWithMode(false) && Recompute()) {
    SetDlgItemText(kJobUnitText, m_jobUnitText);
    SetDlgItemText(kSecondText, m_secondText);
    SetDlgItemText(kThirdText, m_thirdText);
  }
  // The entry stays as typed until the surveyor converts it.
  std::tie(m_feet, m_inches, m_numerator, m_denominator) = kept;
}

void CArchUnitConv::OnFootChosen() {
  StopLive();
  if (UpdateData()) ShowEntryFoot();
  StartLive();
}

void CArchUnitConv::OnCompute() {
  // Live mode has to be off, or LoadControls would skip the tidied entry. Both early returns start
  // it again.
  StopLive();
  if (!UpdateData()) return StartLive();
  if (!Recompute()) {
    MessageBoxTextType(LoadResourceString(kSignsMisplaced), MessageStyle::Error);
    return StartLive();
  }
  LoadControls();
  ConverterMemory& memory = Memory();
  if (m_value != memory.lastAddedToResults) {
    memory.lastAddedToResults = m_value;
    const FeetInches parts{m_feet, m_inches, m_numerator, m_denominator};
    GetPastResults().Add(PastResultLabel(m_value, parts), FormatDistanceValue(m_value, kEditForm),
                         GetDistanceUnitName());
  }
  StartLive();
  if (m_launchedFromField) CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
