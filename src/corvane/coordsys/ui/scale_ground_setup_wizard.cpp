#include "corvane/coordsys/ui/scale_ground_setup_wizard.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/ground_labels.h"
#include "corvane/coordsys/ui/ground_setup_wizard.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using Kind = components::CoordinateKind;

constexpr DialogId kFirstLayout{20849};
constexpr DialogId kFinishLayout{20851};

constexpr ControlId kPoint{1064};
constexpr ControlId kLines{3377};
constexpr ControlId kWantedNorth{803};
constexpr ControlId kWantedEast{804};
constexpr ControlId kFirstOffsetLabel{3404};
constexpr ControlId kSecondOffsetLabel{3405};

constexpr TextId kTitle{1495};
constexpr TextId kAskCancel{2399};
constexpr TextId kGroundScaleLine{5357};
constexpr TextId kOriginHeading{5201};
constexpr TextId kPointLine{5228};
constexpr TextId kGridFactorLine{5522};
constexpr TextId kHeightLine{5559};
constexpr TextId kElevationFactorLine{5252};
constexpr TextId kCombinedFactorLine{5495};

constexpr int kFactorDecimals = 6;

bool ShowTransformerError(const CProjectionTransformer& transformer) {
  MessageBoxTextType(transformer.GetErrorText(), MessageStyle::Error);
  return false;
}

double HeightOf(const GroundDefinition& ground) {
  return IsSet(ground.height) ? ground.height : 0;
}

}  // namespace

// The point.

CProjectionScaleGroundFirstPage::CProjectionScaleGroundFirstPage(CProjectionScaleGroundSetupWizard& wizard)
    : CWizardCEPage(kFirstLayout), m_wizard(wizard) {}

void CProjectionScaleGroundFirstPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

PageChoice CProjectionScaleGroundFirstPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  return TakeOriginAtPoint(m_wizard.Job().Document(), *this, kPoint, m_pointName, m_wizard.m_transformers,
                           m_wizard.m_ground)
             ? kAdjacentPage
             : kStayOnPage;
}

// The factors and the wanted ground coordinates.

CProjectionScaleGroundFinish::CProjectionScaleGroundFinish(CProjectionScaleGroundSetupWizard& wizard)
    : CWizardCEPage(kFinishLayout),
      m_wantedNorth(DefaultWantedGroundCoordinate()),
      m_wantedEast(DefaultWantedGroundCoordinate()),
      m_wizard(wizard) {}

void CProjectionScaleGroundFinish::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  const auto [first, second] = OffsetNamesInDisplayOrder();
  SetDlgItemText(kFirstOffsetLabel, first);
  SetDlgItemText(kSecondOffsetLabel, second);
}

void CProjectionScaleGroundFinish::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_ResultList(dx, kLines, m_lines);
  if (EastingShownFirst()) {
    DDX_Easting(dx, kWantedNorth, m_wantedEast);
    DDX_Northing(dx, kWantedEast, m_wantedNorth);
  } else {
    DDX_Northing(dx, kWantedNorth, m_wantedNorth);
    DDX_Easting(dx, kWantedEast, m_wantedEast);
  }
}

std::optional<CProjectionScaleGroundFinish::Factors> CProjectionScaleGroundFinish::ComputeAtOrigin() {
  CProjectionTransformer& grid = m_wizard.m_transformers.Grid();
  GroundDefinition& ground = m_wizard.m_ground;
  const auto position =
      grid.Convert(Kind::LocalGeodetic, {ground.latitude, ground.longitude, HeightOf(ground)}, Kind::Grid);
  const auto scale =
      position ? ComputeGroundScale(grid, ground.latitude, ground.longitude, ground.height) : std::nullopt;
  const auto gridFactor = scale ? grid.GetGridScaleFactor(ground.latitude, ground.longitude) : std::nullopt;
  const auto elevation =
      gridFactor ? grid.GetElevationFactor(ground.latitude, ground.longitude, HeightOf(ground)) : std::nullopt;
  if (!elevation) {
    ShowTransformerError(grid);
    return std::nullopt;
  }
  m_gridNorth = position->first;
  m_gridEast = position->second;
  ground.scale = *scale;
  return Factors{*gridFactor, *elevation};
}

bool CProjectionScaleGroundFinish::IsPageAvailable(bool) {
  m_lines.DeleteAllLines();
  const auto factors = ComputeAtOrigin();
  if (!factors) return false;
  ShowFactors(*factors);
  LoadControls();
  return true;
}

void CProjectionScaleGroundFinish::ShowFactors(const Factors& factors) {
  const GroundDefinition& ground = m_wizard.m_ground;
  m_lines.AddLine(kGroundScaleLine, FormatNumber(ground.scale, kFactorDecimals));
  m_lines.AddLine(kOriginHeading);
  m_lines.AddNamedObjectLine(
      kPointLine, m_wizard.Job().Document().GetPointDatabase().FindPointByName(m_wizard.m_firstPage.m_pointName));
  const auto [first, second] = OffsetNamesInDisplayOrder(false);
  const bool eastFirst = EastingShownFirst();
  m_lines.AddDistanceLine(first, eastFirst ? m_gridEast : m_gridNorth);
  m_lines.AddDistanceLine(second, eastFirst ? m_gridNorth : m_gridEast);
  m_lines.AddLine(kGridFactorLine, FormatNumber(factors.grid, kFactorDecimals));
  m_lines.AddConvertedDistanceLine(kHeightLine, ground.height);
  m_lines.AddLine(kElevationFactorLine, FormatNumber(factors.elevation, kFactorDecimals));
  m_lines.AddLine(kCombinedFactorLine, FormatNumber(1 / ground.scale, kFactorDecimals));
  m_lines.AutoSizeColumns();
}

bool CProjectionScaleGroundFinish::OnWizardFinish() {
  if (!UpdateData()) return false;
  GroundDefinition& ground = m_wizard.m_ground;
  ground.falseNorth = m_gridNorth - m_wantedNorth;
  ground.falseEast = m_gridEast - m_wantedEast;
  return m_wizard.Job().CoordinateSystem().ApplyGroundSettings(ground);
}

// The wizard.

CProjectionScaleGroundSetupWizard::CProjectionScaleGroundSetupWizard(const JobHandle& job) : m_job(job) {
  // Finish is what stores, so the tool bar only cancels.
  ShowCancelButton();
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_firstPage);
  AddPage(m_finishPage);
}

CHvnProjection& CProjectionScaleGroundSetupWizard::Engine() const {
  return m_job.Setup().GetProjectionEngine();
}

DialogResult CProjectionScaleGroundSetupWizard::DoModal() {
  CHvnProjection& engine = Engine();
  m_ground = LoadGroundDefinition(engine);
  m_firstPage.m_pointName.clear();
  if (!m_transformers.SetUp(engine)) return DialogResult::Cancel;
  if (m_ground.originSet) {
    if (const auto grid = m_transformers.OriginOnGrid(m_ground)) {
      m_finishPage.m_wantedNorth = grid->first - m_ground.falseNorth;
      m_finishPage.m_wantedEast = grid->second - m_ground.falseEast;
    }
  }
  switch (OfferRemembered()) {
    case Remembered::Stored:
      return DialogResult::Ok;
    case Remembered::Refused:
      return DialogResult::Cancel;
    case Remembered::NotOffered:
    case Remembered::Declined:
      break;
  }
  return CWizardCE::DoModal();
}

CProjectionScaleGroundSetupWizard::Remembered CProjectionScaleGroundSetupWizard::OfferRemembered() {
  CHvnProjection& engine = Engine();
  if (engine.UsesGroundCoordinates()) return Remembered::NotOffered;
  if (!AskToUseRememberedGround(m_job)) return Remembered::Declined;
  return m_job.CoordinateSystem().ApplyGroundSettings(m_ground) ? Remembered::Stored : Remembered::Refused;
}

bool CProjectionScaleGroundSetupWizard::QueryCancel() {
  return MessageBoxByIdType(kAskCancel, MessageStyle::OkCancel) == DialogResult::Ok;
}

}  // namespace corvane
