/*
 * Fills a list dialog with what a stake wizard has just staked. When the dialog opens, it writes
 * the summary lines and then one of two breakdowns, by road template or by offset section, as the
 * virtual IsRoadStake decides. The slope stake dialog keeps that sequence and overrides the steps,
 * reading the solved values that its wizard holds. The values come from the borrowed wizard, which
 * must be set before the dialog is shown and must outlive it. Differences are staked less design,
 * so a positive one is a cut and a negative one a fill.
 */
#include "corvane/stakeout/ui/slope/staking_results_dialog.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_template.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/offset/offset_staking_wizard.h"
#include "corvane/stakeout/ui/road/stake_road.h"
#include "corvane/stakeout/ui/slope/slope_staking_road.h"
#include "corvane/stakeout/ui/slope/slope_staking_wizard.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20573};
constexpr ControlId kList{539};

constexpr TextId kCut{2276};
constexpr TextId kFill{3566};
constexpr TextId kStation{3587};
constexpr TextId kDesignElevation{4705};
constexpr TextId kStakedElevation{4703};
constexpr TextId kStaked{4032};
constexpr TextId kHorizontalOffset{2259};
constexpr TextId kVerticalOffset{4704};
constexpr TextId kPointWord{1885};
constexpr TextId kPointCode{1445};
constexpr TextId kLeftWord{1160};
constexpr TextId kRightWord{3417};
constexpr TextId kCentreline{2411};
constexpr TextId kLineWord{3954};
constexpr TextId kLeftCurbBack{2713};
constexpr TextId kLeftDitchBack{1777};
constexpr TextId kLeftCurbEdge{2712};
constexpr TextId kRightCurbEdge{1969};
constexpr TextId kRightCurbBack{2412};
constexpr TextId kRightDitchBack{1285};
constexpr double kSmallest = 0.001;
const QString kNone = QStringLiteral("---");
constexpr TextId kSlopeTitle{3997};
constexpr TextId kSlopeSide{3950};
constexpr TextId kDesign{3966};
constexpr TextId kMeasured{3967};
constexpr TextId kStakedStation{3952};
constexpr TextId kFromHinge{3953};
constexpr TextId kFromEdge{3955};
constexpr TextId kFromCurbBack{3956};
constexpr TextId kHorizontal{3606};
constexpr TextId kTemplate{5597};

/// Below this an elevation or a difference counts as unset, as the stake pages keep it.
constexpr double kUnsetBelow = -9.99e7;

bool IsSetElevation(double value) {
  return IsSet(value) && value >= kUnsetBelow;
}

/// Whether the design and staked elevations can be compared: the station of a conventional setup needs one too.
bool ElevationsComparable(const CurrentSetup& setup, const CLocation& design) {
  // With GNSS the design's elevation is enough. With a total station the staked height depends on
  // the occupied point, so a setup without one, or with one lacking a full 3D position, compares
  // nothing.
  if (!design.HasElevation()) return false;
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss) return true;
  const CPointRecord* station = setup.GetOccupiedPoint();
  return station && station->GetGridLocation().HasPosition3D();
}

QString Text(TextId id) {
  return LoadResourceString(id);
}

bool IsConventional() {
  return GetSettings().IsConventionalMode();
}

/// The text of an offset section's point.
QString OffsetPointText(const OffsetSection& section, OffsetPointKind kind) {
  const bool curb = section.CurbInForce();
  // The sign of the curb height chooses the wording: -0.3 makes the back points ditch backs, 0.15
  // makes them curb backs. The edges are named as curb edges just when the section has its curb in
  // force.
  const bool ditch = section.curbHeight < 0;
  switch (kind) {
    case OffsetPointKind::LeftCurbBack:
      return Text(ditch ? kLeftDitchBack : kLeftCurbBack);
    case OffsetPointKind::LeftEdge:
      return Text(curb ? kLeftCurbEdge : kLeftWord);
    // Both kinds read as the centreline. AddOffsetSummaryLines tells them apart by putting the
    // side in the offset's label.
    case OffsetPointKind::LineFromLeft:
    case OffsetPointKind::LineFromRight:
      return Text(kCentreline);
    case OffsetPointKind::RightEdge:
      return Text(curb ? kRightCurbEdge : kRightWord);
    case OffsetPointKind::RightCurbBack:
      return Text(ditch ? kRightDitchBack : kRightCurbBack);
  }
  return {};
}

QString WithSide(TextId label, TextId side) {
  return Format("%s (%s)", Text(label), Text(side));
}

}  // namespace

CStakingResultsDlg::CStakingResultsDlg(Window* owner) : CDialogCE(kLayout, owner) {
  m_resultList.SetBoldText(false);
}

void CStakingResultsDlg::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kList, m_resultList);
}

// The base class runs first, so that the list control is connected before lines are added. Without
// a source the dialog cancels before anything reads the pointer.
void CStakingResultsDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (!m_pResultSource) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  SetWindowText(LoadResourceString(m_nTitleId));
  AddSummaryLines();
  if (IsRoadStake()) {
    AddTemplateCutFillLines();
  } else {
    AddOffsetCutFillLines();
  }
  // Sized last, when the texts of all the lines are in the list.
  m_resultList.AutoSizeColumns();
}

// Also false for a null source, as the cast of a null pointer gives null. The slope dialog asks
// its wizard instead of testing the type.
bool CStakingResultsDlg::IsRoadStake() const {
  return dynamic_cast<const CStakeRoadWizard*>(m_pResultSource) != nullptr;
}

void CStakingResultsDlg::AddOffsetLines(const QString& horizontalLabel, bool horizontalOn, double horizontal,
                                        bool verticalOn, double vertical) {
  const CLocation& reference = m_pResultSource->m_designLocation;
  // The absolute value keeps negative offsets: -0.5 is listed, while 0.0004 is dropped as no
  // offset. The horizontal one needs the design location for its grid or ground distance; the
  // vertical one is only converted.
  if (horizontalOn && std::abs(horizontal) >= kSmallest) {
    m_resultList.AddGridGroundDistanceLine(horizontalLabel, horizontal, reference);
  }
  if (verticalOn && std::abs(vertical) >= kSmallest) m_resultList.AddConvertedDistanceLine(kVerticalOffset, vertical);
}

void CStakingResultsDlg::AddOffsetSummaryLines(const COffsetStakingWizardBaseClass& wizard) {
  const OffsetChoice& choice = wizard.m_choice;
  m_resultList.AddLine(kStaked, OffsetPointText(wizard.Section(), choice.kind));
  QString label = Text(kHorizontalOffset);
  if (choice.kind == OffsetPointKind::LineFromLeft) label = WithSide(kHorizontalOffset, kLeftWord);
  if (choice.kind == OffsetPointKind::LineFromRight) label = WithSide(kHorizontalOffset, kRightWord);
  AddOffsetLines(label, choice.horizontalOffsetOn, choice.horizontalOffset, choice.verticalOffsetOn,
                 choice.verticalOffset);
}

void CStakingResultsDlg::AddRoadSummaryLines(const CStakeRoadWizard& wizard) {
  const RoadStakeChoice& choice = wizard.m_choice;
  // The sign of the index is dropped because the target's side names left or right. An index of -3
  // with side 2 is shown as point #3 on the left; index 0 or side 0 leaves the centreline text.
  const int index = std::abs(choice.pointIndex);
  const int side = wizard.m_target.m_side;
  QString staked = Text(kCentreline);
  if (side != 0 && index != 0) {
    staked = Format("%s #%d (%s)", Text(kPointWord), index, Text(side == 1 ? kRightWord : kLeftWord));
  }
  m_resultList.AddLine(kStaked, staked);
  if (index != 0) m_resultList.AddLine(kPointCode, wizard.m_pointText);
  QString label = Text(kHorizontalOffset);
  // At the centreline there is no point whose side could be shown, so the choice's own flag says
  // which way the offset goes.
  if (index == 0) label = WithSide(kHorizontalOffset, choice.offsetLeft ? kLeftWord : kRightWord);
  AddOffsetLines(label, choice.horizontalOffsetOn, choice.horizontalOffset, choice.verticalOffsetOn,
                 choice.verticalOffset);
}

void CStakingResultsDlg::AddSummaryLines() {
  const CStakeWizardBaseClass& wizard = *m_pResultSource;
  if (const auto* offset = dynamic_cast<const COffsetStakingWizardBaseClass*>(&wizard)) {
    AddOffsetSummaryLines(*offset);
  } else if (const auto* road = dynamic_cast<const CStakeRoadWizard*>(&wizard)) {
    AddRoadSummaryLines(*road);
  }
  if (IsRoadStake()) {
    m_resultList.AddStationWithZoneLine(kStation, wizard.m_target.m_station, CurrentRoadOf(&wizard.Job().Document()));
  } else {
    m_resultList.AddStationLine(kStation, wizard.m_target.m_station);
  }
  m_resultList.AddBlankLine();
  // The station has been listed by now; without comparable elevations the summary ends here, and
  // the breakdown that follows makes its own checks.
  if (!ElevationsComparable(wizard.Job().Setup(), wizard.m_designLocation)) return;
  const double design = wizard.m_designLocation.z;
  const double staked = wizard.m_lastElevation;
  m_resultList.AddConvertedDistanceLine(kDesignElevation, design);
  m_resultList.AddConvertedDistanceLine(kStakedElevation, IsSetElevation(staked) ? staked : kUnset);
  // Staked 101.2 against design 100.0 gives 1.2, a cut. Zero and unset differences both take the
  // fill label, and an unset one is passed on as kUnset so that no false number appears.
  const double difference = IsSetElevation(staked) ? staked - design : kUnset;
  const bool fill = !IsSet(difference) || difference <= 0;
  m_resultList.AddDistanceLine2(fill ? kFill : kCut, IsSet(difference) ? std::abs(difference) : kUnset);
  m_resultList.AddBlankLine();
}

void CStakingResultsDlg::AddCutFillLine(const QString& label, double difference) {
  // An unset difference adds no line at all, unlike the summary, which keeps its line with an
  // unset value.
  if (!IsSetElevation(difference)) return;
  // A line of its own label's point has only the word.
  const QString prefix = label.isEmpty() ? QString() : label + u' ';
  // The dashes stay only for a difference of exactly zero, where neither word applies.
  QString text = prefix + QStringLiteral("---");
  if (difference < 0) text = prefix + LoadResourceString(kFill);
  if (difference > 0) text = prefix + LoadResourceString(kCut);
  m_resultList.AddDistanceLine2(text, std::abs(difference));
}

void CStakingResultsDlg::AddOffsetCutFillLines() {
  const auto* wizard = dynamic_cast<const COffsetStakingWizardBaseClass*>(m_pResultSource);
  // Every reference height below is built on the line point's elevation, so nothing can be listed
  // without it. A horizontal-only conventional setup gives no usable height either.
  if (!wizard || !wizard->m_linePoint.HasElevation()) return;
  if (IsConventional() && wizard->Job().Setup().IsHorizontalOnlySetup()) return;
  const double staked = wizard->m_lastElevation;
  if (!IsSetElevation(staked)) return;
  const OffsetSection section = wizard->Section();
  const double line = wizard->m_linePoint.z;
  // Slopes are rise per unit of width, measured outward from the line. With the line at 100, a
  // slope of -0.02 and a width of 4, the edge is at 99.92; a curb of 0.15 puts its back at 100.07.
  // A rod at 100.20 is then a cut of 0.28 to the edge and 0.13 to the back.
  const double leftEdge = section.leftSlope * section.leftWidth + line;
  const double rightEdge = section.rightSlope * section.rightWidth + line;
  const double curb = section.curbHeight;
  const bool ditch = curb < 0;
  // The lines follow the section from left to right, so the left back comes first and the right
  // back last, both only with a curb in force.
  if (section.CurbInForce()) AddCutFillLine(Text(ditch ? kLeftDitchBack : kLeftCurbBack), staked - (leftEdge + curb));
  AddCutFillLine(Text(kLeftCurbEdge), staked - leftEdge);
  AddCutFillLine(Text(kLineWord), staked - line);
  AddCutFillLine(Text(kRightCurbEdge), staked - rightEdge);
  if (section.CurbInForce()) {
    AddCutFillLine(Text(ditch ? kRightDitchBack : kRightCurbBack), staked - (rightEdge + curb));
  }
}

void CStakingResultsDlg::AddTemplateCutFillLines() {
  const auto* wizard = dynamic_cast<const CStakeRoadWizard*>(m_pResultSource);
  const RoadStakeSection* section = wizard ? wizard->GetSection() : nullptr;
  if (!section) return;
  // An elevation under the threshold becomes kUnset here, so that the plain IsSet test for `known`
  // covers it too.
  const double staked = IsSetElevation(wizard->m_lastElevation) ? wizard->m_lastElevation : kUnset;
  const double centreline = wizard->m_centreline.z;
  const bool known = IsSet(centreline) && IsSet(staked);
  const QString unknown = Text(kCut) + '/' + Text(kFill);
  // Adds two lines for a point: its number, counted from one, with the segment's name, then the
  // cut or fill under an empty label. Unknown elevations still keep the second line, labelled with
  // both words.
  const auto addPoint = [&](const CRoadTemplate& side, int i, TextId sideWord) {
    const CRoadTemplateSegment* segment = side.GetSegment(i);
    m_resultList.AddLine(Format("%s #%d", Text(sideWord), i + 1), segment ? segment->GetName() : QString());
    double width = 0;
    double rise = 0;
    // False only for an index past the template's points, where the sums are those of the whole template.
    std::ignore = side.GetCumulativeOffsetAndRise(i, width, rise);
    if (known) {
      AddCutFillLine({}, staked - (centreline + rise));
    } else {
      m_resultList.AddDistanceLine2(unknown, kUnset);
    }
  };
  // The left side runs from its last point inward and the right side outward, so three points a
  // side read #3, #2, #1, centreline, #1, #2, #3. A side without segments adds nothing.
  for (int i = section->left.GetSegmentCount() - 1; i >= 0; --i) addPoint(section->left, i, kLeftWord);
  if (known) {
    AddCutFillLine(Text(kCentreline), staked - centreline);
  } else {
    m_resultList.AddDistanceLine2(kCentreline, kUnset);
  }
  for (int i = 0; i < section->right.GetSegmentCount(); ++i) addPoint(section->right, i, kRightWord);
}

// ---- Slope stakes ----

CSlopeStakingResultsDlg::CSlopeStakingResultsDlg(Window* owner) : CStakingResultsDlg(owner) {
  // Set in the constructor because OnInitDialog reads the title when the dialog opens.
  m_nTitleId = kSlopeTitle;
}

bool CSlopeStakingResultsDlg::IsRoadStake() const {
  return m_pResultSource && m_pResultSource->UsesRoadStations();
}

// The height is the rod less the reference, so -0.42 is a fill of 0.42; zero counts as fill. The
// distance is passed on with its sign, and callers that want a plain distance take the absolute
// value first.
void CSlopeStakingResultsDlg::AddReferenceLines(TextId heading, double distance, double height) {
  m_resultList.AddLine(heading);
  m_resultList.AddGridGroundDistanceLine(kHorizontal, distance, m_pResultSource->m_designLocation);
  m_resultList.AddDistanceLine2(height <= 0 ? kFill : kCut, std::abs(height));
}

void CSlopeStakingResultsDlg::AddSummaryLines() {
  const auto* wizard = dynamic_cast<const CSlopeStakingWizardBaseClass*>(m_pResultSource);
  if (!wizard) return;
  const StakeTargetRecord& values = wizard->m_stakeValues;
  // Side 1 is right and 2 is left; other values leave the side blank.
  const QString side = values.m_side == 1 ? Text(kRightWord) : (values.m_side == 2 ? Text(kLeftWord) : QString());
  m_resultList.AddLine(kSlopeSide, Format("%s  %s", side, Text(values.m_slopeFlag ? kCut : kFill)));
  // Slopes are runs to one, and are shown so: as per cent they would read as grades.
  const auto slopeText = [](double slope) { return IsSet(slope) ? FormatSlopeRatio(slope) + ":1" : kNone; };
  m_resultList.AddLine(kDesign, slopeText(values.m_designSlope));
  m_resultList.AddLine(kMeasured, slopeText(values.m_observedSlope));
  m_resultList.AddBlankLine();
  m_resultList.AddLine(kStation);
  const bool road = IsRoadStake();
  const auto stationLine = [&](TextId label, double station) {
    if (road) {
      m_resultList.AddStationWithZoneLine(label, station, CurrentRoadOf(&m_pResultSource->Job().Document()));
    } else {
      m_resultList.AddStationLine(label, station);
    }
  };
  stationLine(kDesign, values.m_station);
  // The staked station is the design one plus the signed distance ahead: 250.0 with -0.4 gives
  // 249.6.
  stationLine(kStakedStation, values.m_station + values.m_aheadOnStation);
  m_resultList.AddBlankLine();
  m_resultList.AddConvertedDistanceLine(kStakedElevation, values.m_secondElevation);
  m_resultList.AddBlankLine();
  AddReferenceLines(kFromHinge, values.m_horizontalToHinge, values.m_verticalToHinge);
  m_resultList.AddBlankLine();
  AddReferenceLines(kLineWord, values.m_horizontalToCenterline, values.m_verticalToCenterline);
  m_resultList.AddBlankLine();
}

void CSlopeStakingResultsDlg::AddOffsetCutFillLines() {
  const auto* wizard = dynamic_cast<const CSlopeStakingWizardBaseClass*>(m_pResultSource);
  if (!wizard || !wizard->Section().CurbInForce()) return;
  const OffsetSection section = wizard->Section();
  const bool left = wizard->m_stakeValues.m_side == 2;
  const CLocation& rod = wizard->m_measuredPair;
  // The rod is in section coordinates: x is negative to the left and y is height relative to the
  // line. For a left side 4 wide at -0.02, the edge is (-4, -0.08), so a rod at (-6, -0.5) is 2
  // away with a fill of 0.42.
  double edge = left ? -section.leftWidth : section.rightWidth;
  double height = left ? section.leftSlope * section.leftWidth : section.rightSlope * section.rightWidth;
  AddReferenceLines(kFromEdge, std::abs(rod.x - edge), rod.y - height);
  // Moves the same reference outward and up to the curb back, so the edge must have been listed
  // before. With an offset of 0.3 and a height of 0.15 it becomes (-4.3, 0.07), and that rod is
  // 1.7 away with a fill of 0.57.
  edge += left ? -section.curbOffset : section.curbOffset;
  height += section.curbHeight;
  AddReferenceLines(kFromCurbBack, std::abs(rod.x - edge), rod.y - height);
}

void CSlopeStakingResultsDlg::AddTemplateCutFillLines() {
  const auto* wizard = dynamic_cast<const CSlopeStakingRoadWizardBase*>(m_pResultSource);
  if (!wizard) return;
  // Only the template of the staked side is listed; a side other than 2 counts as right.
  const bool left = wizard->m_stakeValues.m_side == 2;
  const CRoadTemplate& side = wizard->GetTemplate(left);
  const CLocation& rod = wizard->m_measuredPair;
  for (int i = 0; i < side.GetSegmentCount(); ++i) {
    double width = 0;
    double rise = 0;
    // False only for an index past the template's points, where the sums are those of the whole template.
    std::ignore = side.GetCumulativeOffsetAndRise(i, width, rise);
    m_resultList.AddLine(kTemplate, side.GetName());
    m_resultList.AddLine(Format("%s %d", Text(kPointWord), i + 1), side.GetSegment(i)->GetName());
    // Template widths are positive on both sides, so the rod's x loses its sign first: x of -7.5
    // against a width of 5 gives 2.5.
    m_resultList.AddGridGroundDistanceLine(kHorizontal, std::abs(std::abs(rod.x) - width),
                                           m_pResultSource->m_designLocation);
    m_resultList.AddDistanceLine2(rod.y - rise <= 0 ? kFill : kCut, std::abs(rod.y - rise));
  }
}

void ShowStakingResultsAfterStore(CStakeWizardBaseClass& wizard, Window* owner) {
  // Wizards of other types have no lines to show. For these two, both the wizard's flag and the
  // remembered setting must be on.
  const bool listed = dynamic_cast<COffsetStakingWizardBaseClass*>(&wizard) || dynamic_cast<CStakeRoadWizard*>(&wizard);
  if (!listed || !wizard.m_showResults || !RememberedStakingValues().showResults) return;
  CStakingResultsDlg results(owner);
  // Must come before DoModal, since the dialog cancels itself without a source. The modal call
  // returns before the borrowed wizard can go out of use here.
  results.m_pResultSource = &wizard;
  std::ignore = results.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
