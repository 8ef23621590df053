/*
 * Stakes along a line that crosses a base line at a chosen station and angle. The set-up page
 * settles the base line, the define page recomputes and redraws the skew line as its rows are
 * edited, and Next there puts the result into the wizard's m_line before the station page opens.
 * SkewLineMemory ties the steps together: it holds the last result, whether that is valid, the
 * figures behind it and a copy of the base line. The copy is taken just before the swap, and the
 * wizard's destructor puts it back.
 */
#include "corvane/stakeout/ui/pages/skew_line_setup.h"

#include <memory>

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/stakeout/pages/skew_line.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr ControlId kStation{511};
constexpr ControlId kSkewAngle{3928};
constexpr ControlId kPreview{578};
constexpr TextId kTitle{7177};
constexpr TextId kLineNote{6196};
constexpr TextId kCrossingNote{6197};
constexpr TextId kNoSkewLine{7181};
/// A crossing before the base line starts moves just inside it.
constexpr double kInsideStart = 0.001;

constexpr ColorRef kSkewColour = MakeColor(255, 0, 0);
constexpr ColorRef kBaseColour = MakeColor(0, 0, 0);

}  // namespace

// HandLineOn must succeed before anything here changes. Without a next page id the page stays up,
// although the control states have been saved.
PageChoice CStakeToSkewLineSetup::OnWizardNext() {
  if (!HandLineOn()) return kStayOnPage;
  if (m_stationPage) m_stationPage->m_bAlignmentMode = false;
  SaveControlStates();
  return m_nNextPageId ? PageChoice{m_nNextPageId} : kStayOnPage;
}

CStakeToSkewLineDefine::CStakeToSkewLineDefine()
    : CWizardCEPage(kPageId), m_preview(std::make_unique<CMiniPreviewMapCtrl>()) {
  m_preview->SetDisplayFlags(true, true);
  const SkewLineMemory& memory = GetSkewLineMemory();
  m_dSkewAngle = memory.skewAngle;
  m_dStation = memory.crossingStation;
  // An edit in either row recomputes at once. The page starts locked, so edits that arrive before
  // IsPageAvailable has run are dropped inside ComputeSkewLine.
  OnMessage(kMsgRowEdited, [this](Param row, Param) {
    if (row.As<ControlId>() == kStation || row.As<ControlId>() == kSkewAngle) ComputeSkewLine();
    return true;
  });
}

CStakeToSkewLineDefine::~CStakeToSkewLineDefine() = default;

CStakeWizardOffsetBaseClass* CStakeToSkewLineDefine::Wizard() const {
  return dynamic_cast<CStakeWizardOffsetBaseClass*>(GetWizard());
}

void CStakeToSkewLineDefine::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kStation, m_ctlStation, m_dStation);
  DDX_CompoundDouble(dx, kSkewAngle, m_ctlSkewAngle, m_dSkewAngle);
  DDX_Control(dx, kPreview, *m_preview);
}

bool CStakeToSkewLineDefine::IsPageAvailable(bool /*forward*/) {
  m_bLocked = false;
  const double lineStart = StakeMemoryOfTheRun().stakeLine.startStation;
  // A remembered station can lie before this base line's start: with a start of 100 and a station
  // of 40, the crossing moves to 100.001. A station equal to the start is kept.
  if (lineStart > m_dStation) m_dStation = lineStart + kInsideStart;
  LoadControls();
  ComputeSkewLine();
  return true;
}

// Works from the wizard's m_line, which Next alone replaces on this page, so successive edits do
// not build on one another. When the page is locked or the rows cannot be read, it returns early
// and leaves both the preview and the memory as they were.
void CStakeToSkewLineDefine::ComputeSkewLine() {
  if (m_bLocked || !UpdateDataWithMode(false)) return;
  const CStakeWizardOffsetBaseClass* wizard = Wizard();
  if (!wizard) return;
  SkewLineMemory& memory = GetSkewLineMemory();
  // Cleared before the calculation, so figures that give no skew line leave an empty preview
  // instead of the previous drawing.
  m_preview->ClearPreviewAndRedraw(true);
  // The namespace qualifier is needed: inside the class the plain name finds this member function
  // and hides the free one.
  const std::optional<SkewLine> skew = corvane::ComputeSkewLine(wizard->m_line, m_dStation, m_dSkewAngle);
  if (!skew) {
    // OnWizardNext reads this flag and refuses to go on. The stored angle and station keep the
    // last pair that gave a line, and a new page starts from them.
    memory.valid = false;
    return;
  }
  DrawPreview(*skew, wizard->m_line);
  StoreSkewLine(*skew, memory.skewLine);
  memory.skewAngle = m_dSkewAngle;
  memory.crossingStation = m_dStation;
  memory.valid = true;
}

void CStakeToSkewLineDefine::DrawPreview(const SkewLine& skew, const CPolyRecord& baseLine) {
  CMiniPreviewMapCtrl& map = *m_preview;
  for (const CLocation& mark : {skew.first, skew.crossing, skew.second})
    map.AddPreviewLocation(mark, kPlainLocationIcon);
  map.AddPreviewLine(std::make_unique<CLineSegment>(skew.first, skew.second), kSkewColour, 2);
  // The angle between the base line, looking back, and the skew line's first half.
  const double markRadius = skew.halfLength / 2;
  // mod2PI brings the reversed direction back within one turn: 3π/2 plus π is 5π/2, which becomes
  // π/2. Both ends of the mark lie markRadius from the crossing, 25 for a half length of 50, so
  // the crossing can serve as the arc's centre.
  const CLocation back = skew.crossing.PointAtDirectionDistance(mod2PI(skew.baseDirection + kPi), markRadius, false);
  const CLocation towardsFirst =
      skew.crossing.PointAtDirectionDistance(skew.crossing.InverseTo(skew.first).direction, markRadius, false);
  // Along the base line there is no angle to mark: an arc that ends where it starts would be drawn as a circle.
  if (!back.HorizontalEquals(towardsFirst)) {
    auto angleMark = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
    angleMark->AppendSegment(std::make_unique<CArcSegment>(back, skew.crossing.WithElevation(kUnset), towardsFirst,
                                                           m_dSkewAngle >= 0 ? Turn::Right : Turn::Left));
    map.AddPreviewSet(std::move(angleMark), kSkewColour, 2);
  }
  map.AddPreviewSet(baseLine, kBaseColour, 1);
  for (const std::unique_ptr<CSegment>& segment : baseLine.HorizontalSegments()) {
    if (segment->IsLinkedToPoints()) {
      map.AddPreviewPoint(*segment->GetStartPoint());
      map.AddPreviewPoint(*segment->GetEndPoint());
    } else {
      map.AddPreviewLocation(segment->GetStartLocation(), kPlainLocationIcon);
      map.AddPreviewLocation(segment->GetEndLocation(), kPlainLocationIcon);
    }
  }
  // Comes last so that the extents take in everything added above.
  map.ZoomToPreviewExtents(false);
}

PageChoice CStakeToSkewLineDefine::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  CStakeWizardOffsetBaseClass* wizard = Wizard();
  SkewLineMemory& memory = GetSkewLineMemory();
  if (!wizard || !memory.valid) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoSkewLine, MessageStyle::Error);
    FocusDlgItem(kStation);
    return kStayOnPage;
  }
  if (m_stationPage) m_stationPage->m_bSkewLine = true;
  wizard->m_pendingNotes = {LoadResourceString(kTitle), FormatResourceStringValue(kLineNote, wizard->m_line.GetName()),
                            FormatResourceStringValue(kCrossingNote, FormatStation(m_dStation),
                                                      FormatAngle(m_dSkewAngle, kSettingsDecimals))};
  // The base line has to be saved before the next statement overwrites its segments, because the
  // destructor restores it from this copy.
  memory.savedBaseLine.CopySegmentsFrom(wizard->m_line, false);
  wizard->m_line.CopySegmentsFrom(memory.skewLine, false);
  // From here m_line holds the skew line, so a late edit message would otherwise compute a skew
  // line across the skew line.
  m_bLocked = true;
  return PageChoice{CPickStationAndOffset::kPageId};
}

CStakeSkewLineWizard::CStakeSkewLineWizard(const JobHandle& job) : CStakeWizardOffsetBaseClass(job) {
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_setupPage);
  AddPage(m_definePage);
  AddPage(m_stationPage);
  if (!SkipsSolutionPage()) AddPage(m_solvedPage);
  AddPage(m_gunPage);
  m_setupPage.SetNextPageId(CStakeToSkewLineDefine::kPageId);
  m_setupPage.SetStationPage(m_stationPage);
  m_definePage.SetStationPage(m_stationPage);
  m_stationPage.SetBackPageId(CStakeToSkewLineDefine::kPageId);
  m_gunPage.SetPageAfterStore(CPickStationAndOffset::kPageId);
  m_stationPage.m_bAlignmentMode = false;
  // The memory is not part of the wizard, so a copy left in it would be taken for this run's base
  // line: the destructor would restore it even if the define page's Next had never run.
  GetSkewLineMemory().savedBaseLine.RemoveAllSegments();
}

CStakeSkewLineWizard::~CStakeSkewLineWizard() {
  SkewLineMemory& memory = GetSkewLineMemory();
  // An empty copy means that the line was never swapped, and m_line is left alone.
  if (!memory.savedBaseLine.IsEmpty()) {
    m_line.CopySegmentsFrom(memory.savedBaseLine, false);
    memory.savedBaseLine.RemoveAllSegments();
  }
}

}  // namespace corvane
