/*
 * Prompts for an alignment's name, start and station and writes them into the caller's record on
 * OK. The constructor copies the current values into members, the data exchange moves them to and
 * from the controls, and OnOK checks the start before it changes the alignment. Cancelling or a
 * failed check therefore leaves the record as it was.
 */
#include "corvane/curves/ui/alignment_pob_prompt.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1998};
constexpr ControlId kName{336};
constexpr ControlId kStart{646};
constexpr ControlId kStartStation{486};
constexpr TextId kReferenceFilePoint{5275};
constexpr TextId kTemporaryPoint{4295};
constexpr TextId kStartNeedsElevation{1490};
/// Stations closer than this are the same.
constexpr double kSameStation = 0.001;

}  // namespace

CEditAlignmentPromptPOB::CEditAlignmentPromptPOB(const JobHandle& job, bool nameEditable, CPolyRecord& alignment,
                                                 Window* parent)
    : CDialogCE(kLayout, parent),
      m_name(alignment.GetName()),
      m_job(job),
      m_alignment(alignment),
      m_nameEditable(nameEditable),
      m_start(alignment.GetStartPointLocation()),
      m_startName(alignment.GetStartPointName()),
      m_startIsPoint(alignment.IsStartPointLinked()),
      m_startStation(alignment.GetStartStation()) {
  ShowCancelButton();
}

void CEditAlignmentPromptPOB::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Text(dx, kName, m_name);
  DDX_CompoundLocationPoint(dx, kStart, m_startRow, m_start, m_startName, m_startIsPoint);
  DDX_CompoundDouble(dx, kStartStation, m_stationRow, m_startStation);
}

void CEditAlignmentPromptPOB::OnInitDialog() {
  CDialogCE::OnInitDialog();
  EnableDlgItem(kName, m_nameEditable);
}

bool CEditAlignmentPromptPOB::CheckStart() {
  // Only an alignment with vertical segments needs a start elevation; without them a start that
  // has just plan coordinates is accepted.
  const bool needsElevation = m_alignment.HasVerticalSegments();
  if (m_startIsPoint) {
    const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_startName);
    if (!point) return false;
    if (point->IsExternalReference()) {
      MessageBoxText(FormatResourceStringValue(kReferenceFilePoint, m_startName));
      return false;
    }
    if (point->IsTemporary()) {
      MessageBoxText(FormatResourceStringValue(kTemporaryPoint, m_startName));
      return false;
    }
    if (needsElevation && !point->Has3DPosition()) {
      MessageBoxById(kStartNeedsElevation);
      return false;
    }
    return true;
  }
  if (needsElevation && !m_start.HasElevation()) {
    MessageBoxById(kStartNeedsElevation);
    return false;
  }
  return true;
}

void CEditAlignmentPromptPOB::OnOK() {
  // UpdateData must come first, because CheckStart reads the members that it fills.
  if (!UpdateData() || !CheckStart()) return;
  m_alignment.SetName(m_name);
  // A smaller difference keeps the stored station: 100.0004 survives an entry of 100.000, while
  // 100.002 replaces 100.000.
  if (std::abs(m_startStation - m_alignment.GetStartStation()) >= kSameStation) {
    m_alignment.SetStartStation(m_startStation);
  }
  // Links the start to the job's point when one was named. A keyed-in location takes the other
  // branch and is stored as coordinates.
  if (CPointRecord* point =
          m_startIsPoint ? m_job.Document().GetPointDatabase().FindPointByName(m_startName) : nullptr) {
    m_alignment.SetStartPoint(*point);
  } else {
    m_alignment.SetStartLocation(m_start);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
