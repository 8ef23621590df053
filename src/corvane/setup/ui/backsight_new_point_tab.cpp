// The backsight tab of a backsight point that is measured and stored as the setup is made.

#include <numbers>

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/backsight_sets.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/angles.h"
#include "framework/run_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21025};
constexpr ControlId kInstruction{1290};
constexpr ControlId kTargetRow{2953};
constexpr ControlId kAzimuth{2954};

constexpr TextId kNewPointInstruction{7500};
constexpr TextId kNewPointDescription{4310};
constexpr TextId kShotOnFace2{5399};
constexpr TextId kCircleNotSet{3539};
constexpr TextId kTrueAzimuth{6306};
constexpr TextId kTrueBearing{6307};
constexpr TextId kAzimuthLabel{1553};
constexpr TextId kBearingLabel{1552};

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

bool UsesTrueAzimuth() {
  return GetSettings().m_surveying.trueAz;
}

double TrueAzimuthCircle(double direction) {
  return mod2PI(DirectionToAzimuthRadians(direction));
}

}  // namespace

double& CBacksightNewPointTab::LastAzimuth() {
  static framework::RunMemory<double> azimuth;
  return *azimuth;
}

CBacksightNewPointTab::CBacksightNewPointTab(CStationSetupWizard& wizard) : BacksightTab(kLayout, wizard) {
  m_targetRow.m_bBacksightControl = true;
  OnMessage(kMsgRowEdited, [this] { FollowAzimuth(); });
}

void CBacksightNewPointTab::DoDataExchange(CDataExchange& dx) {
  if (dx.IsLoading()) m_azimuth = LastAzimuth();
  DDX_CompoundDouble(dx, kAzimuth, m_azimuthRow, m_azimuth);
  DDX_CompoundControl(dx, kTargetRow, m_targetRow);
  if (dx.IsSaving()) LastAzimuth() = m_wizard.m_backsightAzimuth = m_azimuth;
}

// A target made current by another way than the row, as the laser pointer or the instrument switching its target
// does, is shown in the row; the setup is measured with it.
bool CBacksightNewPointTab::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged) m_targetRow.UpdateData(false);
  return false;
}

void CBacksightNewPointTab::Refresh() {
  SetDlgItemText(kInstruction, kNewPointInstruction);
  const bool trueAzimuth = UsesTrueAzimuth();
  m_azimuthRow.SetOptionLabels({LoadResourceString(trueAzimuth ? kTrueAzimuth : kAzimuthLabel),
                                LoadResourceString(trueAzimuth ? kTrueBearing : kBearingLabel)});
  LoadControls();
  ShowCircle();
}

void CBacksightNewPointTab::FollowAzimuth() {
  if (!UsesTrueAzimuth() || !UpdateDataWithMode(false) || !IsSet(m_azimuth)) return;
  const double circle = TrueAzimuthCircle(m_azimuth);
  if (std::abs(SignedAngle(circle - m_wizard.m_backsightCircle)) <= kOneArcSecond) return;
  m_wizard.m_backsightCircle = circle;
  m_wizard.m_backsightDone = false;
  ShowCircle();
}

bool CBacksightNewPointTab::TakeBacksightShot(CShotData& shot) {
  if (Can(InstCaps::CircleCannotBeSet)) {
    if (!TakeReducedShot(shot)) return false;
    m_wizard.m_backsightCircle = shot.m_horizontalAngle;
    return m_wizard.StoreSetup();
  }
  const double circle = m_wizard.m_backsightCircle;
  if (!Can(InstCaps::KeyedIn) && !iSetCircle(iGetInstrument(), circle)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kCircleNotSet);
    return false;
  }
  if (!TakeReducedShot(shot)) return false;
  // The circle was set on this pointing, whatever the instrument read before.
  shot.m_horizontalAngle = circle;
  return m_wizard.Job().Setup().ReduceShot(shot);
}

bool CBacksightNewPointTab::StoreBacksightPoint(const CShotData& shot, bool asked) {
  if (shot.m_zenithAngle >= std::numbers::pi) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kShotOnFace2, MessageStyle::Error);
    return false;
  }
  CurrentSetup& setup = m_wizard.Job().Setup();
  const CCorvaneDoc& job = m_wizard.Job().Document();
  CNewTrssPoint point(job, job.GetNextPointName(job.NextNames().currentPoint), LoadResourceString(kNewPointDescription),
                      shot);
  point.m_target = setup.GetCurrentTarget();
  if (asked && !JobPointStore(m_wizard.Job().Document()).PromptForPointData(point)) return false;
  const CPointRecord* stored = JobPointStore(m_wizard.Job().Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }
  m_wizard.m_backsightName = stored->GetName();
  m_wizard.m_backsightAzimuth = setup.GetBacksightAzimuth();
  // The setup in force is oriented already; this names the new point as its backsight, which a refused store leaves
  // unnamed.
  [[maybe_unused]] const bool restored = m_wizard.StoreSetup();
  m_wizard.m_backsightDone = true;
  return true;
}

bool CBacksightNewPointTab::Measure() {
  if (!UpdateData() || !IsInstrumentFace1()) return false;
  m_wizard.m_backsightCircle = UsesTrueAzimuth() ? TrueAzimuthCircle(m_azimuth) : 0.0;
  m_wizard.m_backsightName.clear();
  // The new point is worked out from a setup that is oriented on the azimuth alone.
  if (!Can(InstCaps::CircleCannotBeSet) && !m_wizard.StoreSetup()) return false;
  // The new point is measured to the current target, never through the backsight's own: it becomes a job point.
  CShotData shot(kShotEverything);
  if (!TakeBacksightShot(shot)) return false;
  ShowCircle();
  return StoreBacksightPoint(shot);
}

bool CBacksightNewPointTab::MeasureSets() {
  if (!UpdateData() || !IsInstrumentFace1()) return false;
  double circle = UsesTrueAzimuth() ? TrueAzimuthCircle(m_azimuth) : 0.0;
  m_wizard.m_backsightCircle = circle;
  m_wizard.m_backsightName.clear();
  CRepSetList sets;
  if (!MeasureBacksightSetList(m_wizard.Job(), sets, 1, static_cast<int>(BacksightType::NewPoint), {}, &m_wizard,
                               &circle))
    return false;
  CShotData first = sets.front().m_backsightFace1;
  // Sets are no shot that a point prompt follows, so the surveyor describes the point here.
  if (!m_wizard.Job().Setup().ReduceShot(first) || !StoreBacksightPoint(first, /*asked=*/true)) return false;
  BacksightSets& remembered = m_wizard.Job().Setup().GetBacksightSets();
  for (CRepSet& set : sets) remembered.sets.push_back(std::move(set));
  remembered.setupId = m_wizard.Job().Setup().GetStationSetupRecordId();
  return true;
}

}  // namespace corvane
