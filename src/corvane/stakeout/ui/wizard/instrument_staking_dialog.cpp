/*
 * Shows a design point with the angle and distances that set it out from the current station,
 * sends the point to the instrument, and closes with OK when the surveyor accepts. FillTexts and
 * Send use the same station, prism constant and ground reduction, so screen and instrument agree
 * as long as both run after a change. Send also notes the target height, and OnAccept refuses to
 * close when the height has changed since.
 */
#include "corvane/stakeout/ui/wizard/instrument_staking_dialog.h"

#include <cmath>
#include <utility>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/wizard/instrument_stakeout.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20725};
constexpr ControlId kTarget{2953};
constexpr ControlId kSetupText{465};
constexpr ControlId kDesignLine{2980};
constexpr ControlId kSetOutLine{2981};
constexpr ControlId kAccept{2979};
constexpr ControlId kResend{2978};

constexpr TextId kSetOutFormat{5535};
constexpr TextId kNoSetOutFormat{5180};
constexpr TextId kTargetHeightChanged{4665};

// The largest difference that still counts as the same height: 1.500 and 1.5005 match, 1.500 and
// 1.502 do not.
constexpr double kSameHeight = 0.001;

const QString kNoValue = QStringLiteral("---");

/// The design line's format by the coordinate order and the grid's orientation; easting first for orders 1 and 2.
TextId DesignLineFormat(bool reversed) {
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return reversed ? TextId{5992} : TextId{5796};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return reversed ? TextId{5798} : TextId{5797};
    // Mirrors the case above: on a reversed grid, each of the two ByAxis orders takes the format
    // that the other has on a grid that is not reversed.
    case CoordinateDisplayOrder::NorthEastByAxis:
      return reversed ? TextId{5797} : TextId{5798};
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return reversed ? TextId{5991} : TextId{5795};
}

// Must agree with DesignLineFormat, which picks only the sentence; the order of the two values put
// into it comes from here. A new order that puts easting first has to be added in both.
bool EastingFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

}  // namespace

CInstrumentStakingDlg::CInstrumentStakingDlg(const JobHandle& job, const CLocation& design, QString designName,
                                             Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_designLocation(design), m_designName(std::move(designName)) {
  ShowCancelButton();
  OnClick(kAccept, [this] { OnAccept(); });
  OnClick(kResend, [this] { OnResend(); });
}

void CInstrumentStakingDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_Text(dx, kDesignLine, m_designLine);
  DDX_Text(dx, kSetOutLine, m_setOutLine);
}

void CInstrumentStakingDlg::FillTexts() {
  m_setupText = GetCurrentSetupText(Setup(), false);
  const TextId format = DesignLineFormat(IsGridReversed());
  const std::optional<StakeStation> station = GetStakeStation(m_job.Setup());
  // Without a position or a station nothing can be computed, and dashes fill both sentences, the
  // point's name included.
  if (!m_designLocation.HasPosition() || !station) {
    m_designLine = FormatResourceToString(format, kNoValue, kNoValue, kNoValue, kNoValue);
    m_setOutLine = FormatResourceToString(kNoSetOutFormat, kNoValue, kNoValue, kNoValue);
    return;
  }
  const QString east = FormatCoordinate(m_designLocation.x);
  const QString north = FormatCoordinate(m_designLocation.y);
  // The distances to set out and the height go with their unit, which the sentence would not otherwise say.
  m_designLine = FormatResourceToString(format, m_designName, EastingFirst() ? east : north,
                                        EastingFirst() ? north : east, FormatElevation(m_designLocation.z, kWithUnit));
  // The same inputs as in Send; a change to one of them belongs in both places.
  const SetOutValues values = ComputeSetOutValues(*station, m_designLocation, PrismConstant(), GroundReduction());
  m_setOutLine = FormatResourceToString(
      kSetOutFormat, FormatAngleDefault(values.horizontalAngle), FormatDistance(values.horizontalDistance, kWithUnit),
      IsSet(values.verticalDistance) ? FormatVerticalDistance(values.verticalDistance, kWithUnit) : kNoValue);
}

// Turns the target's millimetres into metres, so 30 gives 0.03. No target, or an unset constant,
// gives 0.
double CInstrumentStakingDlg::PrismConstant() const {
  const CSmartTarget* target = Setup().GetCurrentTarget();
  return target ? ZeroIfUnset(target->m_dPrismConstant) / kMillimetresPerMetre : 0;
}

// The function returned holds this and asks the setup at each call, so it must not outlive the
// dialog.
StakeDistanceAdjustment CInstrumentStakingDlg::GroundReduction() const {
  return
      [this](double horizontal, double vertical) { return Setup().GridToGroundAtStation(horizontal, vertical, true); };
}

void CInstrumentStakingDlg::Send() {
  if (const std::optional<StakeStation> station = GetStakeStation(m_job.Setup())) {
    // Unheard, the instrument shows no point to set out, and the surveyor sends it again.
    std::ignore = iSendStakeoutData(iGetInstrument(),
                                    MakeStakeoutData(*station, m_designLocation, PrismConstant(), GroundReduction()));
  }
  // The height that OnAccept compares with; each send renews it.
  m_targetHeightAtSend = Setup().GetTargetHeight();
}

void CInstrumentStakingDlg::OnInitDialog() {
  SetAppWindow();
  // The texts must be ready before the base class sets up the controls that show them.
  FillTexts();
  CDialogCE::OnInitDialog();
  Send();
}

void CInstrumentStakingDlg::OnAccept() {
  // A height typed and not yet read is the one the surveyor measures with.
  if (!UpdateData()) return;
  const double now = Setup().GetTargetHeight();
  // Compared only when both heights are set; otherwise the dialog closes without this check.
  if (IsSet(now) && IsSet(m_targetHeightAtSend) && std::abs(now - m_targetHeightAtSend) > kSameHeight) {
    MessageBoxById(kTargetHeightChanged);
    // The noted height is left alone, so accepting again brings the same message until the point
    // is resent or the old height is restored.
    LoadControls();
    return;
  }
  CloseDialog(DialogResult::Ok);
}

void CInstrumentStakingDlg::OnResend() {
  // Read first, so that a height just typed goes into the values sent.
  if (!UpdateData()) return;
  Send();
  // The values shown are those the instrument was sent, which the target's height changes.
  FillTexts();
  LoadControls();
}

bool CInstrumentStakingDlg::OnInstrumentMessage(Param code, Param /*value*/) {
  // Only the row is refreshed. The height noted at the last send stays, so OnAccept still notices
  // a new target with another height.
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged) m_targetRow.UpdateData(false);
  return false;
}

}  // namespace corvane
