#include "corvane/gnss/ui/offset/gps_offset_prompt.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "framework/ui/data_exchange.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21446};
constexpr ControlId kDirection{523};
constexpr ControlId kZenith{344};
constexpr ControlId kSlopeDistance{354};
constexpr ControlId kInstrumentHeight{432};
constexpr ControlId kTargetHeight{439};

}  // namespace

OffsetHeights& GetRememberedOffsetHeights() {
  static OffsetHeights heights;
  return heights;
}

CGpsOffsetAzimuthDistancePrompt::CGpsOffsetAzimuthDistancePrompt(Window* parent) : CDialogCE(kLayout, parent) {
  ShowOkCancelButtons();
  // TODO(gnss): measuring the sight with a laser rangefinder (4118), with the port moved from the receiver and back.
}

CGpsOffsetAzimuthDistancePrompt::~CGpsOffsetAzimuthDistancePrompt() = default;

void CGpsOffsetAzimuthDistancePrompt::OnInitDialog() {
  const OffsetHeights& remembered = GetRememberedOffsetHeights();
  if (!IsSet(m_instrumentHeight)) m_instrumentHeight = remembered.instrument;
  if (!IsSet(m_targetHeight)) m_targetHeight = remembered.target;
  CDialogCE::OnInitDialog();
  ShowDlgItem(kDirection, m_showDirection);
  ShowDlgItems({kZenith, kSlopeDistance}, m_showDistance);
}

void CGpsOffsetAzimuthDistancePrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_InstrumentHeight(dx, kInstrumentHeight, m_instrumentHeight);
  DDX_TargetHeight(dx, kTargetHeight, m_targetHeight);
  if (m_showDistance) {
    DDX_Angle(dx, kZenith, m_zenithAngle);
    DDX_SlopeDistance(dx, kSlopeDistance, m_slopeDistance);
  }
  if (m_showDirection) DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
}

void CGpsOffsetAzimuthDistancePrompt::OnOK() {
  if (!UpdateData()) return;
  GetRememberedOffsetHeights() = {.instrument = m_instrumentHeight, .target = m_targetHeight};
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
