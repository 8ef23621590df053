/*
 * Leads an import through two pages that fill one shared set of options. The settings page writes
 * the unit, separator, coordinates and header choice and has the file scanned; the columns page
 * takes its defaults from that scan, turns the column numbers into options, and then previews or
 * imports with them. The columns page reads the scan's count and the chosen coordinates, so the
 * settings page has to go through first. Column numbers live directly in the remembered layout and
 * so outlast even a cancelled wizard.
 */
#include "corvane/exchange/ui/ascii_import_wizard.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/editors/ui/point_name_conflicts.h"
#include "corvane/exchange/remembered_ascii.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/frame/dialogs/unit_conflict_dialog.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

constexpr DialogId kSettingsPage{215};
constexpr DialogId kColumnsPage{214};
constexpr DialogId kPreviewLayout{1862};

constexpr ControlId kHeading{573};
constexpr ControlId kFileUnit{1351};

constexpr ControlId kNameMode{1363};
constexpr ControlId kNameText{1347};
constexpr ControlId kNorthingColumn{438};
constexpr ControlId kEastingColumn{445};
constexpr ControlId kUseElevation{1357};
constexpr ControlId kElevationColumn{451};
constexpr ControlId kUseDescription{1360};
constexpr ControlId kDescriptionColumn{455};
constexpr ControlId kUseThreshold{1387};
constexpr ControlId kThreshold{459};
constexpr ControlId kPreview{1189};
constexpr ControlId kNorthingCaption{380};
constexpr ControlId kEastingCaption{512};
constexpr ControlId kElevationCaption{385};
constexpr ControlId kPreviewList{1187};

constexpr TextId kTitle{1692};
constexpr TextId kSettingsHeading{1532};
constexpr TextId kTooFewColumns{3257};
constexpr TextId kNoLines{9657};
constexpr TextId kColumnOutOfRange{1200};
constexpr TextId kColumnUsedTwice{3446};
constexpr TextId kColumnHasText{1884};
constexpr TextId kLatitudeCaption{2197};
constexpr TextId kLongitudeCaption{2937};
constexpr TextId kHeightCaption{2475};
constexpr TextId kElevationCaptionText{5794};
constexpr TextId kZCaption{5799};
constexpr TextId kNameHeading{1257};

constexpr int kPreviewPoints = 15;
constexpr int kColumnMode = 0;
constexpr int kAutomaticNames = 1;

QString FileNameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

// A caption such as "Northing: " loses its blanks and one trailing colon to serve as a column
// heading.
QString PlainHeading(AsciiField field) {
  if (field == AsciiField::Name) return LoadResourceString(kNameHeading);
  QString heading = AsciiFieldHeading(field).trimmed();
  if (heading.endsWith(u':')) heading.chop(1);
  return heading;
}

// Checks the range only while saving, so loading can show a number that does not fit the file.
// With five columns, 1 and 5 pass, while 0 and 6 fail the exchange with a message.
void DDX_Column(CDataExchange& dx, ControlId id, int& column, int count) {
  DDX_TextInt(dx, id, column);
  if (dx.IsSaving() && (column < 1 || column > count)) {
    FailDataExchangeText(dx, FormatResourceStringValue(kColumnOutOfRange, count, count));
  }
}

}  // namespace

namespace {

// Presents the imported point as if it were newly keyed in, so that the question of the point
// editors can be used for it. ResolveExistingPointName may change name and askAgain: only a rename
// hands the name back, and askAgain is inverted in the reply. A cancel returns the default reply.
ExistingPointReply AskWhetherToReplace(const CPointRecord& existing, const ImportedPoint& imported,
                                       const QString& proposedName, bool skipAllowed) {
  // The import store asks through a callback that names no job, so the job open in the program is asked about.
  CCorvaneDoc& job = *GetJobDocument();
  const CNewKeyinPoint newPoint(job, imported.name, imported.description, imported.position, imported.kind);
  QString name = proposedName;
  bool askAgain = true;
  const PointNameResolution answer = ResolveExistingPointName(job, existing, &newPoint, name, skipAllowed, askAgain);
  switch (answer) {
    case PointNameResolution::Overwrite:
      return {ExistingPointAnswer::Overwrite, {}, !askAgain};
    case PointNameResolution::Skip:
      return {ExistingPointAnswer::Skip, {}, !askAgain};
    case PointNameResolution::Rename:
      return {ExistingPointAnswer::Rename, name, !askAgain};
    case PointNameResolution::Cancel:
      break;
  }
  return {};
}

}  // namespace

ExistingPointReply AskAboutExistingAsciiPoint(const CPointRecord& existing, const ImportedPoint& imported,
                                              bool /*isReferenced*/, const QString& proposedName) {
  return AskWhetherToReplace(existing, imported, proposedName, /*skipAllowed=*/true);
}

ExistingPointReply AskAboutExistingPointWithoutSkipping(const CPointRecord& existing, const ImportedPoint& imported,
                                                        bool /*isReferenced*/, const QString& proposedName) {
  return AskWhetherToReplace(existing, imported, proposedName, /*skipAllowed=*/false);
}

// The settings page.

CAsciiImportSetting::CAsciiImportSetting(CAsciiImportWizard& wizard)
    : CAsciiFileSetting(kSettingsPage), m_wizard(wizard), m_fileUnit(RememberedAsciiLayout().importUnit) {
  // A remembered unit that is none of a file's would check no unit, and the file would be read in the job's unit under
  // a question about a unit of no name: the page offers the job's own.
  if (!IsAsciiFileUnit(m_fileUnit)) m_fileUnit = static_cast<int>(m_wizard.Job().Settings().GetSurveyUnits());
}

// Runs before the base class's destructor, which stores the separator, coordinates and header line
// in the same layout.
CAsciiImportSetting::~CAsciiImportSetting() {
  RememberedAsciiLayout().importUnit = m_fileUnit;
}

void CAsciiImportSetting::DoDataExchange(CDataExchange& dx) {
  CAsciiFileSetting::DoDataExchange(dx);
  DDX_Radio(dx, kFileUnit, m_fileUnit);
  if (dx.IsLoading())
    SetDlgItemText(kHeading, FormatResourceStringValue(kSettingsHeading, FileNameOf(m_wizard.GetPath())));
}

// Goes on only when a unit other than the job's is confirmed and the file splits into at least two
// columns. The options are filled before ScanColumns, because the scan takes the separator and the
// header choice from them. A count of 0 means no lines and 1 too few columns; no count at all
// means that the file could not be read, for which this page shows no message.
PageChoice CAsciiImportSetting::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (m_fileUnit != static_cast<int>(m_wizard.Job().Settings().GetSurveyUnits())) {
    CUnitConflictDlg conflict(FileNameOf(m_wizard.GetPath()), static_cast<DistanceUnit>(m_fileUnit));
    if (conflict.DoModal() != DialogResult::Ok) return kStayOnPage;
  }
  AsciiImportOptions& options = m_wizard.m_options;
  options.fileUnit = m_fileUnit;
  options.separator = GetSeparator();
  options.coordinates = GetCoordinates();
  options.skipFirstLine = HasHeaderLine();
  const std::optional<int> count = m_wizard.ScanColumns();
  if (!count || *count <= 1) {
    // A file without a line to read has no columns at all, whatever the separator.
    if (count) MessageBoxTextType(LoadResourceString(*count == 0 ? kNoLines : kTooFewColumns), MessageStyle::Warning);
    return kStayOnPage;
  }
  return kColumnsPage;
}

// The columns page.

CAsciiImportColumnSetting::CAsciiImportColumnSetting(CAsciiImportWizard& wizard)
    : CWizardCEPage(kColumnsPage), m_wizard(wizard), m_remembered(RememberedAsciiLayout()) {
  m_nameMode = m_remembered.importName ? kColumnMode : kAutomaticNames;
  OnClick(kPreview, &CAsciiImportColumnSetting::OnPreview);
  for (const ControlId check : {kUseElevation, kUseDescription, kUseThreshold}) {
    OnClick(check, &CAsciiImportColumnSetting::ShowColumnControls);
  }
  // The text field serves both modes, so a change of mode must replace its text: a column number
  // is no start name. The old mode is noted first because the exchange overwrites m_nameMode;
  // choosing the same mode again leaves the typed text alone.
  OnSelect(kNameMode, [this] {
    const int old = m_nameMode;
    if (!UpdateDataWithMode(false) || old == m_nameMode) return;
    m_nameText = m_nameMode == kColumnMode ? QString::number(m_remembered.nameColumn)
                                           : m_wizard.Job().Document().GetNextPointName({});
    SetDlgItemText(kNameText, m_nameText);
  });
}

CAsciiImportColumnSetting::~CAsciiImportColumnSetting() {
  m_remembered.importName = m_nameMode == kColumnMode;
}

// The name field is exchanged as text in either mode and interpreted only when saving, as a column
// number or as a point name. Each check box is exchanged before its column and decides whether the
// column is read, so a number in a field that is switched off is neither parsed nor checked.
void CAsciiImportColumnSetting::DoDataExchange(CDataExchange& dx) {
  const int count = m_wizard.GetScan().count;
  AsciiValues& values = m_remembered;
  DDX_ComboIndex(dx, kNameMode, m_nameMode);
  DDX_Text(dx, kNameText, m_nameText);
  if (dx.IsSaving() && m_nameMode == kColumnMode) {
    DDX_Column(dx, kNameText, values.nameColumn, count);
  } else if (dx.IsSaving()) {
    DDV_PointName(dx, m_nameText);
  }
  DDX_Column(dx, kNorthingColumn, values.northingColumn, count);
  DDX_Column(dx, kEastingColumn, values.eastingColumn, count);
  DDX_Check(dx, kUseElevation, values.importElevation);
  if (values.importElevation) DDX_Column(dx, kElevationColumn, values.elevationColumn, count);
  DDX_Check(dx, kUseDescription, values.importDescription);
  if (values.importDescription) DDX_Column(dx, kDescriptionColumn, values.descriptionColumn, count);
  DDX_Check(dx, kUseThreshold, values.useMissingElevation);
  if (values.useMissingElevation) {
    DDX_TextDouble(dx, kThreshold, values.missingElevationValue);
  }
}

bool CAsciiImportColumnSetting::IsPageAvailable(bool) {
  const bool geodetic = IsGeodetic(m_wizard.m_options.coordinates);
  const bool byAxis = NamesCoordinatesByAxis();
  SetDlgItemText(kNorthingCaption, geodetic ? LoadResourceString(kLatitudeCaption)
                                   : byAxis ? GetFirstCoordinateName(true)
                                            : GetNorthAxisName(true));
  SetDlgItemText(kEastingCaption, geodetic ? LoadResourceString(kLongitudeCaption)
                                  : byAxis ? GetSecondCoordinateName(true)
                                           : GetEastAxisName(true));
  SetDlgItemText(kElevationCaption, LoadResourceString(geodetic ? kHeightCaption
                                                       : byAxis ? kZCaption
                                                                : kElevationCaptionText));

  // New columns start from the usual order, cut to what the file holds.
  const int count = m_wizard.GetScan().count;
  AsciiValues& values = m_remembered;
  // Defaults are set only when the count differs from the remembered one, so files of the same
  // width keep the surveyor's columns. Five columns give name 1, northing 2, easting 3, elevation
  // 4 and description 5; four drop the description.
  if (values.columns != count) {
    values.columns = count;
    values.northingColumn = 2;
    values.eastingColumn = 3;
    values.elevationColumn = 4;
    values.descriptionColumn = 5;
    values.nameColumn = 1;
    m_nameMode = kColumnMode;
    values.importDescription = values.importElevation = true;
    if (count <= 4) values.importDescription = false;
    // Three columns are taken as latitude, longitude and height with automatic names when
    // geodetic, but as name, northing and easting without elevation on the grid.
    if (count <= 3) {
      if (geodetic) {
        values.northingColumn = 1;
        values.eastingColumn = 2;
        values.elevationColumn = 3;
        m_nameMode = kAutomaticNames;
      } else {
        values.importElevation = false;
      }
    }
    // Two columns leave room for the coordinates alone. This comes after the case of three columns
    // and overrides it, so the order of the tests matters.
    if (count <= 2) {
      values.northingColumn = 1;
      values.eastingColumn = 2;
      values.importElevation = false;
      m_nameMode = kAutomaticNames;
    }
  }
  // Set after the defaults, which may have changed the mode, and before LoadControls shows it.
  m_nameText =
      m_nameMode == kColumnMode ? QString::number(values.nameColumn) : m_wizard.Job().Document().GetNextPointName({});
  LoadControls();
  ShowColumnControls();
  return true;
}

// Reads the check boxes and not the members, because it also runs on a click, before an exchange
// has stored the new state.
void CAsciiImportColumnSetting::ShowColumnControls() {
  EnableDlgItem(kElevationColumn, IsDlgButtonChecked(kUseElevation));
  EnableDlgItem(kDescriptionColumn, IsDlgButtonChecked(kUseDescription));
  ShowDlgItem(kThreshold, IsDlgButtonChecked(kUseThreshold));
}

// Checks the columns and rebuilds the column options from scratch, so that nothing of an earlier
// preview remains. The members must have been exchanged, which is why both callers run UpdateData
// first. The duplicate check comes last, on the finished options: a refusal there leaves them
// filled, and the next call starts over.
bool CAsciiImportColumnSetting::ApplyColumns() {
  const AsciiValues& values = m_remembered;
  const AsciiColumnScan& scan = m_wizard.GetScan();
  std::vector<int> asked;
  std::vector<int> numeric{values.northingColumn, values.eastingColumn};
  if (values.importElevation) numeric.push_back(values.elevationColumn);
  for (const int column : numeric) {
    // Columns count from 1 and the flags from 0, so column 3 looks at numeric[2]. A column beyond
    // the flags is not questioned.
    const bool isText = column >= 1 && std::cmp_less_equal(column, scan.numeric.size()) && !scan.numeric[column - 1];
    if (!isText || std::ranges::find(asked, column) != asked.end()) continue;
    asked.push_back(column);
    const QString question = FormatResourceStringValue(kColumnHasText, column);
    if (MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) !=
        DialogResult::Yes) {
      return false;
    }
  }

  AsciiImportOptions& options = m_wizard.m_options;
  const bool geodetic = IsGeodetic(options.coordinates);
  options.columns = NoAsciiColumns();
  options.columnCount = scan.count;
  options.usualColumnCount = scan.usual;
  options.textColumns = scan.textOnly;
  options.columnSpans = scan.spans;
  using enum AsciiField;
  // The page has one pair of coordinate columns for both kinds of file: with geodetic coordinates,
  // northingColumn holds the latitude's column and eastingColumn the longitude's.
  ColumnOf(options.columns, geodetic ? Latitude : Northing) = values.northingColumn;
  ColumnOf(options.columns, geodetic ? Longitude : Easting) = values.eastingColumn;
  if (values.importElevation) ColumnOf(options.columns, geodetic ? Height : Elevation) = values.elevationColumn;
  if (values.importDescription) ColumnOf(options.columns, Description) = values.descriptionColumn;
  options.automaticNames = m_nameMode == kAutomaticNames;
  options.startName = options.automaticNames ? m_nameText.trimmed() : QString();
  if (!options.automaticNames) ColumnOf(options.columns, Name) = values.nameColumn;
  // Reset first, so that a threshold used in an earlier preview does not survive its check box
  // being cleared.
  options.missingElevation.reset();
  if (values.useMissingElevation) options.missingElevation = values.missingElevationValue;

  // Northing and easting both on column 2, for example, stop here with a warning.
  std::vector<int> used;
  for (const int column : options.columns) {
    if (column <= 0) continue;
    if (std::ranges::find(used, column) != used.end()) {
      MessageBoxTextType(FormatResourceStringValue(kColumnUsedTwice, column), MessageStyle::Warning);
      return false;
    }
    used.push_back(column);
  }
  return true;
}

// Applies the columns just as Finish does, so the preview reads with the options the import would
// use. The points must stay alive until DoModal returns, as the dialog keeps only a reference to
// them.
void CAsciiImportColumnSetting::OnPreview() {
  if (!UpdateData() || !ApplyColumns()) return;
  AsciiPointReader reader(m_wizard.m_options);
  if (!reader.Open(m_wizard.GetPath())) return;
  const auto points = reader.ReadPoints(kPreviewPoints);
  CAsciiPreviewDlg preview(points, m_wizard.m_options.columns);
  preview.DoModal();
}

// Each step runs only if the one before succeeded: ApplyColumns needs the exchanged numbers, and
// the import needs the options that ApplyColumns fills.
bool CAsciiImportColumnSetting::OnWizardFinish() {
  return UpdateData() && ApplyColumns() && m_wizard.ImportPoints();
}

// The preview.

CAsciiPreviewDlg::CAsciiPreviewDlg(const std::vector<std::unique_ptr<CTemporaryPointRecord>>& points,
                                   const AsciiColumns& columns)
    : CDialogCE(kPreviewLayout), m_points(points) {
  // The position in AsciiColumns is the field's own value, so the preview's columns follow the
  // order of the fields, not their order in the file.
  for (std::size_t kind = 0; kind < kAsciiFieldCount; ++kind) {
    if (columns[kind] > 0) m_fields.push_back(static_cast<AsciiField>(kind));
  }
}

void CAsciiPreviewDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kPreviewList);
  for (const AsciiField field : m_fields) list.AddColumn(PlainHeading(field));
  const int angleDecimals = GetFormatSettings().m_angle;
  // The list asks for texts by row and column; a pair out of range gets an empty text before
  // either vector is indexed.
  list.SetTextSource([this, angleDecimals](int row, int column) -> QString {
    if (row < 0 || std::cmp_greater_equal(row, m_points.size()) || column < 0 ||
        std::cmp_greater_equal(column, m_fields.size())) {
      return {};
    }
    const CTemporaryPointRecord& point = *m_points[row];
    switch (m_fields[column]) {
      case AsciiField::Name:
        return point.GetName();
      case AsciiField::Northing:
        return FormatCoordinate(point.GetNorthing());
      case AsciiField::Easting:
        return FormatCoordinate(point.GetEasting());
      case AsciiField::Elevation:
        return FormatElevation(point.GetElevation());
      case AsciiField::Description:
        return point.GetDescription();
      case AsciiField::Latitude:
        return FormatLatitude(point.GetLatitude(), angleDecimals);
      case AsciiField::Longitude:
        return FormatLongitude(point.GetLongitude(), angleDecimals);
      case AsciiField::Height:
        return FormatElevation(point.GetGeodeticHeight());
    }
    return {};
  });
  list.SetItemCount(static_cast<int>(m_points.size()));
}

// The wizard.

CAsciiImportWizard::CAsciiImportWizard(const JobHandle& job, QString path, CDbId layer)
    : m_job(job), m_path(std::move(path)), m_layer(layer) {
  // The pages are the last members declared, so the job and the path are ready when the pages'
  // constructors receive this wizard.
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButtonOnly();
  AddPage(m_settings);
  AddPage(m_columns);
}

void CAsciiImportWizard::OnInitDialog() {
  // The extension's case does not matter, so POINTS.CSV counts too. The mode is set before the
  // base class initialises the wizard, because the settings page reads it when it is shown.
  m_settings.SetCsvMode(m_path.endsWith(".csv", Qt::CaseInsensitive));
  CWizardCE::OnInitDialog();
}

// Reuses the last scan while separator and header choice are unchanged; unit and coordinates do
// not matter to it. A null m_scannedSeparator marks that there is no scan to reuse. A scan of one
// column or fewer is stored and returned but not marked as current, so the next try reads the file
// again. If the file cannot be read, m_scan keeps its earlier contents.
std::optional<int> CAsciiImportWizard::ScanColumns() {
  const bool isCurrent = !m_scannedSeparator.isNull() && m_scannedSeparator == m_options.separator &&
                         m_scannedSkip == m_options.skipFirstLine;
  if (isCurrent) return m_scan.count;
  std::optional<AsciiColumnScan> scan = ScanAsciiColumns(m_path, m_options.separator, m_options.skipFirstLine);
  if (!scan || scan->count <= 1) {
    m_scannedSeparator = QChar();
    if (!scan) return std::nullopt;
  } else {
    m_scannedSeparator = m_options.separator;
    m_scannedSkip = m_options.skipFirstLine;
  }
  m_scan = std::move(*scan);
  return m_scan.count;
}

// The window is disabled while the import runs and enabled again on either outcome. Once set,
// m_importFailed stays set even if a later try succeeds; the summary is written only by an import
// that succeeds.
bool CAsciiImportWizard::ImportPoints() {
  EnableWindow(false);
  ImportCounts counts;
  const bool isRead =
      ImportAsciiPoints(m_job.Document(), m_path, m_options, m_layer, AskAboutExistingAsciiPoint, counts);
  EnableWindow(true);
  if (isRead) m_summary = counts.Describe(FileNameOf(m_path));
  m_importFailed = m_importFailed || !isRead;
  return isRead;
}

}  // namespace corvane
