/*
 * Shows the raw angles and slope distance of the current shot beside the routine's guidance. The
 * texts pass through member strings: `FormatShotValues` fills them from the deriving page's record
 * and `ShowShotValues` writes them to the controls. Formatting has to come first, and the data
 * exchange uses the same strings. The robotic page adds prism tracking from its constructor.
 */
#include "corvane/stakeout/ui/wizard/staking_wizard_pages.h"

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"

namespace corvane {
namespace {

constexpr ControlId kHorizontalAngle{924};
constexpr ControlId kZenith{880};
constexpr ControlId kSlopeDistance{925};

constexpr auto kTrackingPeriod = std::chrono::milliseconds(100);

const QString kNoValue = QStringLiteral("---");

bool HasDistance(const CShotData& shot) {
  return IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0;
}

}  // namespace

CGunStakingWizardPage::CGunStakingWizardPage(DialogId layout) : StakingShotPage(layout) {}

CGunStakingWizardPage::~CGunStakingWizardPage() = default;

void CGunStakingWizardPage::DoDataExchange(CDataExchange& dx) {
  StakingShotPage::DoDataExchange(dx);
  DDX_Text(dx, kHorizontalAngle, m_horizontalAngle);
  DDX_Text(dx, kZenith, m_zenith);
  DDX_Text(dx, kSlopeDistance, m_slopeDistance);
}

void CGunStakingWizardPage::FormatShotValues() {
  const CShotData& shot = GetShotRecord();
  // Without a positive distance the angles show dashes too, even if the shot has them.
  if (!HasDistance(shot)) {
    m_horizontalAngle = m_zenith = m_slopeDistance = kNoValue;
    return;
  }
  m_horizontalAngle = FormatAngleDefault(shot.m_reducedHorizontalAngle);
  m_zenith = FormatAngleDefault(shot.m_reducedZenithAngle);
  m_slopeDistance = FormatOffsetDistance(shot.m_reducedSlopeDistance);
}

void CGunStakingWizardPage::ShowShotValues() {
  SetDlgItemText(kHorizontalAngle, m_horizontalAngle);
  SetDlgItemText(kSlopeDistance, m_slopeDistance);
  SetDlgItemText(kZenith, m_zenith);
}

// Resets the record and the texts only; the measured location and the guidance are left to
// `OnShotCleared`.
void CGunStakingWizardPage::ClearShot() {
  GetShotRecord().Invalidate();
  FormatShotValues();
  ShowShotValues();
  OnShotCleared();
}

void CGunStakingWizardPage::ShotTaken() {
  // These pages show the raw values of every shot taken in or discarded, whatever the guidance shows.
  FormatShotValues();
  ShowShotValues();
  OnShotTaken();
}

CRemoteStakingWizardPage::CRemoteStakingWizardPage(DialogId layout) : CGunStakingWizardPage(layout) {
  TrackPrism(kTrackingPeriod);
}

}  // namespace corvane
