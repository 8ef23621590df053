/*
 * Gives chosen job points control coordinates, from data sheet files or typed values, and stores
 * them in the job on Finish. The pages share the wizard's state: the selection, the source, the
 * follow-up action and the import with its points and loaded marks. The selection page brings the
 * import points in line with the chosen job points. The pick or key-in page then serves the first
 * unassigned point again and again, until none is left and NextAfterAssignment leads to a result
 * page. Going back works by clearing a point, which makes it unassigned and so the next one
 * served.
 */
#include "corvane/gnss/ui/controlimport/control_import_wizard.h"

#include <array>
#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "corvane/controls/rows/location_row.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr TextId kNeedsProjection{5497};
constexpr TextId kNeedsMapProjection{5473};
constexpr DialogId kSelectPage{20756};
constexpr DialogId kPickPage{20757};
constexpr DialogId kKeyinPage{20764};
constexpr DialogId kSingleResultPage{20759};
constexpr DialogId kResultPage{20760};
constexpr unsigned kHelpId = 33376;

constexpr ControlId kPoints{3087};
constexpr ControlId kSource{2594};
constexpr ControlId kInstruction{3090};
constexpr ControlId kProgress{3093};
constexpr ControlId kPointInWork{3094};
constexpr ControlId kFolder{3109};
constexpr ControlId kBrowse{3113};
constexpr ControlId kMarks{3095};
constexpr ControlId kPickHint{3110};
constexpr ControlId kMethod{1578};
constexpr ControlId kValue1{1694};
constexpr ControlId kValue2{1695};
constexpr ControlId kValue3{1698};
constexpr ControlId kLabel1{1691};
constexpr ControlId kLabel2{1692};
constexpr ControlId kLabel3{1693};
constexpr ControlId kResults{3117};
constexpr ControlId kAction{2595};
constexpr ControlId kRedo{15024};
// 15023 names the wizard frame's page area, so Details takes a free id.
constexpr ControlId kShowDetails{15025};
constexpr ControlId kMarkDetails{3112};

constexpr TextId kTitle{2917};
constexpr TextId kDropAssigned{3428};
constexpr TextId kAskCancel{3740};
constexpr TextId kNothingChosen{2402};
constexpr TextId kNoGeodeticPosition{3873};
constexpr TextId kReassign{3879};
constexpr TextId kReassignYes{3883};
constexpr TextId kReassignNo{3886};
constexpr TextId kNoMarkChosen{3905};
constexpr TextId kMarkWithoutPosition{3910};
constexpr TextId kMarkFarAway{3911};
constexpr TextId kNoMarks{3987};
constexpr TextId kNoMarkNearby{4360};
constexpr TextId kProgressText{4372};
constexpr TextId kOpusInstruction{3913};
constexpr TextId kOpusHint{3925};
constexpr TextId kNgsInstruction{3934};
constexpr TextId kNgsHint{3957};
constexpr TextId kLatitude{2199};
constexpr TextId kLongitude{2476};
constexpr TextId kHeight{1533};
constexpr TextId kElevation{5794};
constexpr TextId kAxisZ{5799};
constexpr TextId kName{3561};
constexpr TextId kMarkName{4339};
constexpr TextId kMarkFile{4346};

constexpr char kWizardSection[] = "ImportGPSControl";
constexpr char kFolderSection[] = "GpsImport";
// The key-in fields and the result list share this precision, so latitudes and longitudes show the
// same number of decimals in both.
constexpr int kGeodeticDecimals = 5;
/// A mark farther than this from its job point is not offered first, and choosing it asks.
constexpr double kNearbyMetres = 100;

// The values are the row indexes of the method combo and are also what the profile remembers, so
// the order of the rows and these numbers must change together.
enum KeyinMethod { kGrid = 0, kLocalGeodetic = 1, kGlobalGeodetic = 2 };

/// Whether the surveyor reads the easting before the northing.
bool ListsEastingFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

/// The names of the grid values in the order in which the surveyor reads them, the elevation last.
std::array<QString, 3> GridLabelsInDisplayOrder() {
  QString z = LoadResourceString(kAxisZ);
  // The axis text may end in a colon, which suits a field label but not a column heading; "Z:"
  // becomes "Z".
  if (z.endsWith(u':')) z.chop(1);
  const QString elevation = LoadResourceString(kElevation);
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return {GetEastAxisName(), GetNorthAxisName(), elevation};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return {GetSecondCoordinateName(), GetFirstCoordinateName(), z};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return {GetFirstCoordinateName(), GetSecondCoordinateName(), z};
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  // Reached for NorthEast through the break, and for a value outside the enumeration, so the
  // function returns three labels whatever the setting holds.
  return {GetNorthAxisName(), GetEastAxisName(), elevation};
}

const CPointRecord* FindJobPoint(const CCorvaneDoc& job, const QString& name) {
  return job.GetPointDatabase().FindPointByName(name);
}

/// East, north and up from a job point's geodetic position to a mark's; no height difference where either lacks one.
CLocation LocalOffset(const CLocation& from, const DataSheetPosition& to) {
  CLocation offset = CLocation::LocalOffsetBetween({to.latitude, to.longitude, to.height}, from);
  // The unset marker must not enter the distance in OnWizardNext. With 0 in its place the distance
  // is purely horizontal: offsets of 30 and 40 without a height give 50.
  if (offset.z == platform::kUnset) offset.z = 0;
  return offset;
}

QString MarkText(const CGpsDataSheetPoint& mark) {
  return mark.GetDesignation().isEmpty() ? mark.GetName() : mark.GetName() + " | " + mark.GetDesignation();
}

// OPUS solutions come in two sheet kinds, and both count for that source. Whatever else the source
// is, an NGS datasheet is expected.
bool HasKind(const CGpsDataSheet& sheet, ControlSource source) {
  const DataSheetKind kind = sheet.GetKind();
  if (source == ControlSource::OpusSolutions)
    return kind == DataSheetKind::OpusXml || kind == DataSheetKind::OpusRapidStatic;
  return kind == DataSheetKind::NgsDatasheet;
}

}  // namespace

// The choice of points.

CWPageGpsImportControlSelect::CWPageGpsImportControlSelect(CGpsImportControlWizard& wizard)
    : CWizardCEPage(kSelectPage), m_wizard(wizard) {
  OnSelect(kSource, [this] { OnSourceChanged(); });
}

void CWPageGpsImportControlSelect::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundSelection(dx, kPoints, m_points, m_wizard.m_Selection);
  DDX_Choice(dx, kSource, m_wizard.m_Source);
}

void CWPageGpsImportControlSelect::OnSourceChanged() {
  const auto& sources = Item<CCustomComboBox>(kSource);
  // The source is stored before LoadDataSheets runs, because that method compares m_Source with
  // the source it last loaded. Keyed-in values need no files, so the marks already loaded stay,
  // and choosing their source again does not read the folder a second time.
  m_wizard.m_Source = sources.GetItemData(sources.GetCurSel()).As<int>();
  if (m_wizard.Source() != ControlSource::KeyedIn) m_wizard.m_pickPage.LoadDataSheets();
}

// Stops at the first unsuitable point, so the surveyor gets one message at a time. The geodetic
// position is required here because the pick page measures the distance to a mark from it and
// stays on the page without it.
bool CWPageGpsImportControlSelect::CheckChosenPoints() const {
  for (CRecord* record : m_wizard.m_Selection.GetRecords(RecordKind::Point)) {
    const auto* point = static_cast<const CPointRecord*>(record);
    if (point->IsTemporary()) {
      MessageBoxTextType(FormatStringValue("The point '%s' is not in the job. You must import this point into the job "
                                           "before using for GNSS Control.",
                                           point->GetName()),
                         MessageStyle::Error);
      return false;
    }
    if (!point->HasGeodeticPosition()) {
      MessageBoxTextType(FormatResourceStringValue(kNoGeodeticPosition, point->GetName()), MessageStyle::Error);
      return false;
    }
  }
  return true;
}

// Makes sure that each chosen point has an import point, looked up by name so that a second pass
// adds no duplicate. One without control is left as it is, and one with control is cleared only on
// Yes. Cancel stops the loop, but the points handled before it stay added or cleared; the next
// attempt finds them in that state.
bool CWPageGpsImportControlSelect::AddMissingImportPoints() {
  for (CRecord* record : m_wizard.m_Selection.GetRecords(RecordKind::Point)) {
    const QString name = static_cast<const CPointRecord*>(record)->GetName();
    CGpsImportControlPointContainer* importPoint = m_wizard.m_import.FindImportPoint(name);
    if (!importPoint) {
      m_wizard.m_import.AddImportPoint(name);
      continue;
    }
    if (!importPoint->HasAssignment()) continue;
    // A point chosen again may keep its control or be given another.
    switch (MessageBoxTextWithLabels(FormatResourceStringValue(kReassign, name),
                                     MessageStyle::YesNoCancel | MessageStyle::Warning,
                                     LoadResourceString(kReassignYes), LoadResourceString(kReassignNo))) {
      case DialogResult::Yes:
        importPoint->Clear();
        break;
      case DialogResult::No:
        break;
      default:
        return false;
    }
  }
  return true;
}

PageChoice CWPageGpsImportControlSelect::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (m_wizard.m_Selection.GetRecords(RecordKind::Point).empty()) {
    MessageBoxByIdType(kNothingChosen, MessageStyle::Error);
    return kStayOnPage;
  }
  // Both checks come before any import point is added. UpdateData has already refreshed the
  // selection that they read, and a refusal in either keeps the surveyor on this page.
  if (!CheckChosenPoints() || !m_wizard.DropDeselectedPoints()) return kStayOnPage;
  if (!AddMissingImportPoints()) return kStayOnPage;
  // The next page depends on what is still unassigned: if all the chosen points kept their
  // control, the pick and key-in pages are passed over.
  return m_wizard.NextAfterAssignment();
}

// The pick of marks.

CWPageGpsImportControlPickDataSheet::CWPageGpsImportControlPickDataSheet(CGpsImportControlWizard& wizard)
    : CWizardCEPage(kPickPage), m_wizard(wizard) {
  m_OpusFolder = GetProfileString(kFolderSection, "OpusDir", GetCurrentJobFolder());
  m_NgsFolder = GetProfileString(kFolderSection, "NGS", GetCurrentJobFolder());
  OnClick(kBrowse, [this] { OnBrowse(); });
  OnClick(kMarkDetails, [this] { OnDetails(); });
}

void CWPageGpsImportControlPickDataSheet::OnDetails() {
  // Saving fails with a message while no mark is chosen, so the dialog opens only for a selected
  // row.
  if (!UpdateData()) return;
  const auto& marks = m_wizard.Import().DataSheetPoints();
  // The combo is filled in the order of DataSheetPoints, so its row index doubles as the index of
  // the mark. The check keeps an index beyond the loaded marks from being used.
  if (m_SelectedIndex < 0 || m_SelectedIndex >= static_cast<int>(marks.size())) return;
  CGpsDataSheetPointShowDetails(*marks[m_SelectedIndex], this).DoModal();
}

CWPageGpsImportControlPickDataSheet::~CWPageGpsImportControlPickDataSheet() {
  // Remembered choices only.
  std::ignore = WriteProfileString(kFolderSection, "OpusDir", m_OpusFolder);
  std::ignore = WriteProfileString(kFolderSection, "NGS", m_NgsFolder);  // remembered only: nothing is lost
}

// Returns a reference so that OnBrowse can replace the remembered folder of the current source
// through it. Each of the two file sources keeps its own folder, and the destructor writes both
// back.
QString& CWPageGpsImportControlPickDataSheet::Folder() {
  return m_wizard.Source() == ControlSource::OpusSolutions ? m_OpusFolder : m_NgsFolder;
}

void CWPageGpsImportControlPickDataSheet::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_ComboIndex(dx, kMarks, m_SelectedIndex);
  // Loading with no selection is normal, since Refresh sets -1 when no mark is near; only saving
  // refuses it. OnWizardNext checks just the upper bound of the index and relies on this for the
  // lower one.
  if (dx.IsSaving() && m_SelectedIndex < 0) {
    MessageBoxByIdType(kNoMarkChosen, MessageStyle::Error);
    dx.Fail();
  }
}

void CWPageGpsImportControlPickDataSheet::LoadDataSheets() {
  // The folder is read once for a source, so returning to the page keeps the marks and the
  // assignments made from them. OnBrowse resets m_LoadedSource to force a new read.
  if (m_wizard.m_Source == m_LoadedSource) return;
  m_LoadedSource = m_wizard.m_Source;
  const ControlSource source = m_wizard.Source();
  // Import points must not keep marks that go with the old load.
  for (const auto& importPoint : m_wizard.Import().ImportPoints()) {
    // Points that carry no mark, such as those with typed coordinates, keep what they have.
    if (importPoint->GetDataSheetPoint()) importPoint->Clear();
  }
  auto& marks = m_wizard.Import().DataSheetPoints();
  marks.clear();
  const QDir folder(Folder());
  if (IsWindow()) {
    SetDlgItemText(kFolder, QDir::toNativeSeparators(Folder()));
    Item<CCustomComboBox>(kMarks).ResetContent();
  }
  // The extension only narrows the listing. Each file must still open and prove to be of the right
  // kind below; one that does not is passed over without a message.
  const QString pattern = source == ControlSource::OpusSolutions ? "*.xml" : "*.txt";
  // Sorting by file name gives the marks a steady order, which the combo rows and m_SelectedIndex
  // both follow.
  for (const QString& name : folder.entryList({pattern}, QDir::Files, QDir::Name)) {
    CGpsDataSheet sheet;
    if (!sheet.Open(folder.filePath(name)) || !HasKind(sheet, source)) continue;
    while (std::unique_ptr<CGpsDataSheetPoint> mark = sheet.TakeFirstPoint()) marks.push_back(std::move(mark));
  }
  if (!IsWindow()) return;
  auto& combo = Item<CCustomComboBox>(kMarks);
  for (const auto& mark : marks) combo.AddStringWithData(MarkText(*mark), Param(mark.get()));
}

// Shows the next point to assign and preselects the mark nearest to it. It is called on entry,
// after each assignment and after a new folder, so the choice is worked out afresh for the point
// in work.
void CWPageGpsImportControlPickDataSheet::Refresh() {
  const bool opus = m_wizard.Source() == ControlSource::OpusSolutions;
  SetDlgItemText(kInstruction, opus ? kOpusInstruction : kNgsInstruction);
  SetDlgItemText(kPickHint, opus ? kOpusHint : kNgsHint);
  const CGpsImportControlPointContainer* importPoint = m_wizard.Import().FirstUnassigned();
  if (!importPoint) {
    SetDlgItemText(kPointInWork, QString(" "));
    return;
  }
  // m_Done counts the points finished since the page was entered. With three points to assign, the
  // first shows 1 and 3, and the second shows 2 and 3.
  SetDlgItemText(kProgress, FormatResourceStringValue(kProgressText, m_Done + 1, m_Total));
  SetDlgItemText(kPointInWork, importPoint->GetName());

  m_SelectedIndex = -1;
  // Starting at the limit makes one variable serve as both limit and running minimum. With marks
  // at 140, 60 and 25 metres, the first is passed over, the second lowers the value to 60 and the
  // third wins with index 2. A mark at exactly 100 is not preselected, and of two equally near
  // marks the first stays.
  double nearest = kNearbyMetres;
  if (const CPointRecord* point = FindJobPoint(m_wizard.Job().Document(), importPoint->GetName());
      point && point->HasGeodeticPosition()) {
    const auto& marks = m_wizard.Import().DataSheetPoints();
    for (int index = 0; index < static_cast<int>(marks.size()); ++index) {
      DataSheetPosition position;
      // A mark without a usable position cannot be measured, so it is not preselected. It stays in
      // the combo, and OnWizardNext refuses it with a message.
      if (!marks[index]->GetPreferredPosition(position)) continue;
      const CLocation offset = LocalOffset(point->GetGeodeticPosition(), position);
      const double distance = std::hypot(offset.x, offset.y);
      if (distance < nearest) {
        nearest = distance;
        m_SelectedIndex = index;
      }
    }
  }
  // With no marks loaded at all this warning is skipped, because IsPageAvailable and OnBrowse
  // report that case themselves.
  if (m_SelectedIndex < 0 && !m_wizard.Import().DataSheetPoints().empty()) {
    MessageBoxTextType(
        FormatResourceStringValue(kNoMarkNearby, FormatDistanceWithUnit(kNearbyMetres, UnitText::JobUnit)),
        MessageStyle::Warning);
  }
  Item<CCustomComboBox>(kMarks).SetCurSel(m_SelectedIndex);
}

bool CWPageGpsImportControlPickDataSheet::IsPageAvailable(bool /*forward*/) {
  // Loading must come before counting: it may clear points whose marks belonged to another source,
  // which raises the number of unassigned ones.
  LoadDataSheets();
  m_Total = m_wizard.Import().CountUnassigned();
  m_Done = 0;
  Refresh();
  if (m_wizard.Import().DataSheetPoints().empty()) MessageBoxByIdType(kNoMarks, MessageStyle::Error);
  // The page opens even without marks, so that the surveyor can browse to another folder from
  // here.
  return true;
}

// Assigns the chosen mark to the first unassigned point. A missing position, a declined question
// or a failed assignment keeps the page and the point as they are, so the surveyor can choose
// again.
PageChoice CWPageGpsImportControlPickDataSheet::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  const auto& marks = m_wizard.Import().DataSheetPoints();
  if (m_SelectedIndex >= static_cast<int>(marks.size())) return kStayOnPage;
  const CGpsDataSheetPoint& mark = *marks[m_SelectedIndex];
  DataSheetPosition position;
  if (!mark.GetPreferredPosition(position)) {
    MessageBoxByIdType(kMarkWithoutPosition, MessageStyle::Error);
    return kStayOnPage;
  }
  CGpsImportControlPointContainer* importPoint = m_wizard.Import().FirstUnassigned();
  const CPointRecord* point = importPoint ? FindJobPoint(m_wizard.Job().Document(), importPoint->GetName()) : nullptr;
  if (!point || !point->HasGeodeticPosition()) return kStayOnPage;
  const CLocation offset = LocalOffset(point->GetGeodeticPosition(), position);
  // Unlike the preselection in Refresh, this distance includes the height. A mark 60 metres away
  // and 90 metres higher is preselected, but gives about 108 here and so brings up the question.
  const double distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
  if (distance > kNearbyMetres &&
      MessageBoxTextType(FormatResourceStringValue(kMarkFarAway, FormatDistanceWithUnit(distance, UnitText::JobUnit)),
                         MessageStyle::YesNo) != DialogResult::Yes) {
    return kStayOnPage;
  }
  // A mark that has only an orthometric height takes a separate route, since its height cannot be
  // treated as one above the ellipsoid.
  const bool assigned = mark.HasOnlyOrthometricHeight() ? importPoint->AssignDataSheetPointOrthometric(mark)
                                                        : importPoint->AssignDataSheetPoint(mark);
  if (!assigned) return kStayOnPage;
  // The point just assigned no longer counts, so FirstUnassigned now yields the next one. The page
  // stays and refreshes for it, and is left only when none remains.
  if (m_wizard.Import().FirstUnassigned()) {
    PlayFeedbackSound(FeedbackSound::Success);
    ++m_Done;
    Refresh();
    return kStayOnPage;
  }
  return m_wizard.NextAfterAssignment();
}

void CWPageGpsImportControlPickDataSheet::OnBrowse() {
  CFolderDialogCE chooser(Folder());
  if (chooser.DoModal() != DialogResult::Ok) return;
  Folder() = chooser.GetFolderPath();
  // Choosing a folder leaves the source unchanged, so without this reset LoadDataSheets would
  // return at once and keep the marks of the old folder.
  m_LoadedSource = -1;
  LoadDataSheets();
  if (m_wizard.Import().DataSheetPoints().empty()) MessageBoxByIdType(kNoMarks, MessageStyle::Error);
  // Comes after loading, since it searches the new marks for the one nearest to the point in work
  // and selects its row.
  Refresh();
}

// The key-in.

CWPageGpsImportControlKeyin::CWPageGpsImportControlKeyin(CGpsImportControlWizard& wizard)
    : CWizardCEPage(kKeyinPage), m_wizard(wizard), m_Method(GetProfileInt(kFolderSection, "Keyin", kGrid)) {
  OnSelect(kMethod, [this] { OnMethodChanged(); });
}

CWPageGpsImportControlKeyin::~CWPageGpsImportControlKeyin() {
  std::ignore = WriteProfileInt(kFolderSection, "Keyin", m_Method);  // a remembered choice only
}

void CWPageGpsImportControlKeyin::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  UpdateLabels();
}

void CWPageGpsImportControlKeyin::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  // The method is exchanged first because it decides how the two fields below are read when
  // saving.
  DDX_ComboIndex(dx, kMethod, m_Method);
  if (m_Method == kGrid) {
    // m_Value1 holds the northing or the latitude and m_Value2 the easting or the longitude. The
    // binding goes by control id, so it holds even when PlaceHorizontalFields has put the easting
    // on the upper row.
    DDX_Northing(dx, kValue1, m_Value1);
    DDX_Easting(dx, kValue2, m_Value2);
  } else {
    DDX_Latitude(dx, kValue1, m_Value1, kGeodeticDecimals);
    DDX_Longitude(dx, kValue2, m_Value2, kGeodeticDecimals);
  }
  DDX_Elevation(dx, kValue3, m_Value3);
}

void CWPageGpsImportControlKeyin::OnMethodChanged() {
  // The typed texts stay; only what they are read as changes.
  m_Method = Item<CCustomComboBox>(kMethod).GetCurSel();
  UpdateLabels();
}

void CWPageGpsImportControlKeyin::PlaceHorizontalFields() {
  // Grid values stand in the surveyor's order of coordinates; latitude always stands above longitude.
  const bool eastingAbove = m_Method == kGrid && ListsEastingFirst();
  // Each call to ArrangeCoordinateEdits swaps the rows, so it may run only when the wanted order
  // differs from the present one. With the easting listed first, going from grid to a geodetic
  // method swaps the rows back, while going from one geodetic method to the other leaves them
  // alone.
  if (eastingAbove == m_eastingAbove) return;
  // The two edits trade their ids with their texts, so that the rows trade places; a second trade puts them back.
  ArrangeCoordinateEdits(*this, kValue1, kValue2);
  m_eastingAbove = eastingAbove;
}

// The labels belong to the rows on the screen and do not move with the edits. The fields are
// therefore placed first, and the grid labels are then taken in the same display order, so that
// each label stands beside its value.
void CWPageGpsImportControlKeyin::UpdateLabels() {
  PlaceHorizontalFields();
  if (m_Method == kGrid) {
    const std::array<QString, 3> labels = GridLabelsInDisplayOrder();
    SetDlgItemText(kLabel1, labels[0]);
    SetDlgItemText(kLabel2, labels[1]);
    SetDlgItemText(kLabel3, labels[2]);
  } else {
    SetDlgItemText(kLabel1, kLatitude);
    SetDlgItemText(kLabel2, kLongitude);
    SetDlgItemText(kLabel3, kHeight);
  }
}

void CWPageGpsImportControlKeyin::ShowPointInWork() {
  const CGpsImportControlPointContainer* importPoint = m_wizard.Import().FirstUnassigned();
  if (!importPoint) {
    SetDlgItemText(kPointInWork, QString(" "));
    return;
  }
  SetDlgItemText(kProgress, FormatResourceStringValue(kProgressText, m_Done + 1, m_Total));
  SetDlgItemText(kPointInWork, importPoint->GetName());
}

bool CWPageGpsImportControlKeyin::IsPageAvailable(bool /*forward*/) {
  m_Total = m_wizard.Import().CountUnassigned();
  m_Done = 0;
  // The values of an earlier visit are dropped, so that they are not taken for the new point;
  // LoadControls then writes the unset values to the fields.
  m_Value1 = m_Value2 = m_Value3 = platform::kUnset;
  ShowPointInWork();
  // Must precede LoadControls, so that the fields are in their places for the current method
  // before values are written to them.
  UpdateLabels();
  LoadControls();
  return true;
}

PageChoice CWPageGpsImportControlKeyin::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  CGpsImportControlPointContainer* importPoint = m_wizard.Import().FirstUnassigned();
  if (!importPoint) return kStayOnPage;
  bool assigned = false;
  // The values go in as northing, easting and elevation, or as latitude, longitude and height,
  // whatever the order on the screen. The default covers the global method and also an index that
  // matches no method.
  switch (m_Method) {
    case kGrid:
      assigned = importPoint->SetGrid(m_Value1, m_Value2, m_Value3);
      break;
    case kLocalGeodetic:
      assigned = importPoint->SetFromLocalGeodetic(m_Value1, m_Value2, m_Value3);
      break;
    default:
      assigned = importPoint->SetFromGlobalGeodetic(m_Value1, m_Value2, m_Value3);
      break;
  }
  // Success of the call is not enough: if the point still had no assignment, FirstUnassigned would
  // return it again and the progress count would run ahead.
  if (!assigned || !importPoint->HasAssignment()) return kStayOnPage;
  if (m_wizard.Import().FirstUnassigned()) {
    PlayFeedbackSound(FeedbackSound::Success);
    ++m_Done;
    ShowPointInWork();
    return kStayOnPage;
  }
  return m_wizard.NextAfterAssignment();
}

// The result.

CWPageGpsImportControlResultMultiPoint::CWPageGpsImportControlResultMultiPoint(CGpsImportControlWizard& wizard)
    : CWizardCEPage(kResultPage), m_wizard(wizard) {
  OnClick(kRedo, [this] { OnRedo(); });
  OnClick(kShowDetails, [this] { OnShowDetails(); });
}

// Returns null after telling the surveyor that no row is selected, so the callers need only
// return.
CGpsImportControlPointContainer* CWPageGpsImportControlResultMultiPoint::ChosenImportPoint() {
  const auto& list = Item<CEasyListCtrl>(kResults);
  const int row = list.GetSelectedItem();
  if (row < 0) {
    MessageBoxByIdType(kNothingChosen, MessageStyle::Error);
    return nullptr;
  }
  // The row names its import point, so that rows left out for a vanished job point cannot shift the choice.
  return list.GetItemData(row).As<CGpsImportControlPointContainer*>();
}

void CWPageGpsImportControlResultMultiPoint::OnRedo() {
  CGpsImportControlPointContainer* importPoint = ChosenImportPoint();
  if (!importPoint) return;
  // Clearing comes before going back, because OnWizardBack looks for an unassigned point to decide
  // whether to return to the assignment or to the selection.
  importPoint->Clear();
  m_wizard.OnBack();
}

void CWPageGpsImportControlResultMultiPoint::OnShowDetails() {
  if (const CGpsImportControlPointContainer* importPoint = ChosenImportPoint()) {
    // Its answer is only how the surveyor closed it: the screen keeps or drops its own work, and the caller goes on the
    // same either way.
    std::ignore = CGpsImportControlShowImportPointDetailsWizard(m_wizard.Job(), *importPoint, this).DoModal();
  }
}

void CWPageGpsImportControlResultMultiPoint::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // On a narrow screen the columns share the list's width and their headings and cells wrap, rather than scroll
  // sideways.
  Item<CEasyListCtrl>(kResults).SetRowsWrap(true);
  // The rows must exist before the exchange can select the one that matches m_Action;
  // IsPageAvailable loads the controls each time the page is entered.
  AddControlImportActions(Item<CCustomComboBox>(kAction));
}

void CWPageGpsImportControlResultMultiPoint::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_ComboItemData(dx, kAction, m_wizard.m_Action);
}

// Rebuilds the columns as well as the rows, since the source may have changed between visits and
// the columns for the mark depend on it. The cells of a row must follow the order of the headings
// added here.
void CWPageGpsImportControlResultMultiPoint::FillList() {
  auto& list = Item<CEasyListCtrl>(kResults);
  list.DeleteAllItems();
  list.DeleteAllColumns();
  const bool marks = m_wizard.Source() != ControlSource::KeyedIn;
  list.AddColumn(LoadResourceString(kName));
  for (const QString& heading : GridLabelsInDisplayOrder()) list.AddColumn(heading);
  for (const TextId heading : {kLatitude, kLongitude, kHeight}) list.AddColumn(LoadResourceString(heading));
  // Reads the same setting as GridLabelsInDisplayOrder, so the northing and easting cells fall
  // under their own headings.
  const bool eastingFirst = ListsEastingFirst();
  if (marks) {
    list.AddColumn(LoadResourceString(kMarkName));
    list.AddColumn(LoadResourceString(kMarkFile));
  }
  for (const auto& importPoint : m_wizard.Import().ImportPoints()) {
    const CPointRecord* point = FindJobPoint(m_wizard.Job().Document(), importPoint->GetName());
    if (!point) continue;
    const CLocation grid = importPoint->GetLocation();
    // The row sets two origins side by side: the grid values are the new control of the import
    // point, while latitude, longitude and height are those the job point already has.
    const CLocation geodetic = point->GetGeodeticPosition();
    const QString northing = FormatCoordinate(grid.y);
    const QString easting = FormatCoordinate(grid.x);
    QStringList cells{importPoint->GetName(),
                      eastingFirst ? easting : northing,
                      eastingFirst ? northing : easting,
                      FormatElevation(grid.z),
                      FormatLatitude(geodetic.x, kGeodeticDecimals),
                      FormatLongitude(geodetic.y, kGeodeticDecimals),
                      FormatElevation(geodetic.z)};
    if (marks) {
      // A point without a mark gets two empty cells, which keeps the row as long as the headings.
      const CGpsDataSheetPoint* mark = importPoint->GetDataSheetPoint();
      cells << (mark ? mark->GetName() : QString()) << (mark ? QFileInfo(mark->GetSourcePath()).fileName() : QString());
    }
    list.AddRow(cells, Param(importPoint.get()));
  }
  list.AutoSizeColumns();
}

bool CWPageGpsImportControlResultMultiPoint::IsPageAvailable(bool /*forward*/) {
  // Filling on each entry also renews the import point pointers kept in the rows, since
  // DropDeselectedPoints may have erased some of the points in between.
  FillList();
  LoadControls();
  return true;
}

PageChoice CWPageGpsImportControlResultMultiPoint::OnWizardBack() {
  // With all points assigned, Back returns to the selection. An unassigned point, as OnRedo leaves
  // behind, leads to the page that can assign it.
  if (!m_wizard.Import().FirstUnassigned()) return kSelectPage;
  return m_wizard.Source() == ControlSource::KeyedIn ? kKeyinPage : kPickPage;
}

bool CWPageGpsImportControlResultMultiPoint::OnWizardFinish() {
  // The chosen action reaches m_Action through UpdateData, so this must succeed before Apply reads
  // it.
  return UpdateData() && m_wizard.Apply();
}

// The wizard.

CGpsImportControlWizard::CGpsImportControlWizard(const JobHandle& job)
    : m_Source(GetProfileInt(kWizardSection, "Source", 0)),
      m_Action(GetProfileInt(kWizardSection, "Action", 0)),
      m_job(job) {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  // The selection needs the job's records before the selection page exchanges its point field with
  // it.
  m_Selection.Attach(m_job.Document().GetRecordDatabase());
  for (CWizardCEPage* page : std::initializer_list<CWizardCEPage*>{&m_selectPage, &m_keyinPage, &m_pickPage,
                                                                   &m_singleResultPage, &m_resultPage})
    AddPage(*page);
}

CGpsImportControlWizard::~CGpsImportControlWizard() {
  // Remembered choices only.
  std::ignore = WriteProfileInt(kWizardSection, "Source", m_Source);
  std::ignore = WriteProfileInt(kWizardSection, "Action", m_Action);  // remembered only: nothing is lost
}

unsigned CGpsImportControlWizard::GetHelpId() const {
  return kHelpId;
}

void CGpsImportControlWizard::OnInitDialog() {
  CWizardCE::OnInitDialog();
  // Without a system that converts, keyed-in grid coordinates still go in; each geodetic conversion tells why it fails.
  std::ignore = m_import.SetUpTransformer(m_job.Setup().GetProjectionEngine());
}

bool CGpsImportControlWizard::QueryCancel() {
  // Anything but OK keeps the wizard open, so the assignments, which reach the job only through
  // Apply, are not lost by a stray Cancel.
  return MessageBoxByIdType(kAskCancel, MessageStyle::OkCancel) == DialogResult::Ok;
}

// Removes the import points whose names are no longer in the selection. With import points A, B
// and C and a selection of A and C, only B goes. Points added to the selection are left to
// AddMissingImportPoints.
bool CGpsImportControlWizard::DropDeselectedPoints() {
  auto& points = m_import.ImportPoints();
  const std::vector<CRecord*> chosen = m_Selection.GetRecords(RecordKind::Point);
  for (auto it = points.begin(); it != points.end();) {
    const QString name = (*it)->GetName();
    const bool stillChosen = std::ranges::any_of(
        chosen, [&](const CRecord* record) { return static_cast<const CPointRecord*>(record)->GetName() == name; });
    if (stillChosen) {
      ++it;
      continue;
    }
    // Only a point that already has control brings up the question, as dropping it loses that
    // work. Declining ends the loop, and points removed before it stay removed.
    if ((*it)->HasAssignment() &&
        MessageBoxTextType(FormatResourceStringValue(kDropAssigned, name), MessageStyle::OkCancel) != DialogResult::Ok)
      return false;
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    it = points.erase(it);
  }
  return true;
}

// Decides the way on for the selection, pick and key-in pages. With three points of which one is
// assigned, two remain and the page for the source follows. Once none remains, a single point gets
// its own page with full details and several share the list.
PageChoice CGpsImportControlWizard::NextAfterAssignment() const {
  if (m_import.CountUnassigned() > 0) return Source() == ControlSource::KeyedIn ? kKeyinPage : kPickPage;
  return m_import.ImportPoints().size() == 1 ? kSingleResultPage : kResultPage;
}

bool CGpsImportControlWizard::Apply() {
  const auto action = static_cast<ControlImportAction>(m_Action);
  // The import must succeed before the calibration starts, since that builds on the new control.
  // On failure the method returns false and no follow-up is run here.
  if (!m_import.Apply(m_job.Document(), action)) return false;
  if (action == ControlImportAction::StartGnssSurvey) {
    // The calibration from the new control is shown, and stored only when the surveyor accepts it.
    CGpsEasyStartSurveyWizard calibration(m_job);
    // The control is already in the job at this point, so closing the calibration without
    // accepting it does not turn the import into a failure.
    std::ignore = calibration.Run(0);
  }
  return true;
}

// Imported control takes its grid coordinates from the job's map projection, so a job without one has nothing to
// place it with.
void RunGpsImportControl(const JobHandle& job) {
  const CHvnProjection& engine = job.Setup().GetProjectionEngine();
  // The mode is checked before the projection itself, so each case gets its own message, and both
  // are settled before the wizard is built.
  if (engine.GetHorizontalMode() != static_cast<int>(HorizontalProjectionMode::MapProjection)) {
    MessageBoxByIdType(kNeedsMapProjection, MessageStyle::Error);
    return;
  }
  if (!engine.HasProjection()) {
    MessageBoxByIdType(kNeedsProjection, MessageStyle::Error);
    return;
  }
  CGpsImportControlWizard wizard(job);
  wizard.DoModal();
}

}  // namespace corvane
