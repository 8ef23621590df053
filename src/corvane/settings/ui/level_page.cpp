/*
 * Edits the levelling checks and tolerances, and can fill them from the FGCS standards for an
 * order and class. The page works on m_level and m_misclosureFactor, which DoDataExchange moves to
 * and from the controls, and only Apply writes them to the stored settings. CLoadFGCSDefaults is
 * the dialog that asks for the order and class; it stores that choice itself on OK, and
 * OnLoadFgcsDefaults then applies it to the page's values.
 */
#include "corvane/settings/ui/level_page.h"

#include <cmath>

#include "corvane/format/levelling_method.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/settings/fgcs_defaults.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/tolerance_fields.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20645};
constexpr ControlId kSequence{2776};
constexpr ControlId kCheckBalancePerSetup{2769};
constexpr ControlId kCheckBalancePerLoop{2770};
constexpr ControlId kCheckLongestSight{2771};
constexpr ControlId kCheckGroundClearance{2772};
constexpr ControlId kCheckMisclosure{2779};
constexpr ControlId kCheckWireReadings{2780};
constexpr ControlId kReadings{2781};
constexpr ControlId kStadiaConstant{2782};
constexpr ControlId kVerticalTolerance{2783};
constexpr ControlId kHorizontalTolerance{2787};
constexpr ControlId kBalancePerSetup{671};
constexpr ControlId kBalancePerLoop{674};
constexpr ControlId kLongestSight{2785};
constexpr ControlId kGroundClearance{2786};
constexpr ControlId kMisclosure{2788};
constexpr ControlId kWireReadings{2784};
constexpr ControlId kLoadDefaults{2725};

constexpr DialogId kDefaultsLayout{20634};
constexpr ControlId kHeading{2917};
constexpr ControlId kFirstOrder{2742};
// The position in this array is the number that m_order holds, so the last entry is kThirdOrder,
// 2.
constexpr ControlId kOrders[] = {kFirstOrder, ControlId{2743}, ControlId{2744}};
constexpr ControlId kFirstClass{2739};
constexpr ControlId kClasses[] = {kFirstClass, ControlId{2740}};
constexpr TextId kHeadingText{4335};
constexpr TextId kOrderDoesNotSuitMethod{4344};
// Names for orders 0 and 1 only. Third order suits every method in OrderSuitsMethod, so the
// question that uses these names is never asked for it.
constexpr TextId kOrderNames[] = {TextId{4342}, TextId{4343}};
constexpr int kThirdOrder = 2;

// The range is enforced only when the controls are read. A stored value outside it is still shown,
// and has to be corrected before the page can be saved.
void DDX_Bounded(CDataExchange& dx, ControlId id, int& value, int lowest, int highest) {
  DDX_TextInt(dx, id, value);
  if (dx.IsSaving()) DDV_MinMaxInt(dx, value, lowest, highest);
}

}  // namespace

CProgramSettingsLevel::CProgramSettingsLevel()
    : CProgramSettingsPage(kLayout),
      m_level(GetSettings().m_level),
      m_misclosureFactor(static_cast<int>(m_level.maxLoopMisclosure)) {
  OnClick(kLoadDefaults, [this] { OnLoadFgcsDefaults(); });
}

// One routine serves both directions: dx decides whether the controls are filled from the members
// or read into them.
void CProgramSettingsLevel::DoDataExchange(CDataExchange& dx) {
  DDX_Choice(dx, kSequence, m_level.levelSequence);
  DDX_Check(dx, kCheckBalancePerSetup, m_level.checkSightBalancePerSetup);
  DDX_Check(dx, kCheckBalancePerLoop, m_level.checkSightBalancePerLoop);
  DDX_Check(dx, kCheckLongestSight, m_level.checkMaxSightLength);
  DDX_Check(dx, kCheckGroundClearance, m_level.checkMinGroundClearance);
  DDX_Check(dx, kCheckMisclosure, m_level.checkMaxLoopMisclosure);
  DDX_Check(dx, kCheckWireReadings, m_level.checkWireReadings);
  DDX_Bounded(dx, kReadings, m_level.numOfSets, 1, 100);
  DDX_Bounded(dx, kStadiaConstant, m_level.stadiaConstant, 1, 1000);
  DDX_DistanceTolerance(dx, kVerticalTolerance, m_level.verticalDistanceTolerance);
  DDX_DistanceTolerance(dx, kHorizontalTolerance, m_level.horizontalDistanceTolerance);
  DDX_DistanceTolerance(dx, kBalancePerSetup, m_level.sightBalancePerSetup);
  DDX_DistanceTolerance(dx, kBalancePerLoop, m_level.sightBalancePerLoop);
  DDX_DistanceTolerance(dx, kLongestSight, m_level.maxSightLength);
  DDX_DistanceTolerance(dx, kGroundClearance, m_level.minGroundClearance);
  // The factor is edited as a whole number in a member of its own, which has to be kept in step
  // with m_level.maxLoopMisclosure by hand.
  DDX_Bounded(dx, kMisclosure, m_misclosureFactor, 1, 100);
  DDX_DistanceTolerance(dx, kWireReadings, m_level.wireReadingTolerance);
}

// Changes only the page's values: the loaded tolerances reach the stored settings through Apply,
// and until then the surveyor can still alter them.
void CProgramSettingsLevel::OnLoadFgcsDefaults() {
  CLoadFGCSDefaults standards;
  if (standards.DoModal() != DialogResult::Ok) return;
  // What the surveyor keyed and the standards do not set is kept.
  if (!UpdateDataWithMode(true)) return;
  // Carries the keyed factor into m_level before the standards are applied. If they leave it
  // alone, a keyed 8 comes back as 8 below; without this step the older value in m_level would
  // replace it.
  m_level.maxLoopMisclosure = m_misclosureFactor;
  ApplyFgcsDefaults(m_level, standards.GetOrder(), standards.GetClass());
  // Rounds to the nearest whole number for the field, so a factor of 7.6 would show as 8.
  m_misclosureFactor = static_cast<int>(std::lround(m_level.maxLoopMisclosure));
  LoadControls();
}

// Copies field by field, so that settings this page does not edit keep their stored values. The
// FGCS order and class are among them: the defaults dialog may have stored new ones after m_level
// was filled, and assigning m_level as a whole could put the old ones back.
void CProgramSettingsLevel::Apply() {
  LevelSettings& stored = GetSettings().m_level;
  stored.levelSequence = m_level.levelSequence;
  stored.checkSightBalancePerSetup = m_level.checkSightBalancePerSetup;
  stored.checkSightBalancePerLoop = m_level.checkSightBalancePerLoop;
  stored.checkMaxSightLength = m_level.checkMaxSightLength;
  stored.checkMinGroundClearance = m_level.checkMinGroundClearance;
  stored.checkMaxLoopMisclosure = m_level.checkMaxLoopMisclosure;
  stored.checkWireReadings = m_level.checkWireReadings;
  stored.numOfSets = m_level.numOfSets;
  stored.stadiaConstant = m_level.stadiaConstant;
  stored.verticalDistanceTolerance = m_level.verticalDistanceTolerance;
  stored.horizontalDistanceTolerance = m_level.horizontalDistanceTolerance;
  stored.sightBalancePerSetup = m_level.sightBalancePerSetup;
  stored.sightBalancePerLoop = m_level.sightBalancePerLoop;
  stored.maxSightLength = m_level.maxSightLength;
  stored.minGroundClearance = m_level.minGroundClearance;
  stored.maxLoopMisclosure = m_misclosureFactor;
  stored.wireReadingTolerance = m_level.wireReadingTolerance;
}

CLoadFGCSDefaults::CLoadFGCSDefaults()
    : CDialogCE(kDefaultsLayout), m_order(GetSettings().m_level.fgcsOrder), m_class(GetSettings().m_level.fgcsClass) {
  ShowOkCancelButtons();
  for (const ControlId order : kOrders) OnClick(order, [this] { OnOrderChosen(); });
}

// Each call names the first button of its group, and the member receives the zero-based position
// of the chosen one.
void CLoadFGCSDefaults::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, kFirstOrder, m_order);
  DDX_Radio(dx, kFirstClass, m_class);
}

void CLoadFGCSDefaults::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kHeading,
                 FormatResourceStringValue(kHeadingText, GetLevellingMethodName(GetSettings().m_level.method)));
  // The stored order may already be third, so the class buttons need their state set before any
  // order is clicked.
  for (const ControlId levelClass : kClasses) EnableDlgItem(levelClass, m_order != kThirdOrder);
  LoadControls();
}

void CLoadFGCSDefaults::OnOrderChosen() {
  // Brings the clicked order into m_order, on which the enabling below depends.
  if (!UpdateData(true)) return;
  // Third order has a single class.
  for (const ControlId levelClass : kClasses) EnableDlgItem(levelClass, m_order != kThirdOrder);
  LoadControls();
}

// Single wire suits third order only, so orders 0 and 1 fail. Three wire also takes order 1 and
// fails only for 0. Every other method suits all orders.
bool CLoadFGCSDefaults::OrderSuitsMethod() const {
  const LevelMethod method = GetLevellingMethod(GetSettings());
  if (method == LevelMethod::SingleWire) return m_order >= kThirdOrder;
  if (method == LevelMethod::ThreeWire) return m_order != 0;
  return true;
}

void CLoadFGCSDefaults::OnOK() {
  if (!UpdateData(true)) return;
  LevelSettings& level = GetSettings().m_level;
  level.fgcsOrder = m_order;
  level.fgcsClass = m_class;
  if (!OrderSuitsMethod()) {
    PlayFeedbackSound(FeedbackSound::Warning);
    const QString question =
        FormatResourceStringValue(kOrderDoesNotSuitMethod, LoadResourceString(kOrderNames[m_order]));
    // A mismatch is a warning that the surveyor may override. The second button is the default, so
    // accepting takes a deliberate choice; any answer but Yes leaves the dialog open for another
    // order.
    if (MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault) !=
        DialogResult::Yes)
      return;
  }
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
