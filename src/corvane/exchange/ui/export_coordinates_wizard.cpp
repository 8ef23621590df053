/*
 * Leads the surveyor from a format and a choice of points to a written file. The first page fills
 * the format and the selection that the wizard shares with its other pages, then either exports at
 * once or names the settings page for the format. A page that finishes saves its controls, asks
 * for a path through ChooseExportFile, calls the writer and reports what came of it; returning
 * false keeps the wizard open. The last format and the drawing options outlive the wizard in run
 * memory.
 */
#include "corvane/exchange/ui/export_coordinates_wizard.h"

#include <set>

#include <QDir>
#include <QFileInfo>

#include "corvane/core/job_context.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/selection_export.h"
#include "corvane/exchange/exchange_folders.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/exchange/landxml/landxml_writer.h"
#include "corvane/exchange/legacy_coordinate_file.h"
#include "corvane/exchange/remembered_ascii.h"
#include "corvane/features/linework_state.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_list_iterator.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/selection.h"
#include "corvane/settings/settings.h"
#include "framework/files/file_operations.h"
#include "framework/run_memory.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"

namespace corvane {
namespace {

// This one carries its dot because it is added straight to a base name. kExchangeExtension has
// none, because it is also compared with QFileInfo::suffix(), which leaves the dot out.
constexpr QStringView kRawExtension = u".RAW";
constexpr QStringView kExchangeExtension = u"QWF";

constexpr DialogId kFormatPage{1970};
constexpr DialogId kAsciiSettingsPage{217};
constexpr DialogId kAsciiColumnsPage{218};
constexpr DialogId kCr5Page{1983};
constexpr DialogId kRawPage{21138};
constexpr DialogId kDxfPage{21316};
constexpr DialogId kXmlPage{20547};

constexpr ControlId kFormat{3989};
constexpr ControlId kDescription{33377};
constexpr ControlId kPoints{987};
constexpr ControlId kPointsLabel{33372};

constexpr ControlId kHeading{573};
constexpr ControlId kUnit{348};

constexpr ControlId kNorthingFirst{1379};
constexpr ControlId kEastingFirst{1380};
constexpr ControlId kLatitudeFirst{1381};
constexpr ControlId kLongitudeFirst{1382};

constexpr ControlId kCr5Layout{988};
constexpr ControlId kNumberingNote{990};
constexpr ControlId kNextNumberLabel{991};
constexpr ControlId kNextNumber{993};

constexpr ControlId kCodesOnOwnLines{3827};
constexpr ControlId kCodesAsComment{3828};
constexpr ControlId kCodesExplained{3829};

constexpr ControlId kFilterSwitch{2492};
constexpr ControlId kOneLayer{2493};
constexpr ControlId kLayer{1467};
constexpr ControlId kXmlDescription{2490};

constexpr ControlId kNameBlocks{3833};
constexpr ControlId kDescriptions{3834};
constexpr ControlId kTextHeight{3835};
constexpr ControlId kLineSpacing{3008};

constexpr TextId kTitle{1741};
constexpr TextId kNoPointsChosen{2150};
constexpr TextId kAsciiHeading{1973};
constexpr TextId kCsvFilter{3865};
constexpr TextId kTextFilter{3536};
constexpr TextId kTurkishTextFilter{7702};
constexpr TextId kCr5Filter{2246};
constexpr TextId kExportFailed{2491};
constexpr TextId kExchangeXmlFilter{3878};
constexpr TextId kExportCancelled{6117};
constexpr TextId kExported{6574};
constexpr TextId kExportedWithSettings{6588};
constexpr TextId kPointsExported{6600};
constexpr TextId kPointsAndLinesExported{6601};
constexpr TextId kConversionFailed{3884};
constexpr TextId kJobFilter{6576};
constexpr TextId kLegacyJobFilter{3664};
constexpr TextId kReplaceRawFile{15021};
constexpr TextId kCodesOnOwnLinesText{6126};
constexpr TextId kCodesAsCommentText{6987};
constexpr TextId kDxfFilter{3292};
constexpr TextId kXmlFilter{3625};
constexpr TextId kAllFiles{1264};
constexpr TextId kCannotCreateFile{3447};
constexpr TextId kCannotWrite{1523};
constexpr TextId kPointsWithoutPosition{9596};
constexpr TextId kPointsOffTheEarth{9690};
constexpr TextId kPointsWithoutPlace{9448};
constexpr TextId kShortenedDescriptions{9449};
constexpr TextId kRenumberedPoints{9450};
constexpr TextId kLinesOffTheEarth{9691};
constexpr TextId kLinesWithoutPlace{9597};
constexpr TextId kLeftOutOfJobFile{9793};
constexpr TextId kIsTheOpenJob{61310};

// These bounds serve both the text height and the line spacing of a drawing, and are checked only
// while the nameBlocks option is on.
constexpr double kSmallestTextSize = 0.01;
constexpr double kLargestTextSize = 10000;

constexpr QStringView kTurkish = u"tr-TR";

// One row of the format list, with its entry and its description. The Turkish pair differs from
// the other only for AsciiText; the remaining rows repeat their numbers there, so the callers can
// choose by language alone without asking about the format.
struct FormatTexts {
  ExportFormat format;
  TextId entry;
  TextId description;
  TextId turkishEntry;
  TextId turkishDescription;
};

// In the order of the list. A legacy job file of chosen points is not offered: only the framing of a legacy job's
// records is known, not what they hold, so the one legacy job written is the one beside a RAW file, which holds the
// job's units and coordinate system and no records.
constexpr FormatTexts kFormats[] = {
    {ExportFormat::JobFile, TextId{7398}, TextId{7407}, TextId{7398}, TextId{7407}},
    {ExportFormat::ExchangeXml, TextId{7404}, TextId{7413}, TextId{7404}, TextId{7413}},
    {ExportFormat::AsciiText, TextId{7401}, TextId{7410}, TextId{7699}, TextId{7701}},
    {ExportFormat::XmlData, TextId{7403}, TextId{7412}, TextId{7403}, TextId{7412}},
    {ExportFormat::RawWithLegacyJob, TextId{7400}, TextId{7409}, TextId{7400}, TextId{7409}},
    {ExportFormat::AsciiCsv, TextId{7402}, TextId{7411}, TextId{7402}, TextId{7411}},
    {ExportFormat::LegacyCoordinates, TextId{7405}, TextId{7414}, TextId{7405}, TextId{7414}},
    {ExportFormat::Drawing, TextId{7406}, TextId{7415}, TextId{7406}, TextId{7415}},
};

constexpr TextId kPointsLabelText{6663};
constexpr TextId kPointsAndLinesLabel{6662};

/// Kept for the next export of this run.
struct ExportMemory {
  // The first wizard of a run starts on this format, although it is not the first row of kFormats.
  ExportFormat format = ExportFormat::AsciiText;
  DrawingExportOptions drawing;
};

// The wizard and its drawing page read this when they are made. The format is written back when
// the wizard is destroyed, the drawing options when the drawing page's Finish has accepted them.
ExportMemory& Memory() {
  static framework::RunMemory<ExportMemory> memory;
  return *memory;
}

// Compares the whole language tag without regard to case: "tr-tr" counts as Turkish, a bare "tr"
// does not.
bool IsTurkish() {
  return GetCurrentLanguage().compare(kTurkish, Qt::CaseInsensitive) == 0;
}

// Finds the row by its format member. The result points into the constant table, so it stays
// valid; it is null for a format that has no row, such as LegacyJob, and callers have to check for
// that.
const FormatTexts* FindFormat(ExportFormat format) {
  const auto found = std::ranges::find(kFormats, format, &FormatTexts::format);
  return found == std::end(kFormats) ? nullptr : found;
}

/// The formats whose whole job is written, without points to choose.
bool IsWholeJob(ExportFormat format) {
  // For these the first page hides the points field and its data exchange leaves the selection as
  // it is, so their exports must not depend on the selection.
  return format == ExportFormat::ExchangeXml || format == ExportFormat::RawWithLegacyJob ||
         format == ExportFormat::XmlData;
}

/// The formats that are written from the first page.
bool EndsOnFirstPage(ExportFormat format) {
  // UpdatePage shows Finish in place of Next for these. RawWithLegacyJob is not among them,
  // although it can end on the first page too, because Next must first find out whether the page
  // about feature codes is needed.
  return format == ExportFormat::ExchangeXml || format == ExportFormat::JobFile;
}

/// Whether feature lines that are still open would be written into the RAW file.
bool HasOpenLineFeatures(CCorvaneDoc& document) {
  // The lines are rebuilt into a list that lives only as long as this question. A rebuild that
  // fails counts as no open lines, and the wizard then exports without showing the page about
  // codes.
  OngoingFeaturesList features;
  if (!document.FeatureRecords().RebuildLineworkFromFeatureRecords(features)) return false;
  return std::ranges::any_of(features.Features(), [](const auto& feature) { return feature->IsLineOpen(); });
}

/// Names the points that an export left out for a coordinate off the earth, as only damage to the job makes one.
void SayPointsOffTheEarth(const QStringList& names) {
  // Callers hand over the writer's list as it is; an empty one opens no message box.
  if (names.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kPointsOffTheEarth, names.join(", ")), MessageStyle::Information);
}

void SayPointsWithoutPlace(const QStringList& names) {
  if (names.isEmpty()) return;
  MessageBoxTextType(FormatResourceStringValue(kPointsWithoutPlace, names.join(", ")), MessageStyle::Information);
}

/// Tells the surveyor what an export wrote, by the file's name, and where, by its folder.
void SayExported(TextId words, const QString& path) {
  // The words receive the file name first and the folder second: for /data/out/site.csv these are
  // "site.csv" and "/data/out", the latter with the separators of the platform.
  const QFileInfo file(path);
  MessageBoxTextType(FormatResourceStringValue(words, file.fileName(), QDir::toNativeSeparators(file.absolutePath())),
                     MessageStyle::Information);
}

void DeleteFiles(const QStringList& paths) {
  // The list may name a file that was never made, as the caller adds its temporary path whether or
  // not the conversion got that far. Such a path is passed over.
  for (const QString& path : paths) {
    if (QFileInfo::exists(path)) std::ignore = RemoveFile(path);  // the leavings of an export that failed
  }
}

/// The RAW file beside a legacy job of the same name, which keeps the job's settings. False, with the wizard left
/// open, unless both were written.
bool ExportRawWithLegacyJob(CCorvaneDoc& document, bool featureRecords) {
  const QString jobPath = ChooseExportFile(document, LoadResourceString(kLegacyJobFilter), "JOB", /*withJobName=*/true);
  if (jobPath.isEmpty()) return false;
  // Only the last extension is exchanged for the new one: "site.v2.JOB" leads to "site.v2.RAW",
  // because completeBaseName() keeps everything before the last dot.
  const QFileInfo chosen(jobPath);
  // A RAW file of the name in other letters is the one replaced, not kept beside a new one that differs only in case.
  const QString rawPath = ResolvePath(chosen.dir().filePath(chosen.completeBaseName() + kRawExtension.toString()));
  // The file dialog has asked only about replacing the legacy job, so the RAW file beside it needs
  // a question of its own. No is the default answer, and anything but Yes ends the export before a
  // file is written.
  if (QFileInfo::exists(rawPath)) {
    const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
    if (MessageBoxTextType(FormatResourceStringValue(kReplaceRawFile, rawPath), style) != DialogResult::Yes) {
      return false;
    }
  }
  // The RAW file takes the place of the old one only beside a legacy job, so that a failed export leaves both.
  const QString written = MakePathBeside(rawPath);
  const ConverterRun run = ConvertJobToRawFile(document, written, featureRecords);
  // The cancel is tested first, so that a run the surveyor stopped is reported as cancelled and
  // not as a failed conversion.
  if (run.cancelled) {
    MessageBoxTextType(LoadResourceString(kExportCancelled), MessageStyle::Information);
  } else if (!run.converted) {
    MessageBoxTextType(FormatResourceStringValue(kConversionFailed, chosen.fileName()), MessageStyle::Error);
  }
  // The legacy job is written only after a complete conversion, so a cancelled or failed one does
  // not touch a job file already there. The empty selection is what leaves records out of it.
  // Moving the RAW file into place comes last, once both have been written.
  bool isWritten = run.converted && !run.cancelled && SelectionExport(document).ToLegacyJob(jobPath, CSelection());
  if (isWritten && !MoveFileOver(written, rawPath)) {
    MessageBoxTextType(FormatResourceStringValue(kConversionFailed, chosen.fileName()), MessageStyle::Error);
    isWritten = false;
  }
  if (!isWritten) {
    DeleteFiles(run.writtenFiles + QStringList(written));
    return false;
  }
  const QFileInfo raw(rawPath);
  MessageBoxTextType(FormatResourceStringValue(kExportedWithSettings, raw.fileName(),
                                               QDir::toNativeSeparators(raw.absolutePath()), chosen.fileName()),
                     MessageStyle::Information);
  return true;
}

/// The formats that take the job's lines with its points: every line with every point, or else the lines whose points
/// are all chosen.
bool CarriesLines(ExportFormat format) {
  return format == ExportFormat::JobFile || format == ExportFormat::LegacyJob || format == ExportFormat::Drawing;
}

// The points must be selected before this runs, as each line is judged by asking the selection for
// its points. With points 1 and 2 chosen, a line through 1 and 2 is added, but a line through 1, 2
// and 3 is not.
void SelectLinesOfChosenPoints(const CCorvaneDoc& document, CSelection& selection) {
  for (CRecord* record : document.GetRecordDatabase().Records(RecordKind::Polyline)) {
    CPolyRecord* line = AsPolyline(record);
    // A line without points has to be skipped here: allChosen starts as true, and with no point to
    // contradict it the line would be selected whatever was chosen.
    if (!line || line->IsTemporaryRecord() || !line->IsPolylineRecord() || line->GetPointCount() == 0) continue;
    bool allChosen = true;
    int position = 0;
    // GetNextPoint moves position on and ends the loop with null. After the first point that is
    // not chosen, allChosen stays false and the selection is not asked again.
    while (const CPointRecord* point = line->GetNextPoint(position))
      allChosen = allChosen && selection.Contains(*point);
    if (allChosen) selection.SetSelected(*line, true);
  }
}

bool IsAscii(ExportFormat format) {
  return format == ExportFormat::AsciiText || format == ExportFormat::AsciiCsv;
}

/// The heading of a field without the colon that labels have.
QString PlainHeading(AsciiField field) {
  // Trimming comes first so that a colon followed by spaces is still the last character: "Name: "
  // becomes "Name". At most one colon is taken off.
  QString heading = AsciiFieldHeading(field).trimmed();
  if (heading.endsWith(u':')) heading.chop(1);
  return heading;
}

QString DescribeColumns(std::initializer_list<AsciiField> fields) {
  QStringList headings;
  for (const AsciiField field : fields) headings.append(PlainHeading(field));
  return headings.join(", ");
}

}  // namespace

// Every export in these pages gets its path here. An empty result means that the surveyor
// cancelled or picked the open job, which has then been explained already, so callers stop without
// a further message and leave the wizard open.
QString ChooseExportFile(const CCorvaneDoc& document, const QString& filter, const QString& extension,
                         bool withJobName) {
  // For a job file "site.v2.survey" the proposed name is "site.v2"; the extension is handed to the
  // dialog separately.
  const QString jobName = QFileInfo(document.GetJobFilePath()).completeBaseName();
  CFileDialogCE dialog(/*open=*/false, extension, withJobName ? jobName : QString(),
                       FileDialogFlags::AskBeforeOverwriting | FileDialogFlags::FolderMustExist, filter + "|");
  dialog.m_strInitialFolder = GetExportStartFolder();
  if (dialog.DoModal() != DialogResult::Ok) return {};
  // The job would go on writing into its old file, which would have lost its name, and all that follows would be lost.
  if (IsSameFile(dialog.GetPathName(), document.GetJobFilePath())) {
    MessageBoxTextType(FormatResourceStringValue(kIsTheOpenJob, dialog.GetPathName()), MessageStyle::Warning);
    return {};
  }
  // The folder is remembered only once the choice has been accepted, so a cancelled dialog or a
  // refused file does not change it.
  RememberExportFolder(dialog.GetPathName());
  return dialog.GetPathName();
}

// The first page.

CExportCoordinates::CExportCoordinates(CExportCoordinatesWizard& wizard)
    : CWizardCEPage(kFormatPage), m_wizard(wizard) {
  // UpdatePage goes by m_wizard.m_format, so the newly selected entry has to be saved there first.
  // If the exchange is refused, the page is not updated.
  OnSelect(kFormat, [this] {
    if (UpdateDataWithMode(false)) UpdatePage();
  });
}

void CExportCoordinates::OnInitDialog() {
  // The list is filled before the base class starts the page, so that the remembered format
  // already has an entry to match. Each entry carries the number of its format, and the choice
  // therefore does not depend on the order of the rows.
  auto& formats = Item<CCustomComboBox>(kFormat);
  const bool turkish = IsTurkish();
  for (const FormatTexts& format : kFormats) {
    formats.AddStringWithData(LoadResourceString(turkish ? format.turkishEntry : format.entry),
                              static_cast<int>(format.format));
  }
  CWizardCEPage::OnInitDialog();
  UpdatePage();
}

void CExportCoordinates::DoDataExchange(CDataExchange& dx) {
  DDX_ComboItemData(dx, kFormat, m_wizard.m_format);
  DDX_Text(dx, kPoints, m_wizard.m_points);
  // Loading only shows the members. A format that writes the whole job needs no selection, so what
  // was typed as points is neither trimmed nor checked for it.
  if (!dx.IsSaving() || IsWholeJob(m_wizard.m_format)) return;
  m_wizard.m_points = m_wizard.m_points.trimmed();
  CSelection& selection = m_wizard.GetSelection();
  // The selection is built anew on every save that gets this far. Without the clearing, points
  // from an earlier visit to this page, or lines from a format that carries them, would be
  // exported with the new choice.
  selection.Clear();
  const bool lines = CarriesLines(m_wizard.m_format);
  if (m_wizard.m_points.isEmpty()) {
    // An empty field stands for the whole job: all points, and all polylines too when the format
    // carries lines.
    selection.SelectAllOfKind(lines ? RecordKind::Point | RecordKind::Polyline : RecordKind::Point);
  } else {
    CPointListIterator points(m_wizard.Job().Document().GetPointDatabase(), m_wizard.m_points);
    while (CPointRecord* point = points.NextPoint()) selection.SetSelected(*point, true);
    if (lines) SelectLinesOfChosenPoints(m_wizard.Job().Document(), selection);
  }
  // This makes UpdateData() return false, so neither Next nor Finish goes on with nothing to
  // write. An empty field fails here as well when the job holds no record of the kinds asked for.
  if (selection.GetCount() == 0) FailDataExchange(dx, kNoPointsChosen);
}

void CExportCoordinates::UpdatePage() {
  const FormatTexts* texts = FindFormat(m_wizard.m_format);
  // Without a row there are no texts to show, and the page is left as it stands.
  if (!texts) return;
  SetDlgItemText(kDescription, LoadResourceString(IsTurkish() ? texts->turkishDescription : texts->description));
  SetDlgItemText(kPointsLabel,
                 LoadResourceString(CarriesLines(m_wizard.m_format) ? kPointsAndLinesLabel : kPointsLabelText));
  const bool wholeJob = IsWholeJob(m_wizard.m_format);
  ShowDlgItem(kPoints, !wholeJob);
  ShowDlgItem(kPointsLabel, !wholeJob);
  // Exactly one of the two buttons is shown. RawWithLegacyJob shows Next, even where pressing it
  // leads straight to the export.
  const bool endsHere = EndsOnFirstPage(m_wizard.m_format);
  ShowDlgItem(kIdWizardNext, !endsHere);
  ShowDlgItem(kIdWizardFinish, endsHere);
}

// Runs the exports that need no settings page. The RAW format arrives here through Finish() in
// OnWizardNext, once no open feature line has been found, which is why it is written without
// feature records. The other formats finish on pages of their own, and the default refuses them
// here.
bool CExportCoordinates::OnWizardFinish() {
  if (!UpdateData()) return false;
  switch (m_wizard.m_format) {
    case ExportFormat::JobFile:
      return ExportJobFile();
    case ExportFormat::ExchangeXml:
      return ExportExchangeXmlFile();
    case ExportFormat::RawWithLegacyJob:
      return ExportRawWithLegacyJob(m_wizard.Job().Document(), /*featureRecords=*/false);
    default:
      return false;
  }
}

bool CExportCoordinates::ExportJobFile() {
  CCorvaneDoc& document = m_wizard.Job().Document();
  // No name is proposed, since the open job's own name with this extension could be the open job
  // itself, which ChooseExportFile refuses.
  const QString path = ChooseExportFile(document, LoadResourceString(kJobFilter), "survey", /*withJobName=*/false);
  SelectionExport exported(document);
  if (path.isEmpty() || !exported.ToJobFile(path, m_wizard.GetSelection())) return false;
  SayExported(kPointsAndLinesExported, path);
  // The export object has to outlive the writing, as it holds the names of what it left out.
  // Leaving something out does not make the export a failure.
  if (!exported.LeftOut().isEmpty()) {
    MessageBoxTextType(FormatResourceStringValue(kLeftOutOfJobFile, exported.LeftOut().join(", ")),
                       MessageStyle::Information);
  }
  return true;
}

bool CExportCoordinates::ExportExchangeXmlFile() {
  const QString chosen =
      ChooseExportFile(m_wizard.Job().Document(), LoadResourceString(kExchangeXmlFilter), "QWF", /*withJobName=*/true);
  if (chosen.isEmpty()) return false;
  const QFileInfo file(chosen);
  // An exchange file is named .QWF, but one that is there in other letters is the file that the surveyor agreed to
  // replace, rather than one to keep beside the new one.
  const bool replacesExchangeFile =
      file.suffix().compare(kExchangeExtension, Qt::CaseInsensitive) == 0 && file.isFile();
  // An existing "site.qwf" keeps its name and is replaced, while a new "site.qwf" is written as
  // "site.QWF".
  const QString path = replacesExchangeFile
                           ? chosen
                           : file.dir().filePath(file.completeBaseName() + u'.' + kExchangeExtension.toString());
  // The wizard has done what it can either way, and closes.
  QStringList reasons;
  switch (ExportExchangeXml(m_wizard.Job().Document(), path, &reasons)) {
    case ConverterExportResult::Written:
      SayExported(kExported, path);
      break;
    case ConverterExportResult::Cancelled:
      MessageBoxTextType(LoadResourceString(kExportCancelled), MessageStyle::Information);
      break;
    case ConverterExportResult::Failed:
      // The converter's own words say what the surveyor can do about it.
      reasons.prepend(FormatResourceStringValue(kConversionFailed, QFileInfo(path).fileName()));
      MessageBoxTextType(reasons.join("\n\n"), MessageStyle::Error);
      break;
  }
  return true;
}

PageChoice CExportCoordinates::OnWizardNext() {
  // The save also rebuilds the selection that the later pages and their writers use, so no page
  // may be chosen before it has succeeded.
  if (!UpdateData()) return kStayOnPage;
  if (IsAscii(m_wizard.m_format)) {
    // One settings page serves both ASCII formats, so it is told which one applies each time
    // before it is shown. Otherwise going back and choosing the other format would leave it in the
    // earlier mode.
    m_wizard.GetAsciiSettings().SetCsvMode(m_wizard.m_format == ExportFormat::AsciiCsv);
    return kAsciiSettingsPage;
  }
  if (m_wizard.m_format == ExportFormat::LegacyCoordinates) return kCr5Page;
  if (m_wizard.m_format == ExportFormat::Drawing) return kDxfPage;
  if (m_wizard.m_format == ExportFormat::XmlData) return kXmlPage;
  if (m_wizard.m_format == ExportFormat::RawWithLegacyJob) {
    // Only open feature lines raise the question of how their codes are carried. With none, the
    // export runs from this page, and if it does not succeed the return below keeps the surveyor
    // here.
    if (HasOpenLineFeatures(m_wizard.Job().Document())) return kRawPage;
    m_wizard.Finish();
  }
  return kStayOnPage;
}

// How a RAW file carries the codes of feature lines.

CExportCoordinatesJobRawSettings::CExportCoordinatesJobRawSettings(CExportCoordinatesWizard& wizard)
    : CWizardCEPage(kRawPage), m_wizard(wizard) {
  OnClick(kCodesOnOwnLines, [this] { ShowExplanation(); });
  OnClick(kCodesAsComment, [this] { ShowExplanation(); });
}

void CExportCoordinatesJobRawSettings::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  ShowExplanation();
}

void CExportCoordinatesJobRawSettings::DoDataExchange(CDataExchange& dx) {
  // The member holds the position in the group: 0 for kCodesOnOwnLines, 1 for kCodesAsComment. The
  // explanation and the featureRecords argument at Finish both rest on 0 meaning codes on their
  // own lines.
  DDX_Radio(dx, kCodesOnOwnLines, m_choice);
}

bool CExportCoordinatesJobRawSettings::IsPageAvailable(bool) {
  ShowExplanation();
  return true;
}

void CExportCoordinatesJobRawSettings::ShowExplanation() {
  // Saves the ticked button into m_choice first, since the text is chosen by the member and not by
  // the control.
  if (!UpdateDataWithMode(false)) return;
  SetDlgItemText(kCodesExplained, LoadResourceString(m_choice == 0 ? kCodesOnOwnLinesText : kCodesAsCommentText));
}

bool CExportCoordinatesJobRawSettings::OnWizardFinish() {
  return UpdateData() && ExportRawWithLegacyJob(m_wizard.Job().Document(), /*featureRecords=*/m_choice == 0);
}

// The ASCII pages.

CAsciiExportSetting::CAsciiExportSetting(CExportCoordinatesWizard& wizard)
    : CAsciiFileSetting(kAsciiSettingsPage), m_wizard(wizard) {}

void CAsciiExportSetting::DoDataExchange(CDataExchange& dx) {
  // The base class goes first, so that the heading and the unit set here are the last to be
  // written. They are set only on loading, as a save has no texts to change.
  CAsciiFileSetting::DoDataExchange(dx);
  if (dx.IsLoading()) {
    SetDlgItemText(kHeading, LoadResourceString(kAsciiHeading));
    SetDlgItemText(kUnit, GetDistanceUnitNameFor(static_cast<DistanceUnit>(m_jobDistanceUnit)));
  }
}

// The selection can change when the surveyor goes back to the first page, so the offer is worked
// out again here rather than once in OnInitDialog, and before the base class prepares the page.
bool CAsciiExportSetting::IsPageAvailable(bool forward) {
  // Latitudes and longitudes are offered only where the export has some to write.
  OfferGeodetic(HasExportedGeodeticPosition(m_wizard.Job().Document(), &m_wizard.GetSelection()));
  return CAsciiFileSetting::IsPageAvailable(forward);
}

PageChoice CAsciiExportSetting::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  m_options.separator = GetSeparator();
  m_options.coordinates = GetCoordinates();
  m_options.headerLine = HasHeaderLine();
  // The columns start again from the default for the chosen coordinates, so switching between grid
  // and geodetic leaves no column of the other kind behind. The next page reads the coordinates
  // from these options and applies its order only at Finish.
  m_options.columns = DefaultAsciiExportColumns(GetCoordinates());
  return kAsciiColumnsPage;
}

CAsciiExportColumnSetting::CAsciiExportColumnSetting(CExportCoordinatesWizard& wizard)
    : CWizardCEPage(kAsciiColumnsPage), m_wizard(wizard) {
  // The grid order follows the settings: both orders that put north first give 0, any other gives
  // 1. The geodetic order comes from the remembered layout instead, which the destructor updates.
  const CoordOrder order = GetSettings().GetCoordOrder();
  m_gridOrder = order == CoordOrder::NorthEast || order == CoordOrder::NorthEastByAxis ? 0 : 1;
  m_geodeticOrder = RememberedAsciiLayout().latitudeFirst ? 0 : 1;
}

CAsciiExportColumnSetting::~CAsciiExportColumnSetting() {
  // Written back however the wizard ends, even after Cancel. The grid order is not kept, as the
  // constructor takes it from the settings anew.
  RememberedAsciiLayout().latitudeFirst = m_geodeticOrder == 0;
}

void CAsciiExportColumnSetting::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  using enum AsciiField;
  // These labels promise an order of columns that OnWizardFinish has to deliver with
  // PutAsciiColumnFirst, so a change to one needs the same change to the other.
  SetDlgItemText(kNorthingFirst, DescribeColumns({Name, Northing, Easting, Elevation, Description}));
  SetDlgItemText(kEastingFirst, DescribeColumns({Name, Easting, Northing, Elevation, Description}));
  SetDlgItemText(kLatitudeFirst, DescribeColumns({Name, Latitude, Longitude, Height, Description}));
  SetDlgItemText(kLongitudeFirst, DescribeColumns({Name, Longitude, Latitude, Height, Description}));
}

void CAsciiExportColumnSetting::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, kNorthingFirst, m_gridOrder);
  DDX_Radio(dx, kLatitudeFirst, m_geodeticOrder);
}

bool CAsciiExportColumnSetting::IsPageAvailable(bool) {
  // Only the pair that fits the coordinates chosen on the page before can be used. OnWizardFinish
  // makes the same test, so the value of the greyed pair has no effect on the file.
  const bool geodetic = IsGeodetic(m_wizard.GetAsciiSettings().GetOptions().coordinates);
  EnableDlgItems({kNorthingFirst, kEastingFirst}, !geodetic);
  EnableDlgItems({kLatitudeFirst, kLongitudeFirst}, geodetic);
  return true;
}

bool CAsciiExportColumnSetting::OnWizardFinish() {
  if (!UpdateData()) return false;
  CAsciiExportSetting& settings = m_wizard.GetAsciiSettings();
  // Works on a copy, so the settings page keeps its default columns and a second Finish after a
  // refused path starts from them again.
  AsciiExportOptions options = settings.GetOptions();
  using enum AsciiField;
  // The coordinate named first is put ahead of the other: order 0 gives Latitude before Longitude,
  // or Northing before Easting for a grid. A value that is neither 0 nor 1, such as -1 for a group
  // with no button ticked, leaves the default order.
  if (IsGeodetic(options.coordinates)) {
    if (m_geodeticOrder == 0) PutAsciiColumnFirst(options.columns, Latitude, Longitude);
    if (m_geodeticOrder == 1) PutAsciiColumnFirst(options.columns, Longitude, Latitude);
  } else {
    if (m_gridOrder == 0) PutAsciiColumnFirst(options.columns, Northing, Easting);
    if (m_gridOrder == 1) PutAsciiColumnFirst(options.columns, Easting, Northing);
  }

  const bool csv = settings.IsCsvMode();
  // CSV is tested first, so the additional Turkish filter is offered only for the text format.
  const QString filter = csv           ? LoadResourceString(kCsvFilter)
                         : IsTurkish() ? LoadResourceString(kTextFilter) + LoadResourceString(kTurkishTextFilter)
                                       : LoadResourceString(kTextFilter);
  const QString path = ChooseExportFile(m_wizard.Job().Document(), filter, csv ? "csv" : "txt", /*withJobName=*/true);
  bool cancelled = false;
  QStringList pointsLeftOut;
  // An empty path or a failed write keeps the wizard open. A cancel has to come back as success
  // with the flag set, or it would not reach its own message below.
  if (path.isEmpty() ||
      !WriteAsciiFile(m_wizard.Job().Document(), path, options, &m_wizard.GetSelection(), &cancelled, &pointsLeftOut))
    return false;
  // A cancelled export keeps the lines written before the cancel, which are not all the chosen points.
  if (cancelled) {
    MessageBoxTextType(LoadResourceString(kExportCancelled), MessageStyle::Information);
  } else {
    SayExported(kPointsExported, path);
    SayPointsOffTheEarth(pointsLeftOut);
  }
  return true;
}

// The legacy coordinate file.

CExportCoordinatesCr5::CExportCoordinatesCr5(CExportCoordinatesWizard& wizard)
    : CWizardCEPage(kCr5Page), m_wizard(wizard) {}

void CExportCoordinatesCr5::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kNextNumber, m_nextNumber);
  DDX_Radio(dx, kCr5Layout, m_layout);
}

bool CExportCoordinatesCr5::IsPageAvailable(bool) {
  // The file numbers them after its highest number, which names with leading zeros need not end with: "0007" comes
  // after "10". A number that two names give, as "7" and "0007", is the first one's. A point that the file leaves out
  // gives no number.
  std::set<int> numbers;
  bool someAreNumbered = false;
  for (const CRecord* record : m_wizard.GetSelection().GetRecords(RecordKind::Point)) {
    const auto* point = dynamic_cast<const CPointRecord*>(record);
    if (!point || !IsPlacedInCr5File(*point)) continue;
    const std::optional<int> number = Cr5NumberOf(point->GetName());
    // A name without a number, or with one already taken, is for the file to number. The missing
    // number is tested first because it must not be dereferenced. With the names 7, 0007, 10 and
    // A, the set ends up as 7 and 10, the note is shown, and the next number is 11.
    someAreNumbered |= !number || !numbers.insert(*number).second;
  }
  // The set is sorted, so its last element is the highest number. Without any number the count
  // begins at 1.
  m_nextNumber = Format("%d", numbers.empty() ? 1 : *numbers.rbegin() + 1);
  for (const ControlId id : {kNumberingNote, kNextNumberLabel, kNextNumber}) ShowDlgItem(id, someAreNumbered);
  LoadControls();
  return true;
}

bool CExportCoordinatesCr5::OnWizardFinish() {
  if (!UpdateData()) return false;
  const QString path =
      ChooseExportFile(m_wizard.Job().Document(), LoadResourceString(kCr5Filter), "cr5", /*withJobName=*/true);
  if (path.isEmpty()) return false;
  CCR5File file(m_wizard.Job().Document());
  // The first button of the layout group, value 0, is the one that keeps the numbers. This has to
  // be set before the file is written.
  file.SetKeepNumbers(m_layout == 0);
  if (file.WriteFromJob(path, &m_wizard.GetSelection())) {
    // The export is reported only when closing has succeeded as well. The lists of points left
    // out, shortened or renumbered are then read from the same file object.
    if (!file.Close()) return false;
    SayExported(kPointsExported, path);
    SayPointsOffTheEarth(file.GetPointsLeftOut());
    SayPointsWithoutPlace(file.GetPointsWithoutPlace());
    if (!file.GetShortenedDescriptions().isEmpty()) {
      MessageBoxTextType(FormatResourceStringValue(kShortenedDescriptions, file.GetShortenedDescriptions().join(", ")),
                         MessageStyle::Information);
    }
    if (!file.GetRenumberedPoints().isEmpty()) {
      MessageBoxTextType(FormatResourceStringValue(kRenumberedPoints, file.GetRenumberedPoints().join(", ")),
                         MessageStyle::Information);
    }
    return true;
  }
  MessageBoxTextType(LoadResourceString(kExportFailed), MessageStyle::Error);
  return false;
}

// The LandXML file.

CXMLExportSetting::CXMLExportSetting(CExportCoordinatesWizard& wizard) : CWizardCEPage(kXmlPage), m_wizard(wizard) {
  OnClick(kFilterSwitch, [this] { EnableFilter(); });
  OnClick(kOneLayer, [this] { EnableFilter(); });
}

void CXMLExportSetting::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kFilterSwitch, m_filterSwitch);
  DDX_Check(dx, kOneLayer, m_choices.onlyOneLayer);
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_choices.layerId);
  DDX_Choice(dx, kXmlDescription, m_choices.description);
}

bool CXMLExportSetting::IsPageAvailable(bool) {
  // The controls have to be loaded before EnableFilter() runs, as it reads the ticks from the
  // controls and not from the members.
  LoadControls();
  EnableFilter();
  return true;
}

void CXMLExportSetting::EnableFilter() {
  // The layer can be chosen only with both ticks set; without the first, the second is greyed too
  // but keeps its tick. Reading the controls makes this work on a click, before anything has been
  // saved.
  const bool filter = IsDlgButtonChecked(kFilterSwitch);
  EnableDlgItem(kOneLayer, filter);
  EnableDlgItem(kLayer, filter && IsDlgButtonChecked(kOneLayer));
}

bool CXMLExportSetting::OnWizardFinish() {
  if (!UpdateData()) return false;
  CCorvaneDoc& document = m_wizard.Job().Document();
  const QString path = ChooseExportFile(document, LoadResourceString(kXmlFilter) + LoadResourceString(kAllFiles), "xml",
                                        /*withJobName=*/true);
  if (path.isEmpty()) return false;
  // The options are made from m_choices alone, which does not include m_filterSwitch, so the
  // switch has to be applied afterwards.
  LandXmlWriterOptions options = MakeLandXmlWriterOptions(document, m_choices, GetJobUnits().distance);
  // A greyed tick makes no parcels.
  if (!m_filterSwitch) options.layerFilter = false;
  CVDataFileSaveXML writer;
  writer.SetWriterOptions(options);
  switch (writer.Write(path, options.unit, document)) {
    case LandXmlFileWrite::Written:
      SayExported(kExported, path);
      // The names that follow only inform the surveyor: the file is kept and the wizard closes.
      if (!writer.GetPointsWithoutPosition().isEmpty()) {
        MessageBoxTextType(
            FormatResourceStringValue(kPointsWithoutPosition, writer.GetPointsWithoutPosition().join(", ")),
            MessageStyle::Information);
      }
      if (!writer.GetLinesOffTheEarth().isEmpty()) {
        MessageBoxTextType(FormatResourceStringValue(kLinesOffTheEarth, writer.GetLinesOffTheEarth().join(", ")),
                           MessageStyle::Information);
      }
      return true;
    case LandXmlFileWrite::NotCreated:
      MessageBoxTextType(FormatResourceStringValue(kCannotCreateFile, path), MessageStyle::Error);
      return false;
    case LandXmlFileWrite::NotWritten:
      MessageBoxTextType(FormatResourceStringValue(kCannotWrite, path), MessageStyle::Error);
      return false;
  }
  return false;
}

// The DXF drawing.

CExportCoordinatesDxf::CExportCoordinatesDxf(CExportCoordinatesWizard& wizard)
    : CWizardCEPage(kDxfPage), m_wizard(wizard), m_options(Memory().drawing) {
  OnClick(kNameBlocks, [this] {
    // Only the option: the sizes are checked at Finish, once they can be typed.
    m_options.nameBlocks = IsDlgButtonChecked(kNameBlocks);
    EnableLabelControls();
  });
}

void CExportCoordinatesDxf::DoDataExchange(CDataExchange& dx) {
  // This has to be exchanged before the sizes, because their range checks go by the value just
  // saved. A text height of 0 is refused with the tick set, being below 0.01, and accepted without
  // it.
  DDX_Check(dx, kNameBlocks, m_options.nameBlocks);
  DDX_Check(dx, kDescriptions, m_options.descriptions);
  DDX_TextDouble(dx, kTextHeight, m_options.textHeight);
  // The sizes matter only to labelled points, so a plain drawing needs none.
  if (m_options.nameBlocks) DDV_MinMaxDouble(dx, m_options.textHeight, kSmallestTextSize, kLargestTextSize);
  DDX_TextDouble(dx, kLineSpacing, m_options.lineSpacing);
  if (m_options.nameBlocks) DDV_MinMaxDouble(dx, m_options.lineSpacing, kSmallestTextSize, kLargestTextSize);
}

bool CExportCoordinatesDxf::IsPageAvailable(bool) {
  LoadControls();
  EnableLabelControls();
  return true;
}

void CExportCoordinatesDxf::EnableLabelControls() {
  // Goes by the option and not by the tick, so the click handler has to store the tick before
  // calling this.
  EnableDlgItems({kDescriptions, kTextHeight, kLineSpacing}, m_options.nameBlocks);
}

bool CExportCoordinatesDxf::OnWizardFinish() {
  if (!UpdateData()) return false;
  // Remembered once the values are accepted but before a path is chosen, so the options survive a
  // cancelled file dialog or a failed export.
  Memory().drawing = m_options;
  const QString path =
      ChooseExportFile(m_wizard.Job().Document(), LoadResourceString(kDxfFilter), "dxf", /*withJobName=*/true);
  if (path.isEmpty()) return false;
  QStringList linesLeftOut;
  QStringList pointsLeftOut;
  QStringList pointsWithoutPlace;
  switch (WriteDrawingFile(m_wizard.Job().Document(), path, m_wizard.GetSelection(), m_options, &linesLeftOut,
                           &pointsLeftOut, &pointsWithoutPlace)) {
    case DrawingExportResult::Written:
      SayExported(kPointsAndLinesExported, path);
      SayPointsOffTheEarth(pointsLeftOut);
      SayPointsWithoutPlace(pointsWithoutPlace);
      if (!linesLeftOut.isEmpty()) {
        MessageBoxTextType(FormatResourceStringValue(kLinesWithoutPlace, linesLeftOut.join(", ")),
                           MessageStyle::Information);
      }
      return true;
    // A cancel closes the wizard like a finished export, whereas a file that cannot be opened or
    // written leaves it open for another try.
    case DrawingExportResult::Cancelled:
      MessageBoxTextType(LoadResourceString(kExportCancelled), MessageStyle::Information);
      return true;
    case DrawingExportResult::CannotOpen:
      MessageBoxTextType(FormatResourceStringValue(kCannotCreateFile, path), MessageStyle::Error);
      return false;
    case DrawingExportResult::Failed:
      MessageBoxTextType(LoadResourceString(kExportFailed), MessageStyle::Error);
      return false;
  }
  return false;
}

// The wizard.

CExportCoordinatesWizard::CExportCoordinatesWizard(const JobHandle& job)
    : m_format(FindFormat(Memory().format) ? Memory().format : kFormats[0].format),
      m_job(job),
      m_selection(&job.Document().GetRecordDatabase()) {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButtonOnly();
  // The way through the pages comes from the ids that each OnWizardNext returns, not from this
  // order. The format page goes first, since the choice made there decides which of the others are
  // visited.
  AddPage(m_formatPage);
  AddPage(m_xmlPage);
  AddPage(m_cr5Page);
  AddPage(m_asciiSettings);
  AddPage(m_asciiColumns);
  AddPage(m_rawPage);
  AddPage(m_dxfPage);
}

CExportCoordinatesWizard::~CExportCoordinatesWizard() {
  // Kept after Cancel as well. The next wizard takes it up only if kFormats has a row for it, and
  // otherwise starts with the first row.
  Memory().format = m_format;
}

}  // namespace corvane
