/*
 * Offers four walking patterns and a range of stations for automatic advance, and draws the chosen
 * pattern on a small map. The base class fills the pattern list, redraws the preview on each
 * choice and checks the order of the stations. The two derived classes add the station rows and
 * decide in OnOK whether the dialog may close, after UpdateData has read what was typed. With a
 * road, stations preset beyond its ends are moved onto it at the start and refused on OK.
 */
#include "corvane/stakeout/ui/wizard/auto_advance_dialog.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21341};
constexpr ControlId kPattern{3927};
constexpr ControlId kMap{578};
constexpr ControlId kStartStation{486};
constexpr ControlId kEndStation{673};

constexpr TextId kStartLabel{1121};
constexpr TextId kPatternText{3145};
constexpr int kPatterns = 4;
constexpr TextId kEndBeforeStart{7590};
constexpr TextId kOffTheRoad{2087};

// The high byte is blue and the low byte red, so 0xFF0000 draws in blue.
constexpr ColorRef kBlue = 0xFF0000;
constexpr ColorRef kRed = 0x0000FF;
constexpr int kCentreLineWidth = 3;
constexpr int kPathWidth = 1;
// Tolerance at both ends of the road, in metres. With a last station of 250, 250.0005 still passes
// and 250.002 does not.
constexpr double kBeyondTheEnd = 0.001;

CLocation At(const QPointF& point) {
  return {point.x(), point.y()};
}

}  // namespace

CStakeoutAutoAdvance_Base::CStakeoutAutoAdvance_Base(Window* owner)
    : CDialogCE(kLayout, owner),
      m_pattern(static_cast<AutoAdvancePattern>(RememberedStakingValues().autoAdvancePattern)),
      m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  ShowOkCancelButtons();
  OnSelect(kPattern, [this] {
    // Only the pattern is read: a station still to be mended must not keep the drawing from following the choice.
    const auto& patterns = Item<CCustomComboBox>(kPattern);
    // Nothing selected gives a negative index, which has no item data to read; the drawing then
    // stays as it is.
    if (patterns.GetCurSel() < 0) return;
    m_pattern = static_cast<AutoAdvancePattern>(patterns.GetItemData(patterns.GetCurSel()).As<int>());
    DrawPatternPreview();
  });
}

CStakeoutAutoAdvance_Base::~CStakeoutAutoAdvance_Base() = default;

void CStakeoutAutoAdvance_Base::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
  DDX_Choice(dx, kPattern, m_pattern);
}

void CStakeoutAutoAdvance_Base::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& patterns = Item<CCustomComboBox>(kPattern);
  // The item data is the zero-based value that the select handler casts back to a pattern, while
  // the text counts from one: value 0 ends in 1.
  for (int pattern = 0; pattern < kPatterns; ++pattern) {
    patterns.AddStringWithData(LoadResourceString(kPatternText) + ' ' + QString::number(pattern + 1), pattern);
  }
  // The remembered pattern can be selected only once its item exists, so this follows the filling
  // of the list.
  LoadControls();
  DrawPatternPreview();
}

void CStakeoutAutoAdvance_Base::DrawPatternPreview() {
  CMiniPreviewMapCtrl& map = *m_map;
  map.ClearPreviewAndRedraw(true);
  const AutoAdvanceDrawing drawing = DrawAutoAdvancePattern(m_pattern);
  map.AddPreviewLine(std::make_unique<CLineSegment>(At(drawing.centreLineStart), At(drawing.centreLineEnd)), kBlue,
                     kCentreLineWidth, true);
  // Each line joins a point to the one before it, so 5 points give 4 lines.
  for (std::size_t i = 1; i < drawing.path.size(); ++i) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(At(drawing.path[i - 1]), At(drawing.path[i])), kRed, kPathWidth,
                       true);
  }
  // Needs a path of at least one point.
  map.AddPreviewLocationWithText(At(drawing.path.front()), LoadResourceString(kStartLabel), {}, {});
  map.ZoomToPreviewExtents(false);
}

void CStakeoutAutoAdvance_Base::RememberPattern() {
  RememberedStakingValues().autoAdvancePattern = static_cast<int>(m_pattern);
}

// Equal stations pass; 120 to 100 does not. It reads the members, so UpdateData must come first.
bool CStakeoutAutoAdvance_Base::CheckOrder() {
  if (m_endStation >= m_startStation) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(kEndBeforeStart, MessageStyle::Error);
  return false;
}

void CStakeoutAutoAdvance_NonRoad::DoDataExchange(CDataExchange& dx) {
  CStakeoutAutoAdvance_Base::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kStartStation, m_startRow, m_startStation);
  DDX_CompoundDouble(dx, kEndStation, m_endRow, m_endStation);
}

void CStakeoutAutoAdvance_NonRoad::OnOK() {
  if (!UpdateData() || !CheckOrder()) return;
  RememberPattern();
  CloseDialog(DialogResult::Ok);
}

CStakeoutAutoAdvance_Road::CStakeoutAutoAdvance_Road(const CCorvaneDoc& job, Window* owner)
    : CStakeoutAutoAdvance_Base(owner), m_road(CurrentRoadOf(&job)) {
  // Without a current road both limits stay 0, and the other methods test m_road before they use
  // them.
  if (m_road) {
    m_firstStation = m_road->GetAlignment().GetStartStation();
    m_lastStation = m_road->GetAlignment().GetEndStation();
  }
}

void CStakeoutAutoAdvance_Road::DoDataExchange(CDataExchange& dx) {
  CStakeoutAutoAdvance_Base::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kStartStation, m_startRow, m_startStation);
  DDX_CompoundDouble(dx, kEndStation, m_endRow, m_endStation);
}

bool CStakeoutAutoAdvance_Road::IsOffRoad(double station) const {
  return station < m_firstStation - kBeyondTheEnd || station > m_lastStation + kBeyondTheEnd;
}

void CStakeoutAutoAdvance_Road::OnInitDialog() {
  CStakeoutAutoAdvance_Base::OnInitDialog();
  if (!m_road) return;
  // Off the road either way, the start goes to the road's first station and the end to its last.
  if (IsOffRoad(m_startStation)) m_startStation = m_firstStation;
  if (IsOffRoad(m_endStation)) m_endStation = m_lastStation;
  // The base class has already loaded the stations as they were preset, so moved ones must be
  // loaded again.
  LoadControls();
}

void CStakeoutAutoAdvance_Road::OnOK() {
  if (!UpdateData()) return;
  // Remembered before the stations are checked, so the pattern is kept even when the range is
  // refused.
  RememberPattern();
  if (!CheckOrder()) return;
  if (m_road && (IsOffRoad(m_startStation) || IsOffRoad(m_endStation))) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kOffTheRoad, MessageStyle::Error);
    return;
  }
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
