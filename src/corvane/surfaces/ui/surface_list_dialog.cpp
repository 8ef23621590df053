#include "corvane/surfaces/ui/surface_list_dialog.h"

#include <optional>
#include <utility>

#include <QFileInfo>

#include "corvane/controls/prompters/check_list_prompt.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/exchange/exchange_folders.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/dtm_landxml_export.h"
#include "corvane/surfaces/job_surfaces.h"
#include "corvane/surfaces/surface_spread.h"
#include "corvane/surfaces/ui/dtm_3d_view.h"
#include "corvane/surfaces/ui/surface_definition_dialog.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21391};
constexpr ControlId kList{539};
constexpr ControlId kImport{4020};
constexpr ControlId kNew{4021};
constexpr ControlId kDelete{1316};
constexpr ControlId kEdit{288};
constexpr ControlId kView3D{4042};
constexpr ControlId kExport{406};

constexpr TextId kFromLayer{1979};
constexpr TextId kUnknownSource{3585};
constexpr TextId kBuilding{7525};
constexpr TextId kCannotBuild{7511};
constexpr TextId kXmlFiles{3625};
constexpr TextId kDxfFiles{3292};
constexpr TextId kSurfaceFiles{3254};
constexpr TextId kAllFiles{1264};
constexpr TextId kLacksElement{5447};
constexpr TextId kTheFile{5261};
constexpr TextId kPickSurfaces{7527};
constexpr TextId kImportCaption{7528};
/// The shared check list picks the surfaces of a LandXML file, with the help of that choice.
constexpr unsigned kSurfacePickerHelp = 21367;
constexpr TextId kCannotStore{8984};
constexpr TextId kCannotWrite{1523};

enum class Column { Name = 0, Source = 1, Triangles = 2 };

/// The extension of the file last imported here, offered for the next import.
QString& LastImportExtension() {
  static QString extension;
  return extension;
}

QString SourceText(SurfaceSourceType source) {
  switch (source) {
    case SurfaceSourceType::Layer:
      return LoadResourceString(kFromLayer);
    case SurfaceSourceType::Dxf:
      return "DXF";
    case SurfaceSourceType::SurfaceFile:
      return "DTM";
    case SurfaceSourceType::LandXml:
      return "LandXML";
    case SurfaceSourceType::None:
      break;
  }
  return LoadResourceString(kUnknownSource);
}

QString JobFolder(const CCorvaneDoc& document) {
  return QFileInfo(document.GetJobFilePath()).absolutePath();
}

/// The surveyor's breakline lists hold the same polylines, whatever their order.
bool SameBreaklines(const std::vector<CDbId>& left, const std::vector<CDbId>& right) {
  if (left.size() != right.size()) return false;
  const auto holds = [](const std::vector<CDbId>& list, const CDbId& id) {
    return std::ranges::find(list, id) != list.end();
  };
  return std::ranges::all_of(left, [&](const CDbId& id) { return holds(right, id); }) &&
         std::ranges::all_of(right, [&](const CDbId& id) { return holds(left, id); });
}

/// Adds the surface to the job; a surface that could not be written is not added, and the surveyor is told.
bool AddToJob(CCorvaneDoc& document, std::unique_ptr<CDtm> surface) {
  if (GetJobSurfaces(document).Add(std::move(surface))) return true;
  MessageBoxByIdType(kCannotStore, MessageStyle::Error);
  return false;
}

/// Tells the surveyor when the surface's points fall into groups far apart; it is kept as made, as the surveyor may
/// mean it.
void TellOfGap(const CDtm& surface) {
  if (const QString gap = DescribeSurfaceGap(surface); !gap.isEmpty()) MessageBoxTextType(gap, MessageStyle::Warning);
}

void TellOfUntracedBreaklines(CDtm& surface) {
  // Told here, whatever the build found before: the surface is not told of again at its next use.
  std::ignore = surface.TakeUntracedUntold();
  if (const QString untraced = DescribeUntracedBreaklines(surface); !untraced.isEmpty())
    MessageBoxTextType(untraced, MessageStyle::Warning);
}

/// The record of the definition's boundary, or none when it has none. A surface keeps its boundary by its record, so a
/// boundary typed or picked in the row, which has none yet, is stored in the job first; nothing when that fails, and
/// the surveyor is told.
std::optional<CDbId> BoundaryRecord(CCorvaneDoc& document, const CDtmAddLayerDlg& definition) {
  if (!definition.m_useBoundary) return CDbId();
  const CDbId record = definition.m_boundary.GetRecordDbId();
  if (!record.IsNone() && document.GetRecordDatabase().FindPolylineById(record)) return record;
  CPolyRecord stored(document, PolyKind::Polyline);
  stored.ShareData(definition.m_boundary);
  stored.MakePermanent(document);
  if (document.Polylines().SavePolyline(stored)) return stored.GetRecordDbId();
  MessageBoxByIdType(kCannotStore, MessageStyle::Error);
  return std::nullopt;
}

}  // namespace

CDtmListDlg::CDtmListDlg(const JobHandle& job)
    : CDialogCE(kLayout), m_job(job), m_surfaces(GetDtmDatabase(job.Document())) {
  ShowCloseButton();
  OnNotify(kList, Notification::Select, [this] { UpdateButtons(); });
  OnClick(kImport, [this] { OnImport(); });
  OnClick(kNew, [this] { OnNewSurface(); });
  OnClick(kEdit, [this] { OnEditSurface(); });
  OnClick(kDelete, [this] { OnDeleteSurface(); });
  OnClick(kExport, [this] { OnExport(); });
  OnClick(kView3D, [this] {
    if (const CDtm* surface = SelectedSurface()) RunSurfaceView(m_job, surface->GetRecordId());
    // The view may have shown another surface, which the list then chooses.
    FillList();
  });
}

void CDtmListDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  Item<CEasyListCtrl>(kList).SetTextSource([this](int row, int column) -> QString {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return {};
    const CDtm& surface = *m_rows[static_cast<std::size_t>(row)];
    switch (static_cast<Column>(column)) {
      case Column::Name:
        return surface.GetName();
      case Column::Source:
        return SourceText(surface.GetSourceType());
      case Column::Triangles:
        return QString::number(surface.GetTriangleCount());
    }
    return {};
  });
  FillList();
}

void CDtmListDlg::FillList() {
  m_rows.clear();
  for (CDtm* surface : m_surfaces.Surfaces()) m_rows.push_back(surface);
  auto& list = Item<CEasyListCtrl>(kList);
  list.SetItemCount(static_cast<int>(m_rows.size()));
  list.ClearSelection();
  CDbId& current = CurrentSurfaceId();
  const auto chosen = std::ranges::find_if(
      m_rows, [&current](const CDtm* surface) { return !current.IsNone() && surface->GetRecordId() == current; });
  if (chosen == m_rows.end()) {
    current = CDbId();
  } else {
    list.SelectItem(static_cast<int>(chosen - m_rows.begin()));
  }
  list.RedrawItems();
  UpdateButtons();
}

CDtm* CDtmListDlg::SelectedSurface() const {
  const std::vector<int> selected = Item<CEasyListCtrl>(kList).GetSelectedItems();
  if (selected.size() != 1 || selected.front() < 0 || selected.front() >= static_cast<int>(m_rows.size())) {
    return nullptr;
  }
  return m_rows[static_cast<std::size_t>(selected.front())];
}

void CDtmListDlg::UpdateButtons() {
  const CDtm* surface = SelectedSurface();
  if (surface != nullptr) CurrentSurfaceId() = surface->GetRecordId();
  EnableDlgItems({kDelete, kExport}, surface != nullptr);
  EnableDlgItem(kEdit, surface != nullptr && surface->GetSourceType() == SurfaceSourceType::Layer);
  EnableDlgItem(kView3D, surface != nullptr);
}

void CDtmListDlg::OnNewSurface() {
  CCorvaneDoc& document = m_job.Document();
  CDtmAddLayerDlg definition(m_job);
  if (definition.DoModal() != DialogResult::Ok) return;

  const CDbId layer = definition.m_layer;
  int onLayer = 0;
  for (const CDtm* surface : m_surfaces.Surfaces()) onLayer += surface->GetLayerId() == layer ? 1 : 0;
  const std::optional<CDbId> boundary = BoundaryRecord(document, definition);
  if (!boundary) return;
  auto surface = std::make_unique<CDtm>(document.GetLayerDatabase().GetZeroLayerId());
  surface->SetBoundaryId(*boundary);
  surface->SetBreaklineIds(definition.m_breaklines);
  QString error;
  bool built = false;
  {
    CWaitDialog wait(kBuilding);
    built = surface->BuildFromLayer(document, layer, error);
  }
  if (!built) {
    MessageBoxTextType(error.isEmpty() ? LoadResourceString(kCannotBuild) : error, MessageStyle::Error);
    return;
  }
  const QString layerName = document.GetLayerDatabase().GetLayerName(layer);
  surface->SetName(onLayer == 0 ? layerName : QString("%1 (%2)").arg(layerName).arg(onLayer));
  CDtm& made = *surface;
  if (AddToJob(document, std::move(surface))) {
    TellOfUntracedBreaklines(made);
    TellOfGap(made);
  }
  FillList();
}

void CDtmListDlg::OnEditSurface() {
  CCorvaneDoc& document = m_job.Document();
  CDtm* surface = SelectedSurface();
  if (surface == nullptr) return FillList();
  CDtmAddLayerDlg definition(m_job);
  definition.SetSurfaceSource(surface->GetLayerId(), surface->GetBoundaryId(), surface->GetBreaklineIds());
  if (definition.DoModal() != DialogResult::Ok) return;

  bool changed = false;
  const std::optional<CDbId> boundary = BoundaryRecord(document, definition);
  if (!boundary) return;
  if (*boundary != surface->GetBoundaryId()) {
    surface->SetBoundaryId(*boundary);
    changed = true;
  }
  if (!SameBreaklines(surface->GetBreaklineIds(), definition.m_breaklines)) {
    surface->SetBreaklineIds(definition.m_breaklines);
    changed = true;
  }
  if (changed) {
    surface->MarkForRebuild();
    {
      CWaitDialog wait(kBuilding);
      QString error;
      // A surface that no longer builds keeps its definition; it says why when it is next used.
      std::ignore = surface->Rebuild(document, error);
    }
    TellOfUntracedBreaklines(*surface);
    if (!GetJobSurfaces(document).Store(*surface)) MessageBoxByIdType(kCannotStore, MessageStyle::Error);
  }
  FillList();
}

void CDtmListDlg::OnDeleteSurface() {
  if (CDtm* surface = SelectedSurface(); surface != nullptr) {
    if (!GetJobSurfaces(m_job.Document()).Delete(*surface)) MessageBoxByIdType(kCannotStore, MessageStyle::Error);
  }
  FillList();
}

void CDtmListDlg::OnImport() {
  const QString filter =
      LoadResourceString(kXmlFiles) + LoadResourceString(kDxfFiles) + LoadResourceString(kSurfaceFiles) + u'|';
  CFileDialogCE chooser(true, LastImportExtension(), {},
                        FileDialogFlags::FolderMustExist | FileDialogFlags::FileMustExist, filter);
  if (chooser.m_strInitialFolder.isEmpty()) chooser.m_strInitialFolder = JobFolder(m_job.Document());
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QString path = chooser.GetPathName();
  const QString extension = GetFileExtension(path);
  LastImportExtension() = extension;
  if (extension.compare("xml", Qt::CaseInsensitive) == 0) return ImportLandXml(path);
  ImportSurfaceFile(path, extension);
}

void CDtmListDlg::ImportLandXml(const QString& path) {
  CCorvaneDoc& document = m_job.Document();
  CLandXML model;
  QStringList names;
  ProgressScope progress;
  progress.Show({});
  QString error;
  // What the reading noticed, such as a surface that it cannot offer, and the last import that failed, each once.
  QStringList said;
  if (ListLandXmlSurfaces(model, path, error, names)) {
    said = error.split(u'\n', Qt::SkipEmptyParts);
    error.clear();
    if (names.isEmpty()) {
      // A surface that could not be read says why it is missing.
      if (said.isEmpty())
        error = FormatResourceStringValue(kLacksElement, LoadResourceString(kTheFile), QString("'Surface'"));
    } else {
      CCheckListPrompt picker(LoadResourceString(kPickSurfaces), LoadResourceString(kImportCaption));
      picker.SetItems(names);
      picker.SetStartTicked(true);
      picker.SetHelpId(kSurfacePickerHelp);
      if (picker.DoModal() != DialogResult::Ok) return;
      QStringList picked;
      picker.GetCheckedItems(picked);
      for (const QString& name : picked) {
        if (progress.IsCancelled()) break;
        auto surface = std::make_unique<CDtm>(document.GetLayerDatabase().GetZeroLayerId());
        surface->SetLandXmlSurfaceName(name);
        if (surface->ImportLandXmlSurface(model, path, error)) {
          if (!AddToJob(document, std::move(surface))) break;
        } else if (!error.isEmpty() && !said.contains(error)) {
          // Each surface that failed says why, not the last alone.
          said.append(std::exchange(error, QString()));
        }
        if (progress.IsCancelled()) break;
      }
    }
  }
  if (!error.isEmpty() && !said.contains(error)) said.append(error);
  // The surfaces that loaded before one failed are in the job, so the list shows them beside the failure.
  if (!progress.IsCancelled() && !said.isEmpty()) MessageBoxTextType(said.join(u'\n'), MessageStyle::Error);
  FillList();
}

void CDtmListDlg::ImportSurfaceFile(const QString& path, const QString& extension) {
  CDtmUnitDlg units;
  if (units.DoModal() != DialogResult::Ok) return;
  CCorvaneDoc& document = m_job.Document();
  auto surface = std::make_unique<CDtm>(document.GetLayerDatabase().GetZeroLayerId());
  QString error;
  bool imported = false;
  if (extension.compare("dxf", Qt::CaseInsensitive) == 0) {
    imported = surface->ImportDxf(path, units.m_unit, error);
  } else if (extension.compare("dtm", Qt::CaseInsensitive) == 0) {
    imported = surface->ImportDtmFile(path, units.m_unit, error);
  } else {
    return;
  }
  if (!imported) {
    if (!error.isEmpty()) MessageBoxTextType(error, MessageStyle::Error);
    return;
  }
  const CDtm& made = *surface;
  // AddToJob says when the job cannot take it.
  if (AddToJob(document, std::move(surface))) {
    // What the import left out of the file, which the surveyor must know of before any volume is taken over it.
    if (!error.isEmpty()) MessageBoxTextType(error, MessageStyle::Warning);
    TellOfGap(made);
  }
  FillList();
}

void CDtmListDlg::OnExport() {
  const CDtm* surface = SelectedSurface();
  if (surface == nullptr || surface->GetTriangleCount() == 0) return;
  const QString jobPath = m_job.Document().GetJobFilePath();
  CFileDialogCE chooser(false, "xml", SurfaceExportFileName(jobPath, surface->GetName()),
                        FileDialogFlags::AskBeforeOverwriting | FileDialogFlags::FolderMustExist,
                        LoadResourceString(kXmlFiles) + LoadResourceString(kAllFiles) + u'|');
  chooser.m_strInitialFolder = GetExportStartFolder();
  if (chooser.DoModal() != DialogResult::Ok) return;
  SurfaceCorners corners;
  if (!CollectVertices(*surface, corners) || corners.points.IsEmpty()) return;
  const QString path = chooser.GetPathName();
  RememberExportFolder(path);
  switch (WriteLandXml(path, *surface, corners, jobPath)) {
    case SurfaceFileWrite::Written:
      PlayFeedbackSound(FeedbackSound::Success);
      break;
    case SurfaceFileWrite::NotWritten:
      MessageBoxTextType(FormatResourceStringValue(kCannotWrite, path), MessageStyle::Error);
      break;
    case SurfaceFileWrite::NotCreated:
      break;
  }
  FillList();
}

}  // namespace corvane
