/*
 * Fills the results list with the last point slope solution, reading the hinge, the direction and
 * the solved record from the values held by the wizard. The lines go in four blocks: the slope
 * used, the hinge, the rod against the slope line, and the rod against the hinge. Nothing is
 * computed back into the wizard, so opening the dialog leaves the solution as it was.
 */
#include "corvane/stakeout/ui/slope/point_slope_results.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kTitle{3997};
constexpr TextId kSlopeUsed{2358};
constexpr TextId kCut{2276};
constexpr TextId kFill{3566};
constexpr TextId kDesignSlope{4192};
constexpr TextId kObservedSlope{4193};
constexpr TextId kHingeHeading{4182};
constexpr TextId kHingePoint{4195};
constexpr TextId kSlopeDirection{4186};
constexpr TextId kSlopeLineHeading{4190};
constexpr TextId kOffsetFromLine{4187};
constexpr TextId kDirectionToRod{4188};
constexpr TextId kFromHingeHeading{3953};
constexpr TextId kHorizontalDistance{3606};

const QString kIndent = QStringLiteral("  ");

}  // namespace

CPointSlopeStakingResultsDlg::CPointSlopeStakingResultsDlg(CPointSlopeStakingWizardBaseClass& wizard)
    : m_wizard(wizard) {
  m_pResultSource = &wizard;
  m_nTitleId = kTitle;
}

void CPointSlopeStakingResultsDlg::AddSummaryLines() {
  const PointSlopeValues& values = m_wizard.m_values;
  const StakeTargetRecord& result = values.m_result;
  CResultListControl& list = m_resultList;
  // The flag in the solution picks the caption here; the caption of the height line below comes
  // from the sign of the height instead.
  list.AddLine(kSlopeUsed, LoadResourceString(result.m_slopeFlag ? kCut : kFill));
  // Slopes are ratios of run to rise, shown as such rather than as percentages.
  list.AddLine(kDesignSlope, FormatSlopeRatio(result.m_designSlope));
  list.AddLine(kObservedSlope, FormatSlopeRatio(result.m_observedSlope));
  list.AddBlankLine();

  list.AddLine(kHingeHeading);
  list.AddNamedObjectLine(kHingePoint,
                          m_wizard.Job().Document().GetPointDatabase().FindPointByName(values.m_designPointName));
  list.AddCoordinatesLines(kIndent, values.m_designLocation);
  list.AddDirectionLine(kSlopeDirection, kSlopeDirection, values.m_slopeDirection);
  list.AddBlankLine();

  list.AddLine(kSlopeLineHeading);
  // The offset is signed in the values; its size alone is shown, so -0.35 reads 0.35.
  list.AddGridGroundDistanceLine(kOffsetFromLine, std::abs(values.m_lineOffset), values.m_currentPosition);
  list.AddDirectionLine(kDirectionToRod, kDirectionToRod,
                        values.m_designLocation.InverseTo(values.m_currentPosition).direction);
  list.AddBlankLine();

  list.AddLine(kFromHingeHeading);
  // The wizard's own design location is preferred; the hinge stands in while that has no position.
  const CLocation& ground =
      m_wizard.m_designLocation.HasPosition() ? m_wizard.m_designLocation : values.m_designLocation;
  list.AddGridGroundDistanceLine(kHorizontalDistance, result.m_horizontalToHinge, ground);
  // The sign moves into the caption: 1.25 is shown as a cut of 1.25, -0.4 as a fill of 0.4, and
  // exactly 0 as a fill of 0.
  list.AddDistanceLine2(result.m_verticalToHinge > 0 ? kCut : kFill, std::abs(result.m_verticalToHinge));
}

void RunPointSlopeStakingResults(CPointSlopeStakingWizardBaseClass& wizard) {
  CPointSlopeStakingResultsDlg results(wizard);
  std::ignore = results.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
