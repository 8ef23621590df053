/*
 * Averages a set of points in two pages and stores the mean as a new or existing point. The pages
 * keep no results of their own: the first fills the wizard's members and calls Compute, which sets
 * m_average, and the second displays m_average and calls Store on Finish. An empty m_average
 * therefore both hides the results page and makes Store refuse.
 */
#include "corvane/cogo/ui/average_points_wizard.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kPointsLayout{22530};
constexpr DialogId kResultsLayout{22531};
constexpr ControlId kPoints{1401};
constexpr ControlId kEqualWeights{1270};
constexpr ControlId kStore{446};
constexpr ControlId kMean{465};
constexpr ControlId kResiduals{695};

constexpr TextId kTitle{22530};
constexpr TextId kTooFewPoints{22531};
constexpr TextId kNoPrecision{22532};
constexpr TextId kMeanText{22533};
constexpr TextId kReplacePosition{22534};
constexpr TextId kAverageNote{22535};

// The values are the list's column numbers, which CellText casts back to this type.
enum class Column { Point = 0, North = 1, East = 2, Elevation = 3, Horizontal = 4 };

QString NamesOf(const PointAverage& average) {
  QStringList names;
  for (const AveragedPosition& position : average.positions) names << position.point->GetName();
  return names.join(QStringLiteral(", "));
}

}  // namespace

CAveragePointsPage::CAveragePointsPage(CAveragePointsWizard& wizard) : CWizardCEPage(kPointsLayout), m_wizard(wizard) {
  m_pointsRow.m_bCheckCriticalPoints = false;  // the points are only read
  m_storeRow.m_takenName = TakenName::Accept;  // the mean may go to a point of the set, asked at the end
}

void CAveragePointsPage::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundSelection(dx, kPoints, m_pointsRow, m_wizard.m_points);
  // Compute casts this button index straight to AverageWeighting, so the order of the buttons has
  // to follow that enum.
  DDX_Radio(dx, kEqualWeights, m_wizard.m_weighting);
  DDX_CompoundText(dx, kStore, m_storeRow, m_wizard.m_name);
}

PageChoice CAveragePointsPage::OnWizardNext() {
  // UpdateData comes first because Compute reads the selection and weighting that it saves into
  // the wizard.
  if (!UpdateData() || !m_wizard.Compute()) return kStayOnPage;
  return kAdjacentPage;
}

CAverageResultsPage::CAverageResultsPage(CAveragePointsWizard& wizard)
    : CWizardCEPage(kResultsLayout), m_wizard(wizard) {}

void CAverageResultsPage::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // The list asks for its texts through this callback, so it shows whatever m_average holds when a
  // cell is drawn.
  Item<CEasyListCtrl>(kResiduals).SetTextSource([this](int row, int column) { return CellText(row, column); });
}

// Fills the page as well as answering whether it can be shown, so a mean computed again after a
// change on the first page replaces the earlier text and rows.
bool CAverageResultsPage::IsPageAvailable(bool /*forward*/) {
  if (!m_wizard.m_average) return false;
  const CLocation& mean = m_wizard.m_average->mean;
  // North is y and east is x, so y is passed first.
  SetDlgItemText(kMean, FormatResourceStringValue(kMeanText, m_wizard.m_name, FormatCoordinate(mean.y),
                                                  FormatCoordinate(mean.x), FormatElevation(mean.z)));
  auto& list = Item<CEasyListCtrl>(kResiduals);
  list.SetItemCount(static_cast<int>(m_wizard.m_average->positions.size()));
  list.RedrawItems();
  list.AutoSizeColumns();
  return true;
}

QString CAverageResultsPage::CellText(int row, int column) const {
  // The list may ask for a row when there is no average, or one beyond its positions; such a cell
  // stays blank.
  if (!m_wizard.m_average || row < 0 || row >= static_cast<int>(m_wizard.m_average->positions.size())) return {};
  const AveragedPosition& position = m_wizard.m_average->positions[row];
  switch (Column{column}) {
    case Column::Point:
      return position.point->GetName();
    case Column::North:
      return FormatOffsetDistance(position.north);
    case Column::East:
      return FormatOffsetDistance(position.east);
    case Column::Elevation:
      return FormatVerticalDistance(position.up);
    case Column::Horizontal:
      return FormatOffsetDistance(position.horizontal);
  }
  return {};
}

bool CAverageResultsPage::OnWizardFinish() {
  return m_wizard.Store();
}

// m_name is declared before m_job and so is initialised first, which is why it is worked out from
// the parameter and not from the member. The pages receive a wizard still under construction, and
// their constructors only bind the reference.
CAveragePointsWizard::CAveragePointsWizard(const JobHandle& job)
    : m_name(job.Document().GetNextPointName(job.Document().NextNames().currentPoint)),
      m_job(job),
      m_pointsPage(*this),
      m_resultsPage(*this) {
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_pointsPage);
  AddPage(m_resultsPage);
}

// A failed attempt also overwrites m_average, so no earlier mean survives it. When weighting by
// precision fails, the same points are tried with equal weights: if that works, precision is what
// is lacking, otherwise there are too few points.
bool CAveragePointsWizard::Compute() {
  std::vector<const CPointRecord*> points;
  for (CRecord* record : m_points.GetRecords(RecordKind::Point)) {
    if (const CPointRecord* point = AsPoint(record)) points.push_back(point);
  }
  const auto weighting = static_cast<AverageWeighting>(m_weighting);
  m_average = AveragePoints(points, weighting);
  if (m_average) return true;
  // Without a precision for every point, the only weights there are are equal ones.
  const bool lacksPrecision =
      weighting == AverageWeighting::ByPrecision && AveragePoints(points, AverageWeighting::Equal).has_value();
  MessageBoxById(lacksPrecision ? kNoPrecision : kTooFewPoints);
  return false;
}

bool CAveragePointsWizard::Store() {
  if (!m_average) return false;
  CCorvaneDoc& document = m_job.Document();
  // Put together before anything is stored, as the names are read through the point pointers in
  // m_average.
  const QString note = FormatResourceStringValue(kAverageNote, NamesOf(*m_average));
  CPointRecord* stored = nullptr;
  // The name decides the path. An existing point is given the mean only after a yes, and keeps its
  // own description.
  if (CPointRecord* existing = document.GetPointDatabase().FindPointByName(m_name)) {
    const QString question = FormatResourceStringValue(kReplacePosition, m_name);
    if (MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) return false;
    CNewKeyinPoint keyin(document, m_name, existing->GetDescription(), m_average->mean);
    stored = JobPointStore(document).ResolveExistingPoint(*existing, keyin, false, true);
  } else {
    // A new point takes the description of the first averaged point, and the surveyor can still
    // back out at the prompt for its data.
    CNewCogoPoint point(document, m_name, m_average->positions.front().point->GetDescription(), m_average->mean);
    point.m_layerId = GetRememberedLayerId(GetJobDocument(), LayerUse::Cogo);
    if (!JobPointStore(document).PromptForPointData(point)) return false;
    stored = JobPointStore(document).StorePoint(point);
  }
  if (!stored) return false;
  // The point is stored; the note only says what it averages.
  std::ignore = document.AddNote(NoteType::Program, note, stored->GetMetaDataId());
  return true;
}

}  // namespace corvane
