#include "corvane/gnss/ui/survey/gps_easy_setup_control_prompt.h"

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/gnss_point_name.h"
#include "corvane/document/gnss_survey_state.h"
#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/ensure_point_stored.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/gnss/ui/survey/gps_control_checkpoint.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20782};
constexpr ControlId kPrompt{3146};
constexpr ControlId kControlPoint{538};
constexpr ControlId kHorizontal{3226};
constexpr ControlId kVertical{3227};
constexpr ControlId kAntennaText{1457};
constexpr ControlId kAntennaHeight{295};
constexpr ControlId kAntennaButton{363};

constexpr TextId kCheckPrompt{5537};
constexpr TextId kOccupyPrompt{5211};
constexpr TextId kNoAntenna{3411};
constexpr TextId kAntennaName{1820};
constexpr TextId kMeasureButton{5592};
constexpr TextId kNotAValidPoint{3410};
constexpr TextId kNoElevation{1476};

/// The receiver's collection for a measurement of the named control point, with the rover's antenna.
CRtkInputData CollectionFor(CCorvaneDoc& document, const QString& siteName) {
  CRtkInputData input;
  input.m_siteName = GetValidSiteId(document, siteName, false);
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  return input;
}

}  // namespace

CGpsEasySetupControlPrompt::CGpsEasySetupControlPrompt(const JobHandle& job, int kind, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job), m_kind(kind) {
  ShowOkCancelButtons();
  OnClick(kAntennaButton, [this] { OnAntennaHeight(); });
  OnMessage(kMsgRowPointChosen, [this](Param row, Param point) {
    if (row.As<ControlId>() == kControlPoint) OnPointChanged(point.As<const CPointRecord*>());
  });
}

CGpsEasySetupControlPrompt::~CGpsEasySetupControlPrompt() = default;

void CGpsEasySetupControlPrompt::SetCheckMode(CProjectionTransformer* transformer, bool checkMode) {
  m_transformer = transformer;
  m_checkMode = checkMode;
}

void CGpsEasySetupControlPrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  DDX_CompoundText(dx, kControlPoint, m_pointRow, m_controlPointName);
  DDX_Check(dx, kHorizontal, m_useHorizontal);
  DDX_Check(dx, kVertical, m_useVertical);
}

void CGpsEasySetupControlPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kPrompt, m_checkMode ? kCheckPrompt : kOccupyPrompt);
  SetDlgItemText(kIdOk, kMeasureButton);
  RefreshAntenna();
  LoadControls();
}

void CGpsEasySetupControlPrompt::ShowAntennaName() {
  SetDlgItemText(kAntennaText, FormatResourceStringValue(kAntennaName, m_antenna.m_name));
}

void CGpsEasySetupControlPrompt::RefreshAntenna() {
  if (rtkGetReceiverAntenna(ActiveReceiver(), m_antenna) != rtkReceiverError::Ok) {
    SetDlgItemText(kAntennaText, kNoAntenna);
    m_antenna.InitData();
  } else {
    ShowAntennaName();
  }
  CDataExchange dx(*this, false);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
}

void CGpsEasySetupControlPrompt::OnAntennaHeight() {
  UpdateDataWithMode(true);
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover, this);
  dialog.SetAntenna(m_antenna);
  if (dialog.DoModal() != DialogResult::Ok) return;
  if (rtkGetReceiverAntenna(ActiveReceiver(), m_antenna) != rtkReceiverError::Ok)
    return CloseDialog(DialogResult::Cancel);
  ShowAntennaName();
  LoadControls();
}

void CGpsEasySetupControlPrompt::OnPointChanged(const CPointRecord* point) {
  // A point told of again keeps the uses that the surveyor chose for it.
  const QString name = point ? point->GetName() : QString();
  if (m_usesConfirmed || m_usesFollow == name) return;
  m_usesFollow = name;
  if (!point) {
    m_useHorizontal = m_useVertical = true;
  } else if (point->IsCalibrationPoint()) {
    m_useHorizontal = point->IsCalibrationHorizontal();
    m_useVertical = point->IsCalibrationVertical();
  } else {
    m_useHorizontal = point->IsValid();
    m_useVertical = point->HasElevation();
  }
  CheckDlgButton(kHorizontal, m_useHorizontal);
  CheckDlgButton(kVertical, m_useVertical);
}

bool CGpsEasySetupControlPrompt::ApplyAntenna() {
  if (rtkCompareAntennas(ActiveReceiver(), m_antenna) == rtkReceiverError::Ok) return true;
  if (!CheckRtkResult(rtkSetReceiverAntenna(ActiveReceiver(), m_antenna))) return false;
  m_job.Setup().GetGnssSetup().m_roverAntenna = m_antenna;
  return true;
}

void CGpsEasySetupControlPrompt::OnOK() {
  if (!UpdateData() || !ApplyAntenna()) return;
  // The uses on the screen are the ones confirmed. Keying a linked file's point into the job replaces the point that
  // the row holds, and the row may tell of that at any time before the measurement ends.
  m_usesConfirmed = true;
  MeasureConfirmedPoint();
  m_usesConfirmed = false;
}

void CGpsEasySetupControlPrompt::MeasureConfirmedPoint() {
  CPointRecord* point = ResolveControlPoint();
  if (!point) return;
  // The uses on the screen are the ones confirmed, even where the row tells of the point only during the measurement.
  m_usesFollow = point->GetName();
  GnssControlPairing pairing = GnssControlPairing::New;
  if (!CheckGridPointForGnssMeasure(m_job.Document(), m_controlPointName, pairing) || !CanBeUsedAsAsked(*point)) return;
  // The measurement is stored beside the grid point, under the name of its GNSS companion.
  const QString gnssName = GetGnssMeasurePointName(m_job.Document(), m_controlPointName);
  if (gnssName.isEmpty()) return;
  const std::optional<DialogResult> result =
      m_checkMode ? CheckPoint(*point, gnssName, pairing) : OccupyPoint(*point, gnssName, pairing);
  if (result) EndDialog(*result);
}

CPointRecord* CGpsEasySetupControlPrompt::ResolveControlPoint() {
  CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_controlPointName);
  if (!point || !point->IsTemporary()) return point;
  // A point of a linked file becomes a point of the job before it is paired or checked.
  if (!EnsurePointStored(m_job, point, m_controlPointName)) return nullptr;
  std::ignore = UpdateData(false);
  return point;
}

// A calibration pair must not use a coordinate that its grid point does not have.
bool CGpsEasySetupControlPrompt::CanBeUsedAsAsked(const CPointRecord& point) const {
  if (m_useHorizontal && !point.IsValid()) {
    MessageBoxByIdType(kNotAValidPoint, MessageStyle::Warning);
    return false;
  }
  if (m_useVertical && !point.HasElevation()) {
    MessageBoxByIdType(kNoElevation, MessageStyle::Warning);
    return false;
  }
  return true;
}

std::optional<DialogResult> CGpsEasySetupControlPrompt::OccupyPoint(CPointRecord& point, const QString& gnssName,
                                                                    GnssControlPairing pairing) {
  CGpsControlOccupy screen(m_job, gnssName, this);
  screen.SetKind(static_cast<ControlOccupationKind>(m_kind));
  // A partner that is averaged keeps the use that its pair has.
  if (pairing == GnssControlPairing::AveragePartner && point.IsCalibrationPoint()) {
    screen.SetUse(point.IsCalibrationHorizontal(), point.IsCalibrationVertical());
  } else {
    screen.SetUse(m_useHorizontal, m_useVertical);
  }
  screen.SetControlPoint(&point);
  screen.m_measurementKind = static_cast<int>(pairing);
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(screen.StartDataCollection(CollectionFor(m_job.Document(), gnssName)))) return std::nullopt;
  const DialogResult result = screen.DoModal();
  m_position = screen.GetPosition();
  return result;
}

std::optional<DialogResult> CGpsEasySetupControlPrompt::CheckPoint(CPointRecord& point, const QString& gnssName,
                                                                   GnssControlPairing pairing) {
  CGpsControlCheckpoint screen(m_job, point.GetName(), point.GetDescription(), this);
  screen.SetTransformer(m_transformer);
  screen.SetComponentFlags(m_useHorizontal, m_useVertical);
  screen.SetKnownCoordinates(point.GetGridLocation());
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(screen.StartDataCollection(CollectionFor(m_job.Document(), gnssName)))) return std::nullopt;
  const DialogResult result = screen.DoModal();
  m_position = screen.GetPosition();
  if (result != DialogResult::Ok) return result;
  // The check measured the companion, which pairs with the grid point for the calibration.
  const bool stored = StoreCalibrationPartner(m_job.Document(), point, gnssName, static_cast<int>(pairing), m_position,
                                              m_useHorizontal, m_useVertical);
  return stored ? DialogResult::Ok : DialogResult::Cancel;
}

}  // namespace corvane
