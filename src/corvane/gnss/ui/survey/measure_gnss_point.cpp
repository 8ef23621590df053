#include "corvane/gnss/ui/survey/measure_gnss_point.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/settings/globals.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kPointDetailsTitle{3240};
constexpr TextId kSiteIdRefused{7874};
constexpr TextId kDescriptionRefused{2778};

/// Whether the receiver takes the name and description for its own records; says why not.
bool ReceiverTakes(const CNewGpsPoint& point) {
  if (!ReceiverSupportsSurvey()) return true;
  if (rtkCheckValidSiteId(ActiveReceiver(), point.m_name) != rtkReceiverError::Ok) {
    MessageBoxById(kSiteIdRefused);
    return false;
  }
  if (rtkCheckValidDescription(ActiveReceiver(), point.m_description) != rtkReceiverError::Ok) {
    MessageBoxById(kDescriptionRefused);
    return false;
  }
  return true;
}

}  // namespace

QString MeasureGnssPointForControl(const JobHandle& job, const QString& name, const QString& description) {
  if (!StartGnssSurvey(job, 0)) return {};
  CNewGpsPoint point(
      job.Document(),
      name.isEmpty() ? GetGnssCollectionNameAfter(job.Document(), job.Document().NextNames().lastGnssPoint) : name,
      description);
  point.m_prompts.name = true;
  if (!job.Document().GetScreens().AskForGnssPointDetails(point, LoadResourceString(kPointDetailsTitle)) ||
      !ReceiverTakes(point)) {
    return {};
  }
  // The details are asked for already: the store takes them as they are.
  point.m_prompts = PointPrompts{};

  CGpsDataOccupy occupation(job, false, point.m_name, point.m_description, false, nullptr);
  occupation.SetOccupationKind(OccupationKind::MeasureForProgram);
  CRtkInputData input;
  input.m_siteName = point.m_name;
  input.m_description = point.m_description;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  if (!CheckRtkResult(occupation.StartDataCollection(input))) return {};
  if (occupation.DoModal() != DialogResult::Ok) return {};

  const CRtkPositionOutputData& position = occupation.GetPosition();
  point.m_kind = position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data;
  point.m_geodeticPosition = GeodeticOf(position);
  if (!StoreGnssPoint(job.Document(), point, position)) return {};
  TellIfFarFromSite(job.Document(), point.m_name);
  NextPointNames& names = job.Document().NextNames();
  names.lastGnssPoint = point.m_name;
  names.lastGnssDescription = point.m_description;
  return point.m_name;
}

}  // namespace corvane
