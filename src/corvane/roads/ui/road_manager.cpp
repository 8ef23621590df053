#include "corvane/roads/ui/road_manager.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QFileInfo>

#include "corvane/core/job_context.h"
#include "corvane/core/units.h"
#include "corvane/curves/ui/alignment_pob_prompt.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/landxml_options.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_to_lnx.h"
#include "corvane/roads/road_xml_files.h"
#include "corvane/roads/road_xml_problems.h"
#include "corvane/roads/ui/road_viewer.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21406};
constexpr ControlId kList{539};
constexpr ControlId kPlan{1150};
constexpr ControlId kProfile{1159};
constexpr ControlId kImport{396};
constexpr ControlId kExport{406};
constexpr ControlId kView{399};
constexpr ControlId kDelete{349};

constexpr IconId kRoadIcon{224};
constexpr TextId kNameHeading{1445};
constexpr TextId kAskDelete{2002};
constexpr TextId kNoDeleteOverOtherScreens{7638};
constexpr TextId kNameTaken{2755};
constexpr TextId kImportTitle{3210};
constexpr TextId kLegacyRoadFilter{5859};
constexpr TextId kExportNotWritten{2491};
constexpr TextId kRoadXmlFilter{7531};
constexpr TextId kXmlDataFilter{3625};
constexpr TextId kHasSuperelevation{7537};
constexpr TextId kAskFileUnit{7605};
constexpr TextId kAskSideSlopeForm{7611};
constexpr TextId kGradesInPerCent{7612};
constexpr TextId kRatios{7613};
constexpr double kPerCent = 100;
constexpr TextId kStoringRoad{5354};
constexpr TextId kImportedRoadXml{7647};
constexpr TextId kImportedLegacyRoad{7648};
constexpr TextId kImportedXmlData{7649};
constexpr TextId kNotStored{8984};
constexpr TextId kProfileWithoutStations{15103};

constexpr ColorRef kPreviewColour = MakeColor(0, 0, 0);
constexpr int kPreviewWidth = 3;

/// For one program run, shared by the road exports and imports.
QString& RememberedExportFolder() {
  static QString folder;
  return folder;
}

void ShowRoadMessages(const CCorvaneDoc& job, const QStringList& messages) {
  QStringList shown = messages;
  shown.removeAll(QString());
  if (!shown.isEmpty()) job.GetScreens().ShowRoadProblems(shown);
}

/// Adds the record to the job and builds its road, under the wait box.
bool StoreImportedRoad(const CCorvaneDoc& job, std::unique_ptr<CSurveyFileRecordLnxRoad> record) {
  const framework::CWaitDialog wait(kStoringRoad);
  return GetJobRoads(job).Store(std::move(record), true);
}

/// The road-XML record of a road read from a legacy road file, or none after showing why.
std::unique_ptr<CSurveyFileRecordLnxRoad> ConvertLegacyRoad(const CCorvaneDoc& job, CRoadRecord& road,
                                                            const QString& name) {
  auto record = std::make_unique<CSurveyFileRecordLnxRoad>();
  record->m_Name = name;
  record->m_StationInterval = DefaultStationInterval();
  record->m_RoadScaleFactor = 1.0;
  record->m_crosssectionInterpolationMethod = LnxInterpolation::CrossSlope;
  CPolyRecord& alignment = road.GetAlignment();
  QStringList messages;
  CTemplteNameList names;
  SampleStationList samples;
  const bool converted =
      ConvertHorizontalAlignmentToLnx(&alignment, record->m_horizontalElements, record->m_horizAlignSpiralType,
                                      record->m_HAL_StartStation, record->m_HAL_EndStation,
                                      record->m_HAL_StartPoint_KeyinMethod, record->m_HAL_StartPoint) &&
      ConvertVerticalAlignmentToLnx(&alignment, record->m_verticalElements, record->m_VAL_StartStation,
                                    record->m_VAL_EndStation) &&
      ConvertApplyTemplatesToLnx(&road, record->m_VAL_StartStation, names, samples, record->m_templateApplications) &&
      ConvertTemplatesToLnx(&road, names, samples, record->m_templates);
  if (converted) return record;
  ShowRoadMessages(job, messages);
  return nullptr;
}

}  // namespace

QString& RememberedRoadImportExtension() {
  static QString extension;
  return extension;
}

CLnxManageRoads::CLnxManageRoads(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_overOtherScreens(IsHardwareKeyCommand()) {
  m_list.SetExtendedStyle(ListStyle::MultipleSelection);
  m_profile.SetFixedScale(1.0);
  m_plan.SetDisplayFlags(false, true);
  OnNotify(kList, Notification::Select, [this] { UpdatePreviews(); });
  OnNotify(kList, Notification::DoubleClick, [this] { OnView(); });
  OnClick(kView, [this] { OnView(); });
  OnClick(kDelete, [this] { OnDelete(); });
  OnClick(kExport, [this] { OnExport(); });
  OnClick(kImport, [this] { OnImport(); });
}

CLnxManageRoads::~CLnxManageRoads() = default;

void CLnxManageRoads::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
  DDX_Control(dx, kPlan, m_plan);
  DDX_Control(dx, kProfile, m_profile);
}

void CLnxManageRoads::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_list.AddIcon(kRoadIcon);
  m_list.AddColumn(framework::LoadResourceString(kNameHeading));
  const CRoadRecord* current = GetJobRoads(m_job.Document()).CurrentRoad();
  Fill(0);
  if (current) {
    if (const std::optional<int> row = m_list.SelectItemByData(Param(current))) m_list.EnsureVisible(*row);
  }
  m_initialised = true;
  UpdatePreviews();
}

std::vector<CRoadRecord*> CLnxManageRoads::SelectedRoads() const {
  std::vector<CRoadRecord*> roads;
  for (const int row : m_list.GetSelectedItems()) roads.push_back(m_list.GetItemData(row).As<CRoadRecord*>());
  return roads;
}

void CLnxManageRoads::Fill(int selected) {
  m_filled = false;
  m_list.DeleteAllItems();
  // The newest road is the first row.
  const std::vector<CRoadRecord*> roads = GetJobRoads(m_job.Document()).Roads();
  for (auto road = roads.rbegin(); road != roads.rend(); ++road) {
    m_list.AddRow({(*road)->GetName()}, Param(*road), 0);
  }
  if (m_list.GetItemCount() > 0) m_list.SelectItem(std::clamp(selected, 0, m_list.GetItemCount() - 1));
  m_list.FitColumnsToWidth();
  m_filled = true;
  UpdatePreviews();
}

void CLnxManageRoads::FillSelecting(const QString& name) {
  const QString wanted = framework::RemoveFileExtension(framework::GetFileNameFromPath(name));
  Fill(0);
  if (wanted.isEmpty()) return;
  int found = m_list.GetItemCount() - 1;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (m_list.GetItemData(row).As<CRoadRecord*>()->GetName().compare(wanted, Qt::CaseInsensitive) == 0) found = row;
  }
  if (found >= 0) m_list.SelectItem(found);
  UpdatePreviews();
}

void CLnxManageRoads::UpdatePreviews() {
  if (!m_initialised || !m_filled) return;
  for (CMiniPreviewMapCtrl* preview : {&m_plan, &m_profile}) preview->ClearPreviewAndRedraw(true);
  const std::vector<CRoadRecord*> roads = SelectedRoads();
  EnableDlgItem(kImport, roads.size() < 2);
  EnableDlgItem(kDelete, !roads.empty());
  EnableDlgItem(kView, roads.size() == 1);
  EnableDlgItem(kExport, roads.size() == 1);
  if (roads.size() != 1) return;
  CRoadRecord& road = *roads.front();
  GetJobRoads(m_job.Document()).SetCurrentRoad(&road);
  m_plan.AddPreviewRoad(road, true, kPreviewColour, kPreviewWidth);
  m_profile.AddPreviewRoad(road, false, kPreviewColour, kPreviewWidth);
  for (CMiniPreviewMapCtrl* preview : {&m_plan, &m_profile}) preview->ZoomToPreviewExtents(false);
}

bool CLnxManageRoads::PreTranslateMessage(const KeyEvent& key) {
  if (key.down && key.key == VirtualKey::Delete) {
    OnDelete();
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

void CLnxManageRoads::OnView() {
  const std::vector<CRoadRecord*> roads = SelectedRoads();
  if (roads.size() != 1) return;
  CViewRoadsDlg viewer(m_job, this);
  viewer.m_pRoad = roads.front();
  std::ignore = viewer.DoModal();  // the screen keeps or drops its own work either way
}

void CLnxManageRoads::OnDelete() {
  if (m_overOtherScreens) {
    // A screen beneath may be working on the road.
    MessageBoxById(kNoDeleteOverOtherScreens);
    return;
  }
  const std::vector<int> rows = m_list.GetSelectedItems();
  if (rows.empty()) return;
  if (MessageBoxByIdType(kAskDelete, MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) !=
      DialogResult::Yes) {
    return;
  }
  bool isDeleted = true;
  for (CRoadRecord* road : SelectedRoads()) isDeleted = GetJobRoads(m_job.Document()).Delete(road) && isDeleted;
  if (!isDeleted) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  Fill(rows.front());
}

void CLnxManageRoads::OnExport() {
  const std::vector<CRoadRecord*> roads = SelectedRoads();
  const CSurveyFileRecordLnxRoad* data = roads.empty() ? nullptr : roads.front()->GetLnxRecord();
  if (!data) return;
  const CCorvaneDoc& job = m_job.Document();
  const QString jobTitle = framework::RemoveFileExtension(framework::GetFileNameFromPath(job.GetJobFilePath()));
  const QString name = framework::RecordExportFileName(jobTitle, data->m_Name);
  CFileDialogCE dialog(/*open=*/false, "lnx", name,
                       FileDialogFlags::AskBeforeOverwriting | FileDialogFlags::FolderMustExist,
                       framework::LoadResourceString(kRoadXmlFilter) + "|");
  const QString& remembered = RememberedExportFolder();
  dialog.m_strInitialFolder = !remembered.isEmpty() && QFileInfo(remembered).isDir()
                                  ? remembered
                                  : framework::GetFolderFromPath(job.GetJobFilePath());
  if (dialog.DoModal() != DialogResult::Ok) return;
  const framework::CWaitCursor wait;
  const QString path = dialog.GetPathName();
  RememberedExportFolder() = framework::GetFolderFromPath(path);
  bool cancelled = false;
  if (WriteRoadXmlFile(job, *data, path, cancelled)) {
    PlayFeedbackSound(FeedbackSound::Success);
  } else if (!cancelled) {
    MessageBoxByIdType(kExportNotWritten, MessageStyle::Error);
  }
}

void CLnxManageRoads::OnImport() {
  const QString filter = framework::LoadResourceString(kRoadXmlFilter) +
                         framework::LoadResourceString(kLegacyRoadFilter) +
                         framework::LoadResourceString(kXmlDataFilter) + "|";
  CFileDialogCE dialog(/*open=*/true, RememberedRoadImportExtension(), {},
                       FileDialogFlags::FolderMustExist | FileDialogFlags::FileMustExist, filter);
  dialog.m_strTitle = framework::LoadResourceString(kImportTitle);
  if (dialog.DoModal() != DialogResult::Ok) return;
  const QString path = dialog.GetPathName();
  const QFileInfo file(path);
  RememberedRoadImportExtension() = file.suffix();
  if (file.fileName().endsWith(".xml", Qt::CaseInsensitive)) {
    ImportXmlDataFile(path);
    return;
  }
  QString roadName;
  const bool roadXml = file.fileName().endsWith(".lnx", Qt::CaseInsensitive);
  if (!(roadXml ? ImportRoadXml(path, roadName) : ImportLegacyRoad(path, roadName))) return;
  FillSelecting(roadName);
  const QString note = roadXml
                           ? Format(framework::LoadResourceString(kImportedRoadXml), file.completeBaseName(), roadName)
                           : Format(framework::LoadResourceString(kImportedLegacyRoad), roadName);
  // A note of the import only: the road is in the job.
  std::ignore = m_job.Document().AddNote(NoteType::Program, note);
}

bool CLnxManageRoads::IsNameTaken(const QString& name) const {
  const CRoadRecord* namesake = GetJobRoads(m_job.Document()).FindNamed(framework::RemoveFileExtension(name));
  if (!namesake) return false;
  MessageBoxTextType(Format(framework::LoadResourceString(kNameTaken), namesake->GetName()), MessageStyle::Error);
  return true;
}

void CLnxManageRoads::ImportXmlDataFile(const QString& path) {
  const QString title = QFileInfo(path).completeBaseName();
  if (IsNameTaken(title) || !IsXmlDomAvailable()) return;
  // The roads of the file only: its points, plain alignments, surfaces and other data stay out of the job.
  LandXmlReaderOptions options;
  options.skipSections = {true, true, false, true, true};
  CVDataFileLoadXML importer(
      m_job.Document(),
      [this](const CPointRecord& existing, const ImportedPoint& imported, bool isReferenced, const QString& proposed) {
        return m_job.Document().GetScreens().AskAboutExistingPoint(existing, imported, isReferenced, proposed);
      },
      [](const QString&, const QString&, const QString&) { return std::optional<ValidPointNameReply>(); });
  importer.SetReaderOptions(options);
  // The import shows its log, with what it stored or why it could not.
  std::ignore = importer.Import(path, QFileInfo(path).fileName());
  FillSelecting(title);
  // A note of the import only: the log has said what the job took.
  std::ignore =
      m_job.Document().AddNote(NoteType::Program, Format(framework::LoadResourceString(kImportedXmlData), title));
}

bool CLnxManageRoads::ImportRoadXml(const QString& path, QString& roadName) {
  std::unique_ptr<CSurveyFileRecordLnxRoad> record;
  QStringList messages;
  bool cancelled = false;
  if (!ReadRoadXmlFile(m_job.Document(), path, record, messages, cancelled)) {
    if (!cancelled) ShowRoadMessages(m_job.Document(), messages);
    return false;
  }
  if (IsNameTaken(record->m_Name)) return false;
  // Superelevation and widening reach the road through its generated templates only; a file that lists them apart
  // would be staked without them.
  if (!record->m_superelevations.empty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kHasSuperelevation, MessageStyle::Error);
    return false;
  }
  TakeFileUnit(path, *record);
  TakeSideSlopeForm(path, *record);
  // A side given a template that the file does not hold, or holds twice, would be built without it, or with the
  // first of the two, templates out of order would lose one, equations out of order would number the zones wrongly,
  // and a back station that the stations before it do not reach would place typed stations elsewhere: staked so
  // without a word.
  if (const QStringList problems = RoadXmlRecordProblems(*record); !problems.isEmpty()) {
    ShowRoadMessages(m_job.Document(), problems);
    return false;
  }
  roadName = record->m_Name;
  // A profile that gives no start or end station is read without its elements, as the format says, and the road comes
  // in without an elevation anywhere: the surveyor is told so, with what else the reader said.
  const bool isWithoutProfile = messages.contains(framework::LoadResourceString(kProfileWithoutStations));
  if (!StoreImportedRoad(m_job.Document(), std::move(record))) return false;
  if (isWithoutProfile) ShowRoadMessages(m_job.Document(), messages);
  return true;
}

void CLnxManageRoads::TakeFileUnit(const QString& path, CSurveyFileRecordLnxRoad& record) const {
  // A road file does not say in which unit its numbers are. In a job in feet, the surveyor may have written it in
  // feet: only the surveyor can tell. A file this program wrote holds metres, whatever the unit of the job it came
  // from, and answered "feet" its road would come in a third of its size.
  const DistanceUnit jobUnit = GetJobUnits().distance;
  if (jobUnit == DistanceUnit::Metres || IsRoadXmlFileOfThisProgram(path)) return;
  const QString question = FormatResourceStringValue(kAskFileUnit, QFileInfo(path).fileName());
  const DialogResult unit =
      MessageBoxTextWithLabels(question, MessageStyle::YesNo | MessageStyle::Question, GetDistanceUnitNameFor(jobUnit),
                               GetDistanceUnitNameFor(DistanceUnit::Metres));
  if (unit == DialogResult::Yes) ScaleRoadLengths(record, DisplayDistanceToMeters(1.0));
}

void CLnxManageRoads::TakeSideSlopeForm(const QString& path, CSurveyFileRecordLnxRoad& record) const {
  // The format gives side slopes as grades in per cent, as the program writes them. A file written by hand may give
  // them as the ratios a surveyor speaks of (2 for 2:1), which read as grades are slopes no road has: only the
  // surveyor can tell. A file this program wrote says so and gives them as it holds them.
  const std::vector<double> flat = FlatSideSlopeGrades(record);
  if (flat.empty() || IsRoadXmlFileOfThisProgram(path)) return;
  QStringList slopes;
  for (const double grade : flat) {
    slopes << Format("%s (%s:1)", FormatPercent(grade / kPerCent), FormatSlopeRatio(kPerCent / grade));
  }
  const QString question =
      FormatResourceStringValue(kAskSideSlopeForm, QFileInfo(path).fileName(), slopes.join(QStringLiteral(", ")));
  const DialogResult form =
      MessageBoxTextWithLabels(question, MessageStyle::YesNo | MessageStyle::Question,
                               framework::LoadResourceString(kGradesInPerCent), framework::LoadResourceString(kRatios));
  if (form == DialogResult::No) ReadSideSlopesAsRatios(record);
}

bool CLnxManageRoads::ImportLegacyRoad(const QString& path, QString& roadName) {
  const QFileInfo file(path);
  // The road reads its file from the file's folder; the surveyor names it before it is stored.
  CRoadRecord road(file.fileName());
  road.SetFolder(framework::GetFolderFromPath(path));
  QStringList messages;
  if (!road.LoadRd5(&messages)) {
    ShowRoadMessages(m_job.Document(), messages);
    return false;
  }
  double start = platform::kUnset;
  for (const RoadSide side : kRoadSides) {
    for (const auto& roadTemplate : road.Side(side).templates) {
      if (!IsSet(start) || roadTemplate->GetStartStation() < start) start = roadTemplate->GetStartStation();
    }
  }
  if (IsSet(start)) road.GetAlignment().SetStartStation(start);
  road.GetAlignment().SetName(road.GetName());
  if (!road.CheckRoad(&messages, true, true)) {
    ShowRoadMessages(m_job.Document(), messages);
    return false;
  }
  CEditAlignmentPromptPOB prompt(m_job, true, road.GetAlignment(), this);
  if (prompt.DoModal() != DialogResult::Ok) return false;
  // A start station typed in the prompt moves the alignment, not the templates, which must still begin with it.
  messages.clear();
  if (!road.CheckRoad(&messages, true, false)) {
    ShowRoadMessages(m_job.Document(), messages);
    return false;
  }
  const QString name = road.GetAlignment().GetName();
  if (IsNameTaken(name)) return false;
  std::unique_ptr<CSurveyFileRecordLnxRoad> record = ConvertLegacyRoad(m_job.Document(), road, name);
  if (!record) return false;
  roadName = record->m_Name;
  return StoreImportedRoad(m_job.Document(), std::move(record));
}

}  // namespace corvane
