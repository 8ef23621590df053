/*
 * Asks where points are wanted along an alignment and stores them in the job. The prompt checks
 * the choice, remembers it for the next run and prepares a point that carries the name and
 * description. Once it has closed, CreateAlignmentPoints reads the choice, location and point from
 * it, plans the places, moves them and stores them.
 */
#include "corvane/curves/ui/alignment_points_prompt.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/ui/point_description.h"
#include "framework/run_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2064};
constexpr ControlId kBreakPoints{1254};
constexpr ControlId kInterval{520};
constexpr ControlId kStartName{490};
constexpr ControlId kDescription{336};
constexpr ControlId kLocation{646};
constexpr TextId kLocationNeedsElevation{1652};
constexpr TextId kNothingChosen{2758};
constexpr TextId kIntervalTooShort{3268};
constexpr TextId kStoreFailed{3077};
/// The code that the store failure names, as the surveyor's support knows it.
constexpr int kStoreFailureCode = 16;
constexpr double kShortestInterval = 0.001;  // metres

/// Offered again by the next prompt of the program's run.
AlignmentPointChoice& RememberedChoice() {
  static framework::RunMemory<AlignmentPointChoice> choice;
  return *choice;
}

}  // namespace

// `m_choice` starts as a copy of the remembered one, so a cancelled prompt changes nothing for the
// next. `m_point` is only a placeholder on the job until PreparePoint replaces it.
CEditAlignmentPromptCreatePoints::CEditAlignmentPromptCreatePoints(QString startName, const CLocation& location,
                                                                   bool hasElevations, Window* parent)
    : CDialogCE(kLayout, parent),
      m_hasElevations(hasElevations),
      m_choice(RememberedChoice()),
      m_startName(std::move(startName)),
      m_location(location),
      m_point(*GetJobDocument()) {
  // A negative interval can be keyed in, which is why CheckChoice tests its absolute value.
  m_intervalRow.m_bSigned = true;
  ShowCancelButton();
}

void CEditAlignmentPromptCreatePoints::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Check(dx, kBreakPoints, m_choice.breakPoints);
  DDX_CompoundInterval(dx, kInterval, m_intervalRow, m_choice.interval, m_choice.useInterval);
  DDX_CompoundText(dx, kStartName, m_startNameRow, m_startName);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundLocation(dx, kLocation, m_locationRow, m_location);
}

bool CEditAlignmentPromptCreatePoints::CanCloseAll(bool opening) {
  if (!opening) {
    // A screen opened over this one may have stored points, so the name in the row is put through
    // the job's naming again. The row is set only when the result differs.
    const QString next = GetJobDocument()->GetNextPointName(m_startNameRow.GetPointName());
    if (next != m_startNameRow.GetPointName()) m_startNameRow.SetPointName(next);
  }
  return CDialogCE::CanCloseAll(opening);
}

bool CEditAlignmentPromptCreatePoints::CheckChoice() {
  if (m_hasElevations && !m_location.HasElevation()) {
    MessageBoxById(kLocationNeedsElevation);
    FocusDlgItem(kLocation);
    return false;
  }
  if (!m_choice.breakPoints && !m_choice.useInterval) {
    MessageBoxById(kNothingChosen);
    FocusDlgItem(kBreakPoints);
    return false;
  }
  // An interval of -10 passes and 0.0005 is refused. The value is ignored while the interval is
  // switched off, so a leftover 0 does not block break points alone.
  if (m_choice.useInterval && std::abs(m_choice.interval) < kShortestInterval) {
    MessageBoxById(kIntervalTooShort);
    FocusDlgItem(kInterval);
    return false;
  }
  return true;
}

bool CEditAlignmentPromptCreatePoints::PreparePoint() {
  // Built from the values that UpdateData has just read, so this must run after the exchange and
  // the checks.
  m_point = CNewCogoPoint(*GetJobDocument(), m_startName, m_description, m_location);
  m_descriptionRow.SetPointName(m_startName);
  TakeDescriptionRow(m_point, m_descriptionRow, PromptGroup::General);
  const bool answered = JobPointStore(*GetJobDocument()).PromptForPointData(m_point);
  // The row goes with the prompt; the points are stored after it has closed.
  m_point.m_descriptionControl = nullptr;
  return answered;
}

void CEditAlignmentPromptCreatePoints::OnOK() {
  if (!UpdateData() || !CheckChoice()) return;
  // Remembered before the point's data is asked for, so the choice is offered again even when that
  // second prompt is declined.
  RememberedChoice() = m_choice;
  // Declining the point's data closes this prompt as cancelled, and CreateAlignmentPoints then
  // stores nothing.
  EndDialog(PreparePoint() ? DialogResult::Ok : DialogResult::Cancel);
}

int CreateAlignmentPoints(const JobHandle& job, const CPolyRecord& alignment, Window* parent) {
  // Read once for two uses: the location that the prompt proposes and the origin from which the
  // planned places are moved.
  const CLocation start = alignment.GetStartPointLocation();
  CEditAlignmentPromptCreatePoints prompt(job.Document().GetNextPointName(job.Document().NextNames().currentPoint),
                                          start, alignment.HasElevations(), parent);
  if (prompt.DoModal() != DialogResult::Ok) return 0;

  const framework::CWaitCursor wait;
  // The places are planned on the alignment itself and moved afterwards, so the alignment stays
  // unchanged when the surveyor gives another location.
  std::vector<CLocation> places = PlanAlignmentPoints(alignment, prompt.GetChoice());
  MoveAlignmentPoints(places, start, prompt.GetLocation());
  const AlignmentPointsStored stored = StoreAlignmentPoints(job.Document(), places, prompt.GetPoint());
  // A failure is recognised by the name it left behind. The count returned below comes from the
  // points in the result in either case.
  if (!stored.failedName.isEmpty()) {
    MessageBoxText(FormatResourceStringValue(kStoreFailed, stored.failedName, kStoreFailureCode));
  } else {
    PlayFeedbackSound(FeedbackSound::PointStored);
  }
  return static_cast<int>(stored.points.size());
}

}  // namespace corvane
