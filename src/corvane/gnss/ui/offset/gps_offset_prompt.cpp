/*
 * Runs the dialog in which a GNSS offset observation is keyed in or measured with a laser
 * rangefinder. OnInitDialog starts from the shared GnssOffsetMemory, DoDataExchange carries values
 * between fields and members, and OnOK writes the heights back. MeasureWithRangefinder activates
 * the rangefinder before each shot; OnOK and OnCancel both go through SwitchPortToReceiver, so the
 * receiver is activated again before the prompt closes.
 */
#include "corvane/gnss/ui/offset/gps_offset_prompt.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/shared_serial_link.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/frame/application.h"
#include "corvane/frame/device_selection.h"
#include "corvane/gnss/ui/offset/offset_memory.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21446};
constexpr ControlId kDirection{523};
constexpr ControlId kZenith{344};
constexpr ControlId kSlopeDistance{354};
constexpr ControlId kInstrumentHeight{432};
constexpr ControlId kTargetHeight{439};
constexpr ControlId kMeasure{4118};
constexpr ControlId kVerticalButton{561};
constexpr ControlId kDistanceButton{563};
constexpr TextId kPortMoves{4109};
constexpr TextId kReceiverUnreadable{6201};
constexpr int kStartTimer = 1;
constexpr auto kStartDelay = std::chrono::milliseconds(100);
/// The rangefinder is asked for the angles and distances, and may leave any of them out.
constexpr std::uint32_t kRangefinderShot = kShotEverything | kShotAnglesOptional;

// An active instrument's name takes precedence over the one in the settings, and the result is
// empty unless that name has a header of the rangefinder type. An active instrument of another
// type therefore gives an empty name even when the settings name a rangefinder.
QString RangefinderName() {
  const QString active = iGetActiveInstrumentName();
  const QString name = active.isEmpty() ? GetSettings().m_instrumentName : active;
  const CInstHeader* header = iGetInstrumentHeader(name);
  return header && header->GetType() == InstType::LaserRangefinder ? name : QString();
}

QString ReceiverName() {
  const QString active = rtkGetActiveInstrumentName();
  return active.isEmpty() ? GetSettings().GetActiveReceiverName() : active;
}

}  // namespace

bool IsLaserRangefinderActive() {
  return !RangefinderName().isEmpty();
}

CGpsOffsetAzimuthDistancePrompt::CGpsOffsetAzimuthDistancePrompt(const JobHandle& job, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job) {
  ShowOkCancelButtons();
  OnClick(kMeasure, [this] { MeasureWithRangefinder(); });
}

CGpsOffsetAzimuthDistancePrompt::~CGpsOffsetAzimuthDistancePrompt() = default;

void CGpsOffsetAzimuthDistancePrompt::OnInitDialog() {
  const GnssOffsetMemory& remembered = GetGnssOffsetMemory();
  if (!IsSet(m_instrumentHeight)) m_instrumentHeight = remembered.instrumentHeight;
  if (!IsSet(m_targetHeight)) m_targetHeight = remembered.targetHeight;
  CDialogCE::OnInitDialog();
  if (remembered.directionForm != ScrollItemType::None) m_directionRow.SelectOption(remembered.directionForm);
  m_verticalButton.SelectItem(remembered.verticalForm);
  LoadControls();
  ShowDlgItem(kDirection, m_showDirection);
  ShowDlgItems({kVerticalButton, kZenith, kDistanceButton, kSlopeDistance}, m_showDistance);
  const bool rangefinder = IsLaserRangefinderActive();
  ShowDlgItem(kMeasure, rangefinder);
  // With a rangefinder the sight is measured as soon as the prompt is there.
  if (rangefinder) {
    // The timer lets OnInitDialog return before the shot begins. It is killed before measuring
    // because the shot can outlast the 100 ms period or open a message box, and a timer still
    // running could then start a second shot.
    SetTimer(kStartTimer, kStartDelay, [this] {
      KillTimer(kStartTimer);
      MeasureWithRangefinder();
    });
  }
}

void CGpsOffsetAzimuthDistancePrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_InstrumentHeight(dx, kInstrumentHeight, m_instrumentHeight);
  DDX_TargetHeight(dx, kTargetHeight, m_targetHeight);
  DDX_ScrollButton(dx, kDistanceButton, m_distanceButton, GetDlgItem(kSlopeDistance));
  DDX_ScrollButton(dx, kVerticalButton, m_verticalButton, GetDlgItem(kZenith), &m_distanceButton);
  // A hidden part is not exchanged at all: its members keep the caller's values and its remembered
  // form stays as it was. The forms are remembered on any saving exchange, the heights only in
  // OnOK.
  if (m_showDistance) {
    DDX_ShotVertical(dx, kZenith, kSlopeDistance, m_verticalButton, m_zenithAngle, m_slopeDistance);
    if (dx.IsSaving()) GetGnssOffsetMemory().verticalForm = m_verticalButton.GetCurrentItemId();
  }
  if (m_showDirection) {
    DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
    if (dx.IsSaving()) GetGnssOffsetMemory().directionForm = m_directionRow.GetValueKind();
  }
}

void CGpsOffsetAzimuthDistancePrompt::OnOK() {
  // When the exchange fails, the prompt stays open with the memory and the active device
  // untouched.
  if (!UpdateData()) return;
  GnssOffsetMemory& memory = GetGnssOffsetMemory();
  memory.instrumentHeight = m_instrumentHeight;
  memory.targetHeight = m_targetHeight;
  SwitchPortToReceiver();
  EndDialog(DialogResult::Ok);
}

void CGpsOffsetAzimuthDistancePrompt::OnCancel() {
  SwitchPortToReceiver();
  CDialogCE::OnCancel();
}

void CGpsOffsetAzimuthDistancePrompt::MeasureWithRangefinder() {
  SwitchPortToRangefinder();
  CShotData shot(kRangefinderShot);
  {
    const CWaitCursor waiting;
    // A shot that fails leaves the direction, sight and declination members at their earlier
    // values.
    if (!CCorvaneApp::TakeShot(shot, false, true, false, true, ProposedPointName(m_job.Document()))) return;
  }
  const InstrumentHandle rangefinder = iGetInstrument();
  m_usesDeclination = iUsingMagneticDeclination(rangefinder);
  m_magneticDeclination = iGetMagneticDeclination(rangefinder) * kPi / 180;
  if (IsSet(shot.m_horizontalAngle)) {
    // The circle reading turns clockwise from north, or from south on a job that counts azimuths from south.
    const bool southAzimuth = m_job.Setup().GetProjectionEngine().IsSouthAzimuth();
    // Turns a clockwise circle reading into a counter-clockwise angle from east. From north, a
    // reading of 90 degrees gives 90 - 90 = 0, east; from south, the same reading gives 270 - 90 =
    // 180, west. mod2PI brings negative differences back into the circle.
    m_direction = mod2PI((southAzimuth ? 3 * kHalfPi : kHalfPi) - shot.m_horizontalAngle);
  }
  m_zenithAngle = shot.m_zenithAngle;
  m_slopeDistance = shot.m_slopeDistance;
  PlayFeedbackSound(FeedbackSound::Success);
  // A measured sight shows as it was measured.
  m_verticalButton.SelectItem(ScrollItemType::Zenith);
  // Only the sight and the direction are written to the controls here. A full reload would also
  // overwrite heights that the surveyor has typed but not yet saved.
  CDataExchange dx(*this, false);
  DDX_ShotVertical(dx, kZenith, kSlopeDistance, m_verticalButton, m_zenithAngle, m_slopeDistance);
  if (IsSet(shot.m_reducedHorizontalAngle) && m_showDirection)
    DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
}

void CGpsOffsetAzimuthDistancePrompt::SwitchPortToRangefinder() {
  const QString rangefinder = RangefinderName();
  if (rangefinder.isEmpty()) return;
  const QString receiver = ReceiverName();
  // m_portMoved stays set for the life of the prompt, so the notice appears once however often the
  // surveyor measures, and SwitchPortToReceiver knows to announce the way back. The activation
  // below runs for each shot, whether or not the link is shared.
  if (!m_portMoved && DevicesShareSerialLink(receiver, rangefinder) && receiver != rtkGetDefaultInstrumentName()) {
    m_portMoved = true;
    MessageBoxTextType(FormatResourceStringValue(kPortMoves, rangefinder), MessageStyle::Information);
  }
  std::ignore = ActivateInstrument(rangefinder);
}

void CGpsOffsetAzimuthDistancePrompt::SwitchPortToReceiver() {
  if (!IsLaserRangefinderActive()) return;
  const QString receiver = ReceiverName();
  if (m_portMoved && receiver != rtkGetDefaultInstrumentName())
    MessageBoxTextType(FormatResourceStringValue(kPortMoves, receiver), MessageStyle::Information);
  std::ignore = ActivateReceiver(receiver);
  CRtkReceiverInfo info;
  // Reading the receiver's information shows whether it answers again after the switch. A failure
  // is reported but does not keep the prompt open, since both callers go on to close it.
  if (rtkGetReceiverInfo(rtkGetInstrument({}), info) != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kReceiverUnreadable, receiver), MessageStyle::Error);
  }
}

}  // namespace corvane
