/*
 * Loads the values of one stored station setup into a form, checks what comes back and writes a
 * changed copy of the record to the job. m_before keeps the values as read and m_values takes the
 * edits; comparing the two decides whether anything is stored and which point names need checking.
 * DoModal must find m_before filled before the form opens, since the checks and Store read it
 * directly. OnOK runs the field exchange, then Store, which asks for consent, replaces the record
 * and reduces the job again.
 */
#include "corvane/editors/ui/station_setup_record_dialog.h"

#include <tuple>

#include "corvane/document/job_document.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/job_units_record.h"
#include "corvane/document/point_derivation.h"
#include "corvane/editors/ui/ppm_calculator_dialog.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/setup_values.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21120};
constexpr ControlId kStation{427};
constexpr ControlId kHeight{2954};
constexpr ControlId kBacksight{334};
constexpr ControlId kCircle{323};
constexpr ControlId kUserPpm{3821};
constexpr ControlId kPpm{1092};
constexpr ControlId kRefraction{3772};
constexpr ControlId kCalculator{290};

constexpr TextId kPointMissing{5177};
constexpr TextId kStationFixed{4895};
constexpr TextId kNotInJob{3569};
constexpr TextId kNotKeyedIn{6984};
constexpr TextId kBacksightIsStation{1528};
constexpr TextId kSetupWillEnd{6974};
constexpr TextId kPointsWillMove{7102};
constexpr TextId kNotStored{8984};

constexpr int kPpmDecimals = 3;
constexpr double kPpmLimit = 1000;

}  // namespace

CEditStationSetupRecordDlg::CEditStationSetupRecordDlg(const JobHandle& job,
                                                       const CSurveyFileRecordStationSetup& record, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_record(record), m_before(ReadSetupValues(m_job.Document(), record)) {
  ShowOkCancelButtons();
  // Both sets start out equal, so an untouched form shows no difference in OnOK. Without m_before
  // the values stay at their defaults and DoModal refuses to open.
  if (m_before) m_values = *m_before;
  OnClick(kUserPpm, [this] { EnableDlgItems({kPpm, kCalculator}, IsDlgButtonChecked(kUserPpm)); });
  OnClick(kCalculator, [this] { OnCalculator(); });
  OnMessage(kMsgRowPointCreated, [this] {
    if (m_onPointStored) m_onPointStored();
  });
}

DialogResult CEditStationSetupRecordDlg::DoModal() {
  if (!CanEdit()) {
    MessageBoxTextType(FormatResourceStringValue(kPointMissing, QString()), MessageStyle::Error);
    return DialogResult::Cancel;
  }
  return CDialogCE::DoModal();
}

void CEditStationSetupRecordDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const SetupFlags flags = m_record.m_setupFlags;
  // A resected station comes from its observations, and several backsights fix the orientation.
  if (flags.testFlag(SetupFlag::Resection)) {
    m_stationRow.SetWindowText(LoadResourceString(kStationFixed));
    EnableDlgItem(kStation, false);
  }
  if (flags.testFlag(SetupFlag::MultipleBacksights)) EnableDlgItems({kBacksight, kCircle}, false);
  // A setup that carries no elevations has no use for the instrument height.
  if (IsHeightHidden()) ShowDlgItem(kHeight, false);
  EnableDlgItems({kPpm, kCalculator}, m_values.userPpm);
}

void CEditStationSetupRecordDlg::OnCalculator() {
  // The calculator is there for a ppm not typed yet, so a field that cannot be read yet does not keep it shut.
  std::ignore = UpdateDataWithMode(false);
  // The weather is offered as it was booked, in the job's units.
  PpmCorrection weather(m_record);
  CCalcPpmDlg calculator(this);
  AtmosphereValues& values = calculator.m_values;
  // The units go in first because the two readings below are asked for in them; when the job gives
  // none, the calculator's own defaults stand.
  if (const auto units = m_job.UnitsRecord().GetTemperatureAndPressureUnits()) {
    values.temperatureUnit = units->temperature;
    values.pressureUnit = units->pressure;
  }
  values.temperature = weather.GetTemperature(values.temperatureUnit);
  values.pressure = weather.GetPressure(values.pressureUnit);
  values.ppm = m_values.ppm;
  if (calculator.DoModal() != DialogResult::Ok) return;
  m_values.ppm = values.ppm;
  // Only the ppm is shown again: the other fields keep what the surveyor typed, read or not.
  SetDlgItemText(kPpm, FormatNumber(m_values.ppm, kPpmDecimals));
}

void CEditStationSetupRecordDlg::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kStation, m_stationRow, m_values.station);
  // A hidden height is still filled in but not read back, so m_values.height keeps the stored
  // figure and cannot count as a change.
  if (!dx.IsSaving() || !IsHeightHidden()) DDX_CompoundDouble(dx, kHeight, m_heightRow, m_values.height);
  DDX_CompoundTextValue(dx, kBacksight, m_backsightRow, m_values.backsightPoint, m_values.backsightAzimuth,
                        m_values.backsightIsPoint);
  DDX_Angle(dx, kCircle, m_values.circle);
  DDX_Check(dx, kUserPpm, m_values.userPpm);
  // The stored ppm is shown even when the box is clear, but read only when it is ticked. Clearing
  // the box thus leaves m_values.ppm as it was last read, and an unreadable text in the disabled
  // field cannot stop OK. The limits are -1000 and 1000.
  if (m_values.userPpm || !dx.IsSaving()) {
    DDX_Real(dx, kPpm, m_values.ppm, kPpmDecimals);
    if (dx.IsSaving()) DDV_MinMaxDouble(dx, m_values.ppm, -kPpmLimit, kPpmLimit);
  }
  DDX_Choice(dx, kRefraction, m_values.refraction);
  if (!dx.IsSaving()) return;
  // Points are checked after the fields are read, as the backsight test needs the new station too.
  ValidatePoint(dx, kStation, m_values.station, m_before->station);
  if (m_values.backsightIsPoint) {
    ValidatePoint(dx, kBacksight, m_values.backsightPoint, m_before->backsightPoint);
    if (ComparePointNames(m_values.backsightPoint, m_values.station) == 0) {
      dx.PrepareCtrl(kBacksight);
      FailDataExchange(dx, kBacksightIsStation);
    }
  }
}

void CEditStationSetupRecordDlg::ValidatePoint(CDataExchange& dx, ControlId id, const QString& name,
                                               const QString& before) {
  // A name left alone passes without a look-up. A setup on a point that came from observations can
  // so have its height corrected, while moving a setup to such a point is refused.
  if (name == before) return;
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(name);
  dx.PrepareCtrl(id);
  if (!point || point->IsTemporary()) FailDataExchange(dx, kNotInJob);
  // A setup may stand only on points whose position does not itself come from observations.
  if (!point->IsKeyedIn()) FailDataExchange(dx, kNotKeyedIn);
}

void CEditStationSetupRecordDlg::OnOK() {
  if (!UpdateData()) return;
  // An unchanged form ends with OK but adds no record version and reduces nothing. When Store
  // returns false the form stays open with the entries in it.
  if (!SetupValuesDiffer(*m_before, m_values)) return EndDialog(DialogResult::Ok);
  if (Store()) EndDialog(DialogResult::Ok);
}

bool CEditStationSetupRecordDlg::Store() {
  CurrentSetup& current = m_job.Document().GetCurrentSetup();
  // Read before anything is stored, so that the question and the clearing at the end speak of the
  // same setup. A setup whose backsight is not known does not count as the one in force.
  const bool isCurrent = current.GetStationSetupRecordId() == m_record.GetId() && current.IsBacksightKnown();
  if (isCurrent) {
    if (MessageBoxByIdType(kSetupWillEnd, MessageStyle::OkCancel) != DialogResult::Ok) return false;
  }
  if (!ConfirmChangeOfUsedPoint(m_job.Document(), m_before->station, LoadResourceString(kPointsWillMove))) return false;

  std::unique_ptr<CSurveyFileRecordStationSetup> changed =
      MakeChangedSetup(m_job.Document(), m_record, *m_before, m_values);
  // With several backsights the corrections are recomputed on the copy before it is stored; if
  // that fails the copy is dropped and the job keeps its old record.
  if (changed && changed->m_setupFlags.testFlag(SetupFlag::MultipleBacksights) &&
      !m_job.Document().SetupRecords().RecomputeBacksightCorrections(*changed)) {
    changed.reset();
  }
  if (!changed || !m_job.Document().StoreRecord(std::move(changed))) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    return false;
  }
  // Only now that the change is in the job does the setup in force end.
  if (isCurrent) current.ClearStationSetup();
  m_job.Document().ReduceAllRecords();
  PlayFeedbackSound(FeedbackSound::PointStored);
  return true;
}

}  // namespace corvane
