/*
 * Small helpers that the routine pages share for target texts, point names, the traverse preview
 * and the result lines of a stored point. They hold no state: each works from the job, setup, list
 * or map passed in, except the check for operation from the target, which asks the current
 * instrument.
 */
#include "corvane/routines/ui/routine_page_support.h"

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/document/traverse.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "corvane/setup/smart_target.h"
#include "instruments/capabilities.h"
#include "instruments/codes.h"
#include "instruments/instruments.h"

namespace corvane {

bool IsTargetChangedMessage(Param code) {
  return code.As<int>() == static_cast<int>(InstrumentEvent::TargetChanged);
}

// The setup may have no current target; the null pointer then gives an empty text instead of a
// name and height.
QString CurrentTargetText(const CurrentSetup& setup) {
  const CSmartTarget* target = setup.GetCurrentTarget();
  return target ? target->m_strName + "  " + FormatDistance3Decimals(target->m_dHeight, kWithUnit) : QString();
}

QString ProposedPointName(const CCorvaneDoc& job) {
  return job.GetNextPointName(job.NextNames().currentPoint);
}

void TakeNextFreeName(const JobHandle& job, QString& name, CCompoundStorePointNoOptionControl& row) {
  const QString next = job.Document().GetNextPointName(name);
  // When the name is still free the row is not touched. Otherwise the caller's name and the row
  // change together, so a later exchange of the fields cannot bring the taken name back.
  if (next == name) return;
  name = next;
  row.SetPointName(next);
}

void RedrawCurrentTraverse(const JobHandle& job, CPreviewMapCtrl* map) {
  if (map) DrawTraverseOnMap(job.Traverse(), job.Setup(), *map, true);
}

bool IsOperatedFromTarget() {
  // iGetCaps gives a number rather than a bool; a nonzero value means that the capability is
  // there.
  return iGetCaps(iGetInstrument(), InstCaps::OperatedFromRod) != 0;
}

// The caller passes the description's label because routines word it differently, while the other
// labels are fixed here. Empty description or codes add no line, so the list shows no label
// without a value.
void AddStoredPointLines(ResultLines& lines, const CPointRecord& point, TextId descriptionLabel) {
  constexpr TextId kCodes{4987};
  constexpr TextId kCoordinates{1859};
  lines.AddNamedObjectLine(shot_labels::kPointLabel, &point);
  if (!point.GetDescription().isEmpty()) lines.AddLine(descriptionLabel, point.GetDescription());
  if (const QString codes = point.GetCodesText(); !codes.isEmpty())
    lines.AddLine(LoadResourceString(kCodes) + u':', codes);
  lines.AddCoordinatesLines(LoadResourceString(kCoordinates), point.GetGridLocation());
}

}  // namespace corvane
