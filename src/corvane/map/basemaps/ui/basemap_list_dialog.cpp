#include "corvane/map/basemaps/ui/basemap_list_dialog.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "corvane/core/job_context.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/file_copy.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/basemap_loading.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/basemaps/ui/basemap_edit_dialog.h"
#include "corvane/map/basemaps/ui/basemap_orient_wizard.h"
#include "corvane/map/basemaps/ui/job_basemaps.h"
#include "corvane/settings/settings.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20613};
constexpr ControlId kList{539};
constexpr ControlId kAdd{654};
constexpr ControlId kDelete{1316};
constexpr ControlId kEdit{288};
constexpr ControlId kMoveUp{2482};
constexpr ControlId kMoveDown{2483};
constexpr ControlId kOrient{2815};

constexpr TextId kFileHeading{5397};
constexpr TextId kShownHeading{5575};
constexpr TextId kElementsHeading{5345};
constexpr TextId kShown{4012};
constexpr TextId kHidden{4015};
constexpr TextId kAlreadyABasemap{4359};
constexpr TextId kCopyIntoJobFolder{4204};
constexpr TextId kReplaceInJobFolder{4205};
constexpr TextId kCannotCopy{4208};
constexpr TextId kCopyButton{4210};
constexpr TextId kCancelButton{3563};
constexpr TextId kLoadingTitle{2818};
constexpr TextId kPleaseWait{1359};
constexpr TextId kOnlyDrawingsArePlaced{6371};
constexpr TextId kNotStored{8984};
constexpr TextId kSharesWorldFile{9997};
constexpr TextId kPlacedByTiffWorldFile{9735};

constexpr int kShownColumn = 1;

int g_openLists = 0;

/// A record that the surveyor changed goes into the job at once; one that the job cannot take is said so.
void WriteIfChanged(CCorvaneDoc& job, CBasemapRecord& record) {
  if (record.IsChanged() && !GetJobBasemaps(job).Write(record)) {
    framework::MessageBoxByIdType(kNotStored, framework::MessageStyle::Error);
  }
}

CBasemapDatabase& Records(CCorvaneDoc& job) {
  return GetBasemapDatabase(job);
}

QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

bool SameFolder(const QString& a, const QString& b) {
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

/// The files that travel with a base map: a shape file's index, table and projection, an image's world file. An image
/// takes whichever world file beside it its reader finds first, of any of the three extensions, so all three travel:
/// with only its own kind's, a JPEG placed by a ".TFW" file lost its place in the copy, and one beside two world files
/// was placed by the other one.
QStringList CompanionNames(const QString& name) {
  const QString stem = framework::RemoveFileExtension(name);
  const QString extension = framework::GetFileExtension(name).toUpper();
  if (GetBasemapFileKind(name) == BasemapFileKind::Shp) return {stem + ".SHX", stem + ".DBF", stem + ".PRJ"};
  if (extension == "TIF" || extension == "JPG") return {stem + ".TFW", stem + ".JGW", stem + ".JPW"};
  return {};
}

/// An image of the same name but the other kind that the job's folder holds, where either folder holds a world file
/// of that name: an image takes the first world file beside it of any image's extension, so the two would share one,
/// and the copy would move the other image, or place this one where the other lies. Empty where there is none.
QString ImageSharingWorldFile(const QString& name, const QString& sourceFolder, const QString& jobFolder) {
  const QString extension = framework::GetFileExtension(name).toUpper();
  if (extension != "TIF" && extension != "JPG") return {};
  const QString stem = framework::RemoveFileExtension(name);
  const QString other = stem + (extension == "TIF" ? ".JPG" : ".TIF");
  const QString otherPath = platform::ResolvePath(jobFolder + other);
  if (!platform::FileExists(otherPath)) return {};
  const QStringList worldFiles = CompanionNames(name);
  const bool placedByName = std::ranges::any_of(worldFiles, [&](const QString& worldFile) {
    return platform::FileExists(platform::ResolvePath(sourceFolder + worldFile)) ||
           platform::FileExists(platform::ResolvePath(jobFolder + worldFile));
  });
  return placedByName ? framework::GetFileNameFromPath(otherPath) : QString();
}

/// A TIFF of the same name beside a JPEG in the folder, and that TIFF's ".TFW" world file, which the JPEG would be
/// placed by: an image takes the first world file of its name, a ".TFW" before its own ".JGW" or ".JPW", and the
/// JPEG would be drawn where the TIFF lies. None where the folder holds no such pair.
std::optional<std::pair<QString, QString>> TiffWorldFilePlacingJpeg(const QString& name, const QString& folder) {
  if (framework::GetFileExtension(name).toUpper() != "JPG") return std::nullopt;
  const QString stem = framework::RemoveFileExtension(name);
  const QString tiff = platform::ResolvePath(folder + stem + ".TIF");
  const QString worldFile = platform::ResolvePath(folder + stem + ".TFW");
  if (!platform::FileExists(tiff) || !platform::FileExists(worldFile)) return std::nullopt;
  return std::pair{framework::GetFileNameFromPath(tiff), framework::GetFileNameFromPath(worldFile)};
}

bool CopyIntoJob(const QString& source, const QString& target) {
  return CopyFileWithProgress(source, target, false, [](int) { return true; });
}

/// Copies the file and those that exist of its companions; false, after saying so, when one cannot be copied.
bool CopyWithCompanions(const QString& name, const QString& sourceFolder, const QString& jobFolder) {
  const auto copy = [&](const QString& file) {
    if (CopyIntoJob(platform::ResolvePath(sourceFolder + file), jobFolder + file)) return true;
    framework::MessageBoxTextType(platform::Format(Text(kCannotCopy), file, jobFolder), framework::MessageStyle::Error);
    return false;
  };
  if (!copy(name)) return false;
  for (const QString& companion : CompanionNames(name)) {
    if (platform::FileExists(platform::ResolvePath(sourceFolder + companion)) && !copy(companion)) return false;
  }
  return true;
}

}  // namespace

CBaseMapListDlg::CBaseMapListDlg(const JobHandle& job, CBasemapSet& basemaps, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_basemaps(basemaps) {
  ++g_openLists;
  ShowCloseButton();
  LoadJobBasemaps(m_job.Document());
  OnClick(kAdd, [this] { OnAdd(); });
  OnClick(kDelete, [this] { OnDelete(); });
  OnClick(kEdit, [this] { OnEdit(); });
  OnClick(kMoveUp, [this] { OnMoveUp(); });
  OnClick(kMoveDown, [this] { OnMoveDown(); });
  OnClick(kOrient, [this] { OnOrient(); });
  OnNotify(kList, Notification::Select, [this] { UpdateButtons(); });
  OnNotify(kList, Notification::DoubleClick, [this] { OnEdit(); });
  OnNotify(kList, Notification::ItemClick, [this](const Command& click) { OnItemClick(click.row, click.column); });
}

CBaseMapListDlg::~CBaseMapListDlg() {
  --g_openLists;
}

int CBaseMapListDlg::GetOpenCount() {
  return g_openLists;
}

void CBaseMapListDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kList, m_list);
}

void CBaseMapListDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (GetOpenCount() > 1) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  m_list.AddColumn(Text(kFileHeading));
  m_list.AddColumn(Text(kShownHeading), ColumnAlign::Right);
  m_list.AddColumn(Text(kElementsHeading), ColumnAlign::Right);
  m_list.SetTextSource([this](int row, int column) { return CellText(row, column); });
  Refill(0);
}

int CBaseMapListDlg::RowCount() const {
  return m_basemaps.GetCount();
}

CBasemap* CBaseMapListDlg::BasemapAt(int row) const {
  const std::vector<std::int32_t> ids = m_basemaps.GetIds();
  const int position = PositionOf(row);
  return position >= 0 && position < static_cast<int>(ids.size()) ? m_basemaps.Find(ids[position]) : nullptr;
}

CBasemapRecord* CBaseMapListDlg::RecordAt(int row) const {
  return row >= 0 && row < RowCount() ? Records(m_job.Document()).Find(PositionOf(row)) : nullptr;
}

QString CBaseMapListDlg::CellText(int row, int column) const {
  const CBasemap* basemap = BasemapAt(row);
  if (!basemap) return {};
  switch (column) {
    case 0:
      return framework::GetFileNameFromPath(basemap->GetFilePath());
    case kShownColumn:
      return Text(basemap->IsVisible() ? kShown : kHidden);
    default:
      return basemap->HasElements() ? QString::number(basemap->GetElementCount()) : QString();
  }
}

void CBaseMapListDlg::Refill(int selectedRow) {
  m_list.SetItemCount(RowCount());
  m_list.ClearSelection();
  if (selectedRow >= 0 && selectedRow < RowCount()) m_list.SelectItem(selectedRow);
  m_list.AutoSizeColumns();
  UpdateButtons();
}

void CBaseMapListDlg::UpdateButtons() {
  const std::vector<int> selected = m_list.GetSelectedItems();
  const bool one = selected.size() == 1;
  const int row = one ? selected.front() : -1;
  EnableDlgItem(kEdit, one);
  EnableDlgItem(kOrient, one);
  EnableDlgItem(kDelete, !selected.empty());
  EnableDlgItem(kMoveUp, RowCount() >= 2 && one && row != 0);
  EnableDlgItem(kMoveDown, RowCount() >= 2 && one && row != RowCount() - 1);
  EnableDlgItem(kAdd, true);
}

std::int32_t CBaseMapListDlg::AddBasemapFile() {
  const platform::CWaitCursor wait;
  CSettings& settings = GetSettings();
  framework::CFileDialogCE chooser(true, settings.m_files.lastUsedBasemapExtension, {},
                                   framework::FileDialogFlags::FileMustExist, CBasemapSet::GetFileFilter());
  if (chooser.DoModal() != DialogResult::Ok || chooser.GetPathName().isEmpty()) return 0;

  const QString chosen = chooser.GetPathName();
  const QString sourceFolder = framework::GetFolderFromPath(chosen);
  const QString jobFolder = framework::GetFolderFromPath(m_job.Document().GetJobFilePath());
  const QString name = framework::GetFileNameFromPath(chosen);
  settings.m_files.lastUsedBasemapExtension = framework::GetFileExtension(name);

  for (const CBasemapRecord* record : Records(m_job.Document()).Records()) {
    if (record->GetFileName().compare(name, Qt::CaseInsensitive) == 0) {
      framework::MessageBoxTextType(platform::Format(Text(kAlreadyABasemap), name), framework::MessageStyle::Error);
      return 0;
    }
  }

  QString path = chosen;
  if (!SameFolder(sourceFolder, jobFolder)) {
    const QString copyQuestion = platform::Format(Text(kCopyIntoJobFolder), name);
    if (framework::MessageBoxTextWithLabels(copyQuestion,
                                            framework::MessageStyle::YesNo | framework::MessageStyle::Question,
                                            Text(kCopyButton), Text(kCancelButton)) != DialogResult::Yes) {
      return 0;
    }
    if (platform::FileExists(platform::ResolvePath(jobFolder + name)) &&
        framework::MessageBoxTextType(platform::Format(Text(kReplaceInJobFolder), name, jobFolder),
                                      framework::MessageStyle::YesNo | framework::MessageStyle::Warning) !=
            DialogResult::Yes) {
      return 0;
    }
    if (const QString other = ImageSharingWorldFile(name, sourceFolder, jobFolder); !other.isEmpty()) {
      framework::MessageBoxTextType(platform::Format(Text(kSharesWorldFile), name, other),
                                    framework::MessageStyle::Error);
      return 0;
    }
    if (!CopyWithCompanions(name, sourceFolder, jobFolder)) return 0;
    path = jobFolder + name;
  } else if (const auto tiff = TiffWorldFilePlacingJpeg(name, jobFolder)) {
    framework::MessageBoxTextType(platform::Format(Text(kPlacedByTiffWorldFile), name, tiff->first, tiff->second),
                                  framework::MessageStyle::Error);
    return 0;
  }

  framework::CCancelDialog progress;
  // Fails only for a window that is open already; the loading goes on without it.
  (void)progress.Create(Text(kLoadingTitle), Text(kPleaseWait));
  m_basemaps.SetProgressCallback([&progress](int percent) { return BasemapLoadProgress(percent, progress); });
  m_basemaps.SetGeodeticConverter(JobGeodeticConverter(m_job.Document()));
  BasemapStatus status = BasemapStatus::Failed;
  const std::int32_t id = m_basemaps.LoadBasemap(path, MetresPerUnit(GetJobUnits().distance), status);
  m_basemaps.SetProgressCallback({});
  progress.EndDialog(DialogResult::Cancel);
  if (id == 0) {
    framework::MessageBoxTextType(BasemapLoadErrorText(status, name), framework::MessageStyle::Error);
  } else if (const CBasemap* basemap = m_basemaps.Find(id)) {
    if (const QString unplaced = BasemapUnplacedText(*basemap, name); !unplaced.isEmpty())
      framework::MessageBoxTextType(unplaced, framework::MessageStyle::Warning);
  }
  return id;
}

void CBaseMapListDlg::OnAdd() {
  const std::int32_t id = AddBasemapFile();
  if (id == 0) return;
  CBaseMapEditDlg edit(m_basemaps, nullptr, id, true, this);
  if (edit.DoModal() != DialogResult::Ok) return;
  CBasemap* basemap = m_basemaps.Find(id);
  if (!basemap) return;

  const BasemapDisplaySettings style = basemap->GetDisplaySettings();
  auto made = std::make_unique<CBasemapRecord>(
      id, m_basemaps.GetCount() - 1, framework::GetFileNameFromPath(basemap->GetFilePath()), basemap->IsVisible(),
      style.lineColor, style.filled, style.fillColor, style.pointSymbol);
  CBasemapRecord* record = GetJobBasemaps(m_job.Document()).Add(std::move(made));
  if (!record) {
    (void)m_basemaps.Unload(id);
    Refill(0);
    return;
  }
  const DistanceUnit jobUnits = GetJobUnits().distance;
  record->SetUnits(jobUnits);
  if (edit.GetGeneralUnits() != jobUnits) {
    basemap->SetScale(1 / MetresPerUnit(jobUnits));
    basemap->ApplyScale();
    record->SetUnits(edit.GetGeneralUnits());
    basemap->SetScale(MetresPerUnit(edit.GetGeneralUnits()));
    basemap->ApplyScale();
    basemap->SetDisplaySettings(style);
    basemap->ApplyDisplaySettings();
  }
  for (const auto& [name, layer] : basemap->Layers()) {
    const CBasemapRecord::LayerFlags flags = layer.IsSelectable() ? CBasemapRecord::kVisibleAndSelectable
                                             : layer.IsVisible()
                                                 ? CBasemapRecord::LayerFlags(CBasemapRecord::LayerFlag::Visible)
                                                 : CBasemapRecord::LayerFlags();
    (void)record->AddLayer(name, flags);
  }
  WriteIfChanged(m_job.Document(), *record);
  Refill(0);
}

void CBaseMapListDlg::OnEdit() {
  const int row = m_list.GetSelectedItem();
  CBasemap* basemap = BasemapAt(row);
  CBasemapRecord* record = RecordAt(row);
  if (!basemap || !record) return;
  CBaseMapEditDlg edit(m_basemaps, record, basemap->GetId(), false, this);
  if (edit.DoModal() != DialogResult::Ok) return;
  const BasemapDisplaySettings style = basemap->GetDisplaySettings();
  record->SetStyle(style.lineColor, style.fillColor, style.filled, style.pointSymbol);
  record->SetVisible(basemap->IsVisible());
  // The base map at this row is loaded; layers it has lost stay in the record, which is written all the same.
  (void)SyncLayersFromBasemap(*record, m_basemaps);
  WriteIfChanged(m_job.Document(), *record);
  m_list.RedrawItems();
}

void CBaseMapListDlg::OnDelete() {
  const platform::CWaitCursor wait;
  const std::size_t rounds = m_list.GetSelectedItems().size();
  bool isDeleted = true;
  for (std::size_t round = 0; round < rounds; ++round) {
    const std::vector<int> selected = m_list.GetSelectedItems();
    if (selected.empty()) break;
    const int row = selected.front();
    CBasemap* basemap = BasemapAt(row);
    CBasemapRecord* record = RecordAt(row);
    if (basemap) (void)m_basemaps.Unload(basemap->GetId());
    if (record && !GetJobBasemaps(m_job.Document()).Delete(*record)) isDeleted = false;
    m_list.DeleteItem(row);
  }
  Refill(-1);
  // A base map that the job cannot drop is unloaded all the same, and loads again when the job is opened.
  if (!isDeleted) framework::MessageBoxByIdType(kNotStored, framework::MessageStyle::Error);
}

void CBaseMapListDlg::OnMoveUp() {
  const int row = m_list.GetSelectedItem();
  CBasemap* basemap = BasemapAt(row);
  if (!basemap || row <= 0) return;
  const int position = PositionOf(row);
  if (!m_basemaps.MoveUp(basemap->GetId())) return;
  const bool stored = Records(m_job.Document()).MoveUp(position);
  Refill(row - 1);
  // The maps are drawn in the new order now; the job takes it with its next change that it can store.
  if (!stored) framework::MessageBoxByIdType(kNotStored, framework::MessageStyle::Error);
}

void CBaseMapListDlg::OnMoveDown() {
  const int row = m_list.GetSelectedItem();
  CBasemap* basemap = BasemapAt(row);
  if (!basemap || row >= RowCount() - 1) return;
  const int position = PositionOf(row);
  if (!m_basemaps.MoveDown(basemap->GetId())) return;
  const bool stored = Records(m_job.Document()).MoveDown(position);
  Refill(row + 1);
  // The maps are drawn in the new order now; the job takes it with its next change that it can store.
  if (!stored) framework::MessageBoxByIdType(kNotStored, framework::MessageStyle::Error);
}

void CBaseMapListDlg::OnOrient() {
  const int row = m_list.GetSelectedItem();
  CBasemapRecord* record = RecordAt(row);
  CBasemap* basemap = BasemapAt(row);
  if (!record || !basemap) return;
  const BasemapFileKind kind = GetBasemapFileKind(basemap->GetFilePath());
  if (kind != BasemapFileKind::Shp && kind != BasemapFileKind::Dxf) {
    framework::MessageBoxById(kOnlyDrawingsArePlaced);
    return;
  }
  std::vector<std::pair<CBasemap*, bool>> shown;
  for (const std::int32_t id : m_basemaps.GetIds()) {
    CBasemap* other = m_basemaps.Find(id);
    shown.emplace_back(other, other->IsVisible());
    other->SetVisible(other == basemap);
  }
  CBasemapOrientWizard wizard(*basemap, record);
  (void)wizard.DoModal();  // the screen keeps or drops its own work either way
  for (const auto& [other, visible] : shown) other->SetVisible(visible);
  WriteIfChanged(m_job.Document(), *record);
  m_list.RedrawItems();
}

void CBaseMapListDlg::OnItemClick(int row, int column) {
  if (column != kShownColumn || m_list.GetSelectedItems().size() != 1) return;
  CBasemap* basemap = BasemapAt(row);
  CBasemapRecord* record = RecordAt(row);
  if (!basemap) return;
  basemap->SetVisible(!basemap->IsVisible());
  if (record) {
    record->SetVisible(basemap->IsVisible());
    WriteIfChanged(m_job.Document(), *record);
  }
  m_list.RedrawItems();
}

}  // namespace corvane
