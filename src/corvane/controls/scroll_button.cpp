/*
 * Implements buttons that step through a ring of options. In CScrollButton, selecting and stepping
 * both go through Show, which records the option, sets the label, puts the option's own text into
 * the linked edit if copying is on, and tells the parent; a follower button is moved afterwards.
 * Step also saves what was typed under the option being left. CSimpleScrollButton knows its
 * options by number and has no linked edit, but asks the parent before it changes.
 */
#include "corvane/controls/scroll_button.h"

#include <algorithm>

#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/icons.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

constexpr int kArrowSide = 20;

/// What an option shows before anything was typed under it: a zero as the row itself shows a value, with the job's
/// decimals and, for a length, its unit.
QString ZeroText(ScrollItemType kind) {
  using enum ScrollItemType;
  switch (kind) {
    case Direction:
    case Azimuth:
    case ChordAzimuth:
      return FormatAzimuth(DisplayAzimuthToDirection(0), kFieldForm);
    case Bearing:
    case ChordBearing:
      return FormatBearing(DisplayAzimuthToDirection(0), kFieldForm);
    case HorizontalAngle:
    case HorizontalAngleLeft:
    case DegreeArc:
    case DegreeChord:
    case Delta:
      return FormatAngleDefault(0, kFieldForm);
    case Zenith:
      // A zenith angle is measured from straight up, so its neutral value is the level sight at a
      // quarter turn.
      return FormatAngleDefault(kHalfPi, kFieldForm);
    case HorizontalDistance:
    case VerticalDistance:
    case SlopeDistance:
    case Radius:
    case ArcLength:
    case Chord:
    case Tangent:
    case MiddleOrdinate:
    case External:
      return FormatDistance(0, kFieldFormWithUnit);
    case Grade:
      return FormatPercent(0, kFieldForm);
    // Kinds without a case of their own start with an empty text.
    default:
      return {};
  }
}

}  // namespace

SteppingButton::SteppingButton(bool showsFocus) : CCustomButton(showsFocus) {
  SetStyleRole(*this, "stepper");
}

void SteppingButton::DrawContent(QPainter& painter, const QRect& face) {
  // A strip 20 wide and as high as the face, at its right end: for a face from 0 with width 100,
  // right() is 99 and the strip covers 79 to 98.
  const QRect place(face.right() - kArrowSide, face.top(), kArrowSide, face.height());
  GlyphIcon("unfold_more").paint(&painter, place, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

CScrollButton::CScrollButton(std::initializer_list<Option> options) : SteppingButton(false) {
  // It stands where other rows have their caption, and must take the same width whatever its text.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  for (const Option& option : options) AddItem(LoadResourceString(option.label), option.kind);
  OnMessage(kMsgNextOption, [this] { return StepForSurveyor(true); });
  OnMessage(kMsgPreviousOption, [this] { return StepForSurveyor(false); });
}

void CScrollButton::AddItem(const QString& label, ScrollItemType kind) {
  // The zero text is formatted here, once, with the settings in force when the item is added.
  m_items.push_back({label, kind, ZeroText(kind)});
}

void CScrollButton::RemoveItem(ScrollItemType kind) {
  std::erase_if(m_items, [kind](const CScrollItem& item) { return item.kind == kind; });
}

bool CScrollButton::HasItem(ScrollItemType kind) const {
  return std::ranges::count(m_items, kind, &CScrollItem::kind) > 0;
}

CScrollItem* CScrollButton::FindItem(std::optional<ScrollItemType> kind) {
  // An empty kind matches no item, so the result is null while nothing is selected. The pointer
  // leads into m_items and must not be kept across adding or removing items.
  const auto found = std::ranges::find_if(m_items, [kind](const CScrollItem& item) { return item.kind == kind; });
  return found == m_items.end() ? nullptr : &*found;
}

void CScrollButton::SetItemTexts(const QStringList& labels) {
  // Labels go to the items by position. Surplus labels are ignored, and items beyond the list keep
  // the label they had.
  const auto count = std::min<qsizetype>(labels.size(), std::ssize(m_items));
  for (qsizetype index = 0; index < count; ++index) m_items[index].label = labels[index];
  if (const CScrollItem* current = FindItem(m_current)) SetWindowText(current->label);
}

void CScrollButton::SetItemValueText(ScrollItemType kind, const QString& text) {
  if (CScrollItem* item = FindItem(kind)) item->valueText = text;
}

void CScrollButton::Link(const Window* edit, CScrollButton* follower) {
  // Keeps the handle, not the pointer. Step and Show look the edit up each time and leave it alone
  // when no window is found.
  m_linkedEdit = edit ? edit->GetHandle() : WindowHandle::None;
  m_follower = follower;
}

void CScrollButton::SelectItem(ScrollItemType kind) {
  if (m_items.empty()) return;
  const CScrollItem* item = FindItem(kind);
  // A kind that is not in the list selects the first item.
  Show(item ? *item : m_items.front());
  if (!m_follower) return;

  // The follower gets None when this button has no such item or was set to None, the partner from
  // m_linkMap when there is one, and otherwise simply moves on.
  if (!item || kind == ScrollItemType::None) {
    m_follower->SelectItem(ScrollItemType::None);
  } else if (const auto linked = m_linkMap.find(kind); linked != m_linkMap.end()) {
    m_follower->SelectItem(linked->second);
  } else {
    m_follower->SelectNext();
  }
}

void CScrollButton::Step(bool forward) {
  if (m_items.empty()) return;
  const auto count = std::ssize(m_items);
  auto index = forward ? 0 : count - 1;
  if (CScrollItem* current = FindItem(m_current)) {
    // Must come before Show, which may overwrite the edit. The typed text is thus back when the
    // surveyor returns to this option.
    if (const Window* edit = FromHandle(m_linkedEdit)) current->valueText = edit->GetWindowText();
    // Going back adds count - 1 so that the index never becomes negative. With three items, back
    // from 0 gives (0 + 2) % 3 = 2, and forward from 2 gives (2 + 1) % 3 = 0.
    index = (current - m_items.data() + (forward ? 1 : count - 1)) % count;
  }
  Show(m_items[index]);
  if (m_follower) m_follower->Step(forward);
}

void CScrollButton::Show(const CScrollItem& item) {
  m_current = item.kind;
  SetWindowText(item.label);
  if (Window* edit = FromHandle(m_linkedEdit); edit && m_copyToEdit) edit->SetWindowText(item.valueText);
  // Sent last, so that a parent reading the button or the edit in its handler finds the new option
  // there.
  SendToParent(kMsgOptionChanged, item.kind, GetDlgCtrlID());
}

bool CScrollButton::StepForSurveyor(bool forward) {
  // The false result tells the sender of a next or previous message that the button did not step.
  if (!m_scrollingEnabled) return false;
  Step(forward);
  Notify(Notification::Clicked);
  return true;
}

void CScrollButton::OnClicked() {
  StepForSurveyor(true);
}

void DDX_ScrollButton(CDataExchange& dx, ControlId id, CScrollButton& button, const Window* edit,
                      CScrollButton* follower) {
  // Acts only on the first exchange, before the button has a window; later loads and saves leave
  // the option as it is. Linking comes before selecting, so that the first option also reaches the
  // edit and the follower.
  if (button.IsWindow()) return;
  DDX_Control(dx, id, button);
  button.Link(edit, follower);
  button.SelectItem(button.GetCurrentItemId());
}

void DDX_ScrollButtonSelect(CDataExchange& dx, ControlId id, CScrollButton& button, ScrollItemType kind,
                            const Window* edit, CScrollButton* follower) {
  // Sets the starting option for DDX_ScrollButton, which selects the current item again once the
  // window and links exist. After that, kind has no effect.
  if (!button.IsWindow()) button.SelectItem(kind);
  DDX_ScrollButton(dx, id, button, edit, follower);
}

void CSimpleScrollButton::SetBold(bool bold) {
  SetStyleProperty(*this, "bold", bold);
}

bool CSimpleScrollButton::SelectItem(int id, bool silent) {
  const auto found = std::ranges::find(m_items, id, &CSimpleScrollItem::id);
  // An unknown id falls back to the first item.
  return SelectAt(found == m_items.end() ? 0 : found - m_items.begin(), silent);
}

bool CSimpleScrollButton::SelectNext(bool silent) {
  return SelectAt(m_current ? (*m_current + 1) % m_items.size() : 0, silent);
}

bool CSimpleScrollButton::SelectAt(std::size_t index, bool silent) {
  if (m_items.empty()) {
    SetWindowText({});
    return false;
  }
  // A copy, so that the item stays intact while the parent handles the messages below.
  const CSimpleScrollItem item = m_items[index];
  // The question comes before any member changes, so a veto leaves the shown option and its label
  // untouched. A silent selection neither asks nor tells the parent.
  if (!silent && SendToParent(kMsgOptionChanging, item.id, GetDlgCtrlID()) == Param(kVetoOption)) return false;

  m_current = index;
  m_idToSelect = item.id;
  SetWindowText(item.label);
  if (!silent) SendToParent(kMsgOptionChanged, item.id, GetDlgCtrlID());
  return true;
}

void CSimpleScrollButton::OnClicked() {
  PlayFeedbackSound(FeedbackSound::KeyClick);
  SelectNext();
}

void DDX_SimpleScrollButton(CDataExchange& dx, ControlId id, CSimpleScrollButton& button) {
  DDX_Control(dx, id, button);
  const int shown = button.GetCurrentItemId();
  // Selects only when nothing is shown yet or another id is wanted, so loading the same id twice
  // does not select it again.
  if (dx.IsLoading() && (shown == CSimpleScrollButton::kNoItem || shown != button.GetSelectedId())) {
    button.SelectItem(button.GetSelectedId());
  }
}

}  // namespace corvane
