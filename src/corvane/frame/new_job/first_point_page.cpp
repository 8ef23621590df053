/*
 * Takes the first point of a new job, or explains what the job starts with when none is entered.
 * The order of the coordinate edits is settled once, at dialog setup. Captions, values and
 * visibility are refreshed in IsPageAvailable, since earlier pages may have changed the grid, the
 * unit or the control file.
 */
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/frame/new_job/new_job_wizard.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1907};
constexpr ControlId kDescription{336};
constexpr ControlId kNorthing{380};
constexpr ControlId kElevation{385};
constexpr ControlId kEasting{512};
constexpr ControlId kName{559};
constexpr ControlId kEnterPoint{2867};
constexpr ControlId kPointFields{2868};
constexpr ControlId kFirstLabel{2870};
constexpr ControlId kSecondLabel{2871};
constexpr ControlId kElevationLabel{2872};
constexpr ControlId kWithoutPoint{2874};

constexpr TextId kPointsAreLinked{3443};
constexpr TextId kEnterANumber{3574};
constexpr TextId kPointsAreImported{4245};
constexpr TextId kJobStartsEmpty{5523};

QString ExplainMissingPoint(const NewJobAnswers& answers) {
  if (!answers.HasControlFile()) return LoadResourceString(kJobStartsEmpty);
  const bool isLinked = answers.controlFileUse == ControlFileUse::Link;
  return FormatResourceStringValue(isLinked ? kPointsAreLinked : kPointsAreImported, answers.controlFile);
}

/// The coordinates are named as the zone chosen in the wizard counts them, or else as the grid direction chosen.
bool CountsSouthAndWest(const NewJobAnswers& answers) {
  // A stored false counts as well: a zone that counts north and east overrides southWestGrid set
  // to true. Without a selected projection, a zone value left from before is ignored.
  if (answers.UseSelectedProjection() && answers.zoneSouthWestGrid) return *answers.zoneSouthWestGrid;
  return answers.southWestGrid;
}

}  // namespace

CNewProjectWizardFirstPoint::CNewProjectWizardFirstPoint(NewJobAnswers& answers) : NewJobPage(kLayout, answers) {
  OnClick(kEnterPoint, &CNewProjectWizardFirstPoint::ShowPointFields);
}

void CNewProjectWizardFirstPoint::OnInitDialog() {
  NewJobPage::OnInitDialog();
  // eastingFirst follows from the display order alone, so the grid direction passed here does not
  // matter.
  if (!GetCoordinateLabels(m_answers.southWestGrid).eastingFirst) return;

  // The two edits are alike, so exchanging their ids exchanges their places.
  Window& upper = Item(kNorthing);
  // The upper edit had to be looked up before this line, after which both edits carry kNorthing
  // until the next one.
  Item(kEasting).SetDlgCtrlID(kNorthing);
  upper.SetDlgCtrlID(kEasting);
}

bool CNewProjectWizardFirstPoint::IsPageAvailable(bool) {
  const CoordinateLabels labels = GetCoordinateLabels(CountsSouthAndWest(m_answers));
  SetDlgItemText(kFirstLabel, labels.first);
  SetDlgItemText(kSecondLabel, labels.second);
  SetDlgItemText(kElevationLabel, labels.elevation);
  LoadControls();
  // Reads the check box, so it must follow the loading of the controls.
  ShowPointFields();
  return true;
}

void CNewProjectWizardFirstPoint::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kEnterPoint, m_answers.enterFirstPoint);
  // With the box cleared the hidden fields are not read, so the answers keep the earlier point.
  if (dx.IsSaving() && !m_answers.enterFirstPoint) return;
  DDX_PointName(dx, kName, m_answers.firstPointName);
  DDX_Text(dx, kDescription, m_answers.firstPointDescription);
  ExchangePosition(dx);
}

void CNewProjectWizardFirstPoint::ExchangePosition(CDataExchange& dx) {
  // The open job may use another unit; the scope must outlive both coordinate exchanges below.
  const DistanceUnitScope unit(m_answers.units.distance);
  CLocation point = m_answers.FirstPoint();
  DDX_NorthingEasting(dx, kNorthing, kEasting, point.y, point.x);
  DDX_Elevation(dx, kElevation, point.z);
  if (dx.IsSaving() && !IsSet(point.y) && !IsSet(point.z)) {
    MessageBoxById(kEnterANumber);
    dx.Fail();
  }
  m_answers.FirstPoint() = point;
}

void CNewProjectWizardFirstPoint::ShowPointFields() {
  // Asks the control and not the answers, which a click has not yet updated.
  const bool entersPoint = IsDlgButtonChecked(kEnterPoint);
  ShowDlgItem(kPointFields, entersPoint);
  ShowDlgItem(kWithoutPoint, !entersPoint);
  SetDlgItemText(kWithoutPoint, ExplainMissingPoint(m_answers));
}

}  // namespace corvane
