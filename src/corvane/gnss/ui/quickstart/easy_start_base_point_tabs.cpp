/*
 * Lets the surveyor name the base point on one of three tab pages: entering a new or known point,
 * confirming the one point found, or picking from several. Each page keeps its choice in m_name,
 * while the choice between new and known lives in the owner page and is changed there through a
 * reference. A change of choice asks the owner to update its navigation buttons, and a saving
 * exchange calls Fail when the name will not do. The two pages for found points can also hand over
 * to the owner's page for another point.
 */
#include "corvane/gnss/ui/quickstart/easy_start_base_point_tabs.h"

#include <chrono>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/gnss/ui/quickstart/easy_start_pages.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/ui/icons.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kNewOrKnownLayout{20786};
constexpr DialogId kFoundOneLayout{20789};
constexpr DialogId kFoundManyLayout{20790};

constexpr ControlId kIcon{3201};
constexpr ControlId kDivider{3200};
constexpr ControlId kNewPoint{3236};
constexpr ControlId kKnownPoint{3237};
constexpr ControlId kNote{3321};
constexpr ControlId kNewPointName{3206};
constexpr ControlId kKnownPointName{3210};
constexpr ControlId kFoundName{3216};
constexpr ControlId kFoundPoints{3241};
constexpr ControlId kOtherPoint{714};

constexpr IconId kAttentionIcon{20821};
constexpr IconId kPointIcon{1749};
constexpr TextId kVirtualBaseDivider{4869};
constexpr TextId kBasePointDivider{4870};
constexpr TextId kVirtualBaseNote{4871};
constexpr TextId kNetworkBaseNote{2337};
constexpr TextId kNoUsablePosition{3438};

// The kinds double as radio button indexes in DDX_Radio: 0 is kNewPoint and 1 is kKnownPoint, so
// their values must follow the order of the buttons.
constexpr int kNewKind = 0;
constexpr int kKnownKind = 1;
/// The frame that the icon blinks and then keeps: the point.
constexpr int kPointFrame = 2;
// Five seconds at half a second each make ten blink periods.
constexpr auto kFlashFor = 5000ms;
constexpr auto kFlashPeriod = 500ms;

// Clearing first lets this run repeatedly: without it a second call would leave four frames
// instead of two. The point icon has to be added second, because kPointFrame is 2.
void SetUpIcon(CSmallAnimatedIcon& icon) {
  icon.ClearFrames();
  icon.AddFrameById(kAttentionIcon);
  icon.AddFrameById(kPointIcon);
}

void Flash(CSmallAnimatedIcon& icon) {
  icon.StartBlinkingFor(kFlashFor, kFlashPeriod, kPointFrame, kPointFrame);
}

/// A base can stand only on a point whose position the receiver can be given.
[[nodiscard]] bool HasUsablePosition(const CPointRecord& point) {
  const CLocation geodetic = point.GetGeodeticPosition();
  // The height decides: a point with latitude and longitude but no height, and no 3D position
  // either, is not usable.
  return point.Has3DPosition() || (geodetic.HasGeodeticPosition() && IsSet(geodetic.z));
}

}  // namespace

// --- New or known point ------------------------------------------------------------------------------------------

CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage::CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage(
    CGpsEasyStartSurveySelectBasePointPage& owner)
    : CEasyTabPage(kNewOrKnownLayout), m_owner(owner) {
  m_newPointRow.m_takenName = TakenName::Accept;
  OnClick(kNewPoint, [this] { OnNewPoint(); });
  OnClick(kKnownPoint, [this] { OnKnownPoint(); });
}

void CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  SetUpIcon(Item<CSmallAnimatedIcon>(kIcon));
  UpdateLayout();
}

void CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage::OnNewPoint() {
  TakeKind(kNewKind);
}

void CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage::OnKnownPoint() {
  TakeKind(kKnownKind);
}

// A click on the kind already chosen returns early, so the fields are not reloaded over a name
// being typed. Otherwise the kind is stored first, because UpdateLayout reads it back from the
// owner.
void CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage::TakeKind(int kind) {
  int& current = m_owner.BasePointKind();
  if (current == kind) return;
  current = kind;
  UpdateLayout();
  m_owner.UpdateNavigationButtons();
}

// With a virtual base there is just the note. A network point shows the name field when the kind
// is new and the note when it is known, without radio buttons in either case. Any other base shows
// the radio buttons and the name field of the chosen kind.
void CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage::UpdateLayout() {
  int& kind = m_owner.BasePointKind();
  const bool choice = !m_virtualBase && !m_networkPoint;
  SetDlgItemText(kDivider, LoadResourceString(m_virtualBase ? kVirtualBaseDivider : kBasePointDivider));
  ShowDlgItem(kNewPoint, choice);
  ShowDlgItem(kKnownPoint, choice);
  ShowDlgItem(kNote, m_virtualBase || (m_networkPoint && kind == kKnownKind));
  if (m_virtualBase) {
    // A virtual base is always stored as a new point.
    kind = kNewKind;
    SetDlgItemText(kNote, FormatResourceStringValue(kVirtualBaseNote, m_name));
  } else if (m_networkPoint) {
    SetDlgItemText(kNote, FormatResourceStringValue(kNetworkBaseNote, m_name));
  }
  // Comes after the virtual base has forced the kind to new, so that the fields follow the final
  // kind.
  ShowDlgItem(kNewPointName, !m_virtualBase && kind == kNewKind);
  ShowDlgItem(kKnownPointName, choice && kind == kKnownKind);
  // Puts m_name into both rows, even the hidden ones, because a later save reads the name back
  // from a row.
  LoadControls();
}

void CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage::FlashIcon() {
  auto& icon = Item<CSmallAnimatedIcon>(kIcon);
  // A virtual base leaves nothing to choose here, so the icon rests on the point and does not call
  // for attention.
  if (m_virtualBase) {
    icon.Stop(kPointFrame);
    icon.SetIcon(LoadIcon(kPointIcon));
  } else {
    Flash(icon);
  }
}

void CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  int& kind = m_owner.BasePointKind();
  // Exchanged before the names, because a save picks the row to read by the kind just stored.
  DDX_Radio(dx, kNewPoint, kind);
  // Loading fills both rows, so it passes through here and goes on to the known row. Saving reads
  // one row only: both write m_name, and reading the second would overwrite the name from the
  // first.
  if (!dx.IsSaving() || kind == kNewKind) {
    DDX_CompoundText(dx, kNewPointName, m_newPointRow, m_name);
    if (dx.IsSaving()) {
      // Trimmed before the check, so " BASE1 " is judged and kept as "BASE1". An invalid new name
      // fails the exchange without a message from here.
      m_name = m_name.trimmed();
      if (!IsValidPointName(m_name)) dx.Fail();
      return;
    }
  }
  DDX_CompoundText(dx, kKnownPointName, m_knownPointRow, m_name);
  if (!dx.IsSaving()) return;
  m_name = m_name.trimmed();
  const CPointRecord* point = m_owner.Job().Document().GetPointDatabase().FindPointByName(m_name);
  // A name that is not in the job and a point without a usable position are refused alike; a quiet
  // exchange fails too, but without the message.
  if (!point || !HasUsablePosition(*point)) {
    if (!dx.IsQuiet()) MessageBoxByIdType(kNoUsablePosition, MessageStyle::Error);
    dx.Fail();
  }
}

// --- One point found ---------------------------------------------------------------------------------------------

CGpsEasyStartSurveySelectBasePointFoundOneTabPage::CGpsEasyStartSurveySelectBasePointFoundOneTabPage(
    CGpsEasyStartSurveySelectBasePointPage& owner)
    : CEasyTabPage(kFoundOneLayout), m_owner(owner) {
  OnClick(kOtherPoint, [this] { OnOtherPoint(); });
}

void CGpsEasyStartSurveySelectBasePointFoundOneTabPage::OnOtherPoint() {
  m_owner.ShowOtherPoint();
}

void CGpsEasyStartSurveySelectBasePointFoundOneTabPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  // The name is shown and not edited, so a save leaves m_name alone.
  if (!dx.IsSaving()) SetDlgItemText(kFoundName, m_name);
}

// --- Several points found ----------------------------------------------------------------------------------------

CGpsEasyStartSurveySelectBasePointFoundManyTabPage::CGpsEasyStartSurveySelectBasePointFoundManyTabPage(
    CGpsEasyStartSurveySelectBasePointPage& owner)
    : CEasyTabPage(kFoundManyLayout), m_owner(owner) {
  OnClick(kOtherPoint, [this] { OnOtherPoint(); });
  OnSelect(kFoundPoints, [this] { OnFoundPointChanged(); });
}

void CGpsEasyStartSurveySelectBasePointFoundManyTabPage::OnOtherPoint() {
  m_owner.ShowOtherPoint();
}

// An index outside the list gives an empty m_name, by the rule of QStringList::value, and the
// saving exchange then fails until a point is picked. The combo is emptied first, so a second
// offer does not add to the earlier names.
void CGpsEasyStartSurveySelectBasePointFoundManyTabPage::Offer(const QStringList& points, int chosen) {
  m_points = points;
  m_name = points.value(chosen);
  auto& combo = Item<CCustomComboBox>(kFoundPoints);
  combo.ResetContent();
  for (const QString& name : m_points) combo.AddString(name);
  combo.SetCurSel(chosen);
}

void CGpsEasyStartSurveySelectBasePointFoundManyTabPage::FlashIcon() {
  auto& icon = Item<CSmallAnimatedIcon>(kIcon);
  // This page does not set up its frames when it opens, so they are made here before each flash.
  SetUpIcon(icon);
  Flash(icon);
}

void CGpsEasyStartSurveySelectBasePointFoundManyTabPage::OnFoundPointChanged() {
  const auto& combo = Item<CCustomComboBox>(kFoundPoints);
  // Without a selection the index is negative and the name becomes empty, which a save refuses.
  m_name = combo.GetCurSel() >= 0 ? combo.GetLBText(combo.GetCurSel()) : QString();
  m_owner.UpdateNavigationButtons();
}

void CGpsEasyStartSurveySelectBasePointFoundManyTabPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_ComboStringExact(dx, kFoundPoints, m_name);
  if (dx.IsSaving() && m_name.isEmpty()) dx.Fail();
}

}  // namespace corvane
