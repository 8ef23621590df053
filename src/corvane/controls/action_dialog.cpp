/*
 * Shows a modeless window that describes what the instrument is doing. RunAction puts the icon and
 * texts into members before it creates the window, because OnInitDialog and the data exchange take
 * them from there; the window's title is set afterwards. The measuring texts depend on the current
 * target of the job's setup, and without one no window opens. Searching does without a target and
 * then uses a general text.
 */
#include "corvane/controls/action_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21001};
constexpr ControlId kIcon{3619};
constexpr ControlId kFirstLine{3620};
constexpr ControlId kSecondLine{3621};
constexpr ControlId kThirdLine{3622};

constexpr IconId kMeasuringIcon{20924};
constexpr IconId kSearchingIcon{20925};
constexpr IconId kTurningIcon{20933};
constexpr IconId kTurningAgainIcon{20934};
constexpr IconId kReflectorlessIcon{20955};

constexpr TextId kTurning{2210};
constexpr TextId kSearching{2244};
constexpr TextId kPrismMode{2525};
constexpr TextId kMeasuring{2743};
constexpr TextId kSearchingHint{3141};
constexpr TextId kSearchingForTargetId{4656};
constexpr TextId kMeasuringTitle{5159};
constexpr TextId kTargetHeight{5171};
constexpr TextId kPrismConstant{5294};
constexpr TextId kVerticalOffset{5556};
constexpr TextId kBacksightHeight{6832};
constexpr TextId kNoHeightIn2D{7054};

// The magnitude of an offset is compared with this limit, so 0.0004 is left out of the text while
// -0.002 is shown.
constexpr double kSmallestOffsetShown = 0.001;

// Gives null without a document as well as without a current target, so callers have to test the
// result.
CSmartTarget* CurrentTarget() {
  const CCorvaneDoc* document = GetJobDocument();
  return document ? document->GetCurrentSetup().GetCurrentTarget() : nullptr;
}

bool IsTwoDimensional() {
  const CCorvaneDoc* document = GetJobDocument();
  // A setup chosen horizontal only, or on a station without an elevation, gives no heights, so the target's would
  // mislead.
  return document && document->GetCurrentSetup().IsHorizontalOnlySetup();
}

/// A total station in the levelling mode measures trigonometric heights, which the level run reduces without the
/// target height of the setup; a level or a rangefinder there still has its target named.
bool IsTrigonometricLevelling() {
  const CInstHeader* header = iGetInstrumentHeader();
  // Without an instrument header this is false, and the height is then withheld only if the setup
  // is horizontal.
  return header && header->GetType() == InstType::TotalStation &&
         GetSettings().m_general.operatingMode == OperatingMode::Levelling;
}

}  // namespace

CActionDialog::CActionDialog() : CDialogCEShared(kLayout), m_icon(kMeasuringIcon), m_title("Action") {}

bool CActionDialog::RunAction(InstrumentAction action, bool cancellable) {
  // Stored before the window is created, because OnInitDialog reads it to show or hide Cancel.
  m_cancellable = cancellable;
  switch (action) {
    case InstrumentAction::Measuring:
    case InstrumentAction::MeasuringWithBacksightHeight:
      if (!FillMeasuringTexts(action)) return false;
      break;
    case InstrumentAction::Turning:
    case InstrumentAction::TurningAgain:
      m_icon = action == InstrumentAction::Turning ? kTurningIcon : kTurningAgainIcon;
      m_title = m_firstLine = LoadResourceString(kTurning);
      break;
    case InstrumentAction::Searching:
      FillSearchingTexts();
      break;
  }
  if (!CreateModeless(kLayout)) return false;
  SetWindowText(m_title);
  return true;
}

bool CActionDialog::FillMeasuringTexts(InstrumentAction action) {
  const CSmartTarget* target = CurrentTarget();
  if (!target) return false;
  // Every target type other than a prism takes the reflectorless icon and the instrument's own
  // name for that mode, which becomes empty text when the instrument gives none.
  const bool reflectorless = target->m_nType != TargetTypes::Prism;
  m_icon = reflectorless ? kReflectorlessIcon : kMeasuringIcon;
  m_title = LoadResourceString(kMeasuringTitle);
  m_firstLine = LoadResourceString(kMeasuring) + "...";
  const InstrumentHandle instrument = iGetInstrument();
  const QString mode =
      reflectorless ? iGetReflectorlessName(instrument).value_or(QString()) : LoadResourceString(kPrismMode);

  // Both branches assign the third line, so they must run before the additions below. A withheld
  // height does not suppress the vertical offset or the prism constant, which are still appended.
  if (IsTrigonometricLevelling() || IsTwoDimensional()) {
    m_thirdLine = LoadResourceString(kNoHeightIn2D);
  } else {
    const TextId label = action == InstrumentAction::MeasuringWithBacksightHeight ? kBacksightHeight : kTargetHeight;
    m_thirdLine = LoadResourceString(label) + ": " + FormatDistance3Decimals(target->m_dHeight);
  }
  if (target->m_bUseVerticalOffset && std::abs(target->m_dVerticalOffset) >= kSmallestOffsetShown) {
    m_thirdLine +=
        "   [" + LoadResourceString(kVerticalOffset) + ": " + FormatDistance3Decimals(target->m_dVerticalOffset) + "]";
  }
  m_thirdLine += "\n\n" + LoadResourceString(kPrismConstant) + ": " + FormatNumber(target->m_dPrismConstant, 1);
  // The mode appears only for a second key target; any other target is identified by its name
  // instead.
  m_secondLine = target->IsSecondKeyTarget() ? "MSR2  " + mode : target->m_strName;
  return true;
}

void CActionDialog::FillSearchingTexts() {
  m_icon = kSearchingIcon;
  const CSmartTarget* target = CurrentTarget();
  // An identifier counts only when the target uses one and it is not negative, so 0 is named like
  // any other.
  const bool hasId = target && target->m_bUseTargetId && target->GetTargetId() >= 0;
  m_title =
      hasId ? FormatResourceStringValue(kSearchingForTargetId, target->GetTargetId()) : LoadResourceString(kSearching);
  m_firstLine = m_title;
  m_thirdLine = LoadResourceString(kSearchingHint);
}

void CActionDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kFirstLine, m_firstLine);
  DDX_Text(dx, kSecondLine, m_secondLine);
  DDX_Text(dx, kThirdLine, m_thirdLine);
}

void CActionDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  Item<StaticIcon>(kIcon).SetIcon(m_icon);
  ShowDlgItem(kIdCancel, m_cancellable);
}

void CActionDialog::OnCancel() {
  // The flag is tested here as well as for the button, so a cancel that arrives by another way
  // leaves the window open.
  if (m_cancellable) Close();
}

}  // namespace corvane
