/*
 * Shows one side of a road template as a cross section, together with the values of the element
 * that m_current selects. OnInitDialog gives the map a copy of the outline and the side slopes,
 * then fills the texts. The arrow buttons, the arrow keys and a tap on the drawn line change
 * m_current, and ShowCurrentElement then moves the highlight and rewrites the texts. The template,
 * the outline and the side must be set before the dialog opens, because the drawing is made once.
 */
#include "corvane/roads/ui/template_view.h"

#include <cmath>

#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/roads/road_template.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21419};
constexpr ControlId kMap{4058};
constexpr ControlId kLeftArrow{329};
constexpr ControlId kRightArrow{332};
constexpr ControlId kTitle{1402};
constexpr ControlId kCutSlope{4064};
constexpr ControlId kFillSlope{4065};
constexpr ControlId kCutDitch{4066};
constexpr ControlId kWidth{4059};
constexpr ControlId kGradeOrRise{4060};
constexpr ControlId kCode{4063};

constexpr TextId kName{1445};
constexpr TextId kCut{1483};
constexpr TextId kFill{2752};
constexpr TextId kDitch{7561};
constexpr TextId kWidthLabel{1738};
constexpr TextId kGradeLabel{2092};
constexpr TextId kRiseLabel{1256};
constexpr IconId kOriginIcon{15079};

constexpr ColorRef kBlack = MakeColor(0, 0, 0);
/// The pick mask of the drawing: polylines and alignments.
constexpr std::uint32_t kPickSections = 6;
/// A flatter slope than this has no ratio worth showing.
constexpr double kFlattest = 0.001;
constexpr double kPerCent = 100.0;

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

/// The side slope as a per cent grade and as a ratio 1:n.
[[nodiscard]] QString SlopeText(TextId label, double percent) {
  const double grade = std::abs(percent);
  // This branch also keeps a zero grade out of the division below.
  if (grade < kFlattest) {
    return QString("%1:%2 (1:\u221E)").arg(Text(label), FormatPercent(grade / kPerCent));
  }
  // A slope of -50 is shown as a grade of 0.5 handed to FormatPercent and as 100 / 50, which gives
  // 1:2.00; the sign is dropped.
  return QString("%1:%2(1:%3)").arg(Text(label), FormatPercent(grade / kPerCent)).arg(kPerCent / grade, 0, 'f', 2);
}

}  // namespace

CViewRoadsTemplateView::CViewRoadsTemplateView(Window* owner) : CDialogCE(kLayout, owner) {
  m_map.LinkToDocumentScale(true);
  // Outwards is to the left on a left side and to the right on a right side. The side is read at
  // the click, not when the handler is set.
  OnClick(kLeftArrow, [this] { Step(m_leftSide); });
  OnClick(kRightArrow, [this] { Step(!m_leftSide); });
  OnMessage(CMapCtrl::kMsgMapNotify, [this](Param notify, Param) {
    const auto& pick = *notify.As<const CMapCtrl::MapNotify*>();
    if (pick.code != CMapCtrl::PickCode::Line) return;
    // The record is compared by address, so a tap counts only on the copy that OnInitDialog handed
    // to the map.
    if (!m_template || !pick.record || pick.record != m_drawnOutline) {
      m_current = 0;
      return;
    }
    // The map's segment number becomes an index into the template, so it must lie within the
    // template's own count.
    if (pick.segment < 0 || pick.segment >= m_template->GetSegmentCount()) return;
    m_current = pick.segment;
    ShowCurrentElement();
  });
}

CViewRoadsTemplateView::~CViewRoadsTemplateView() = default;

void CViewRoadsTemplateView::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kMap, m_map);
}

void CViewRoadsTemplateView::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_map.SetPickMask(kPickSections);
  if (m_template) {
    // The section starts at the origin, where the icon is placed below. The member keeps it alive
    // for later highlighting.
    if (!m_outline) m_ownOutline = m_template->BuildCrossSection(CLocation(0.0, 0.0, 0.0), m_leftSide, 1.0, 0.0);
    const CPolyRecord* outline = m_outline ? m_outline : m_ownOutline.get();
    // An unset width is drawn as no ditch, so the unset marker never reaches the drawing as a
    // length.
    const double ditch = IsSet(m_template->GetCutDitchWidth()) ? m_template->GetCutDitchWidth() : 0.0;
    std::unique_ptr<CPolyRecord> drawn = outline ? std::make_unique<CPolyRecord>(*outline) : nullptr;
    // The address has to be taken before the move, which empties the pointer. It serves only for
    // comparison with a tapped record.
    m_drawnOutline = drawn.get();
    m_map.AddPreviewSetWithGrades(std::move(drawn), kBlack, 1, m_leftSide, m_template->GetCutSlope(),
                                  m_template->GetFillSlope(), ditch);
  }
  m_map.AddPreviewLocation(CLocation(0.0, 0.0, 0.0), kOriginIcon);
  m_map.ZoomToPreviewExtents(false);
  ShowCurrentElement();
}

bool CViewRoadsTemplateView::PreTranslateMessage(const KeyEvent& key) {
  if (key.down && (key.key == VirtualKey::Left || key.key == VirtualKey::Right)) {
    const bool left = key.key == VirtualKey::Left;
    // The left key on a left side and the right key on a right side both give true, which is
    // outwards; the mixed pairs step inwards.
    Step(left == m_leftSide);
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

void CViewRoadsTemplateView::Step(bool outwards) {
  if (!m_template) return;
  const int last = m_template->GetSegmentCount() - 1;
  // With four segments the index stays within 0 to 3. A template without segments has a last index
  // of -1, which is raised to 0.
  const int next = outwards ? std::min(m_current + 1, std::max(last, 0)) : std::max(m_current - 1, 0);
  if (next == m_current) return;
  m_current = next;
  ShowCurrentElement();
}

void CViewRoadsTemplateView::ShowCurrentElement() {
  if (!m_template) return;
  if (CPolyRecord* outline = m_outline ? m_outline : m_ownOutline.get()) {
    // The highlight is set on the outline and not on the map's copy; it shows there because the
    // two share their segments, once the map is redrawn.
    outline->SetHighlightedSegment(m_current);
    m_map.RedrawAll();
  }
  SetDlgItemText(kTitle, QString("%1: %2").arg(Text(kName), m_template->GetName()));
  const double cut = m_template->GetCutSlope();
  const double fill = m_template->GetFillSlope();
  ShowDlgItem(kCutSlope, IsSet(cut));
  if (IsSet(cut)) SetDlgItemText(kCutSlope, SlopeText(kCut, cut));
  ShowDlgItem(kFillSlope, IsSet(fill));
  if (IsSet(fill)) SetDlgItemText(kFillSlope, SlopeText(kFill, fill));
  const double ditch = m_template->GetCutDitchWidth();
  // The ditch belongs to the cut side, so its field stays hidden without a cut slope even when a
  // width is set.
  ShowDlgItem(kCutDitch, IsSet(ditch) && IsSet(cut));
  if (IsSet(ditch))
    SetDlgItemText(kCutDitch, QString("%1: %2").arg(Text(kDitch), FormatDistance(ditch, {.withUnit = true})));
  const CRoadTemplateSegment* element = m_template->GetSegment(m_current);
  SetDlgItemText(kWidth, QString("%1 %2").arg(Text(kWidthLabel), FormatDistance(element ? element->GetWidth() : kUnset,
                                                                                {.withUnit = true})));
  // One field serves both kinds of element: the grade when the slope is defined, otherwise the
  // rise. A missing element ends in the second branch with an unset value.
  if (element && element->IsSlopeDefined()) {
    SetDlgItemText(kGradeOrRise, QString("%1 %2").arg(Text(kGradeLabel), FormatPercent(element->GetSlope())));
  } else {
    SetDlgItemText(kGradeOrRise,
                   QString("%1 %2").arg(Text(kRiseLabel), FormatVerticalDistance(element ? element->GetRise() : kUnset,
                                                                                 {.withUnit = true})));
  }
  if (element) SetDlgItemText(kCode, element->GetName());
}

}  // namespace corvane
