/*
 * Provides the zone pages that pick a grid file, for a grid projection and for a shift grid, and
 * the import from an ASCII file that they share. Choosing a file opens it in the grid component,
 * and an import leaves its grid there; the page then queries the component for orientation or
 * coverage. The chosen name lives in m_ChosenGrid, which the exchange, the import and the initial
 * record all set. Coverage is held by the sheet and reaches the zone only when a page is stored.
 */
#include "cscore/editors/ui/zone/edit_grid_pages.h"

#include "cscore/document/app_manager.h"
#include "cscore/editors/projection_grid_files.h"
#include "cscore/editors/resource_files.h"
#include "cscore/editors/ui/zone/edit_create_grid_file.h"
#include "cscore/entries/field_routines.h"
#include "cscore/records/zone_kinds.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/system/components.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace cscore {
namespace {

constexpr DialogId kGridProjectionLayout{2189};
constexpr DialogId kShiftGridLayout{2259};
constexpr ControlId kGridList{1036};
constexpr ControlId kGridImport{1035};
constexpr ControlId kShiftList{1048};
constexpr ControlId kShiftImport{1049};
constexpr ControlId kNorth{1105};
constexpr ControlId kSouth{1106};
constexpr ControlId kEast{1107};
constexpr ControlId kWest{1108};

constexpr TextId kFileNotAccessible{170};
constexpr TextId kNone{240};
constexpr TextId kNameTooLong{336};
constexpr TextId kGridProjectionName{352};
constexpr TextId kPairMissing{353};
constexpr TextId kCannotCreateFile{356};
constexpr TextId kCannotCreateGrid{357};
constexpr TextId kInvalidAsciiFormat{358};
constexpr TextId kAsciiFileNotFound{359};
constexpr TextId kUnreadableGrid{361};
constexpr TextId kOverwriteGrid{362};
constexpr TextId kShiftGridMissing{367};
constexpr TextId kOtherOrientation{368};
constexpr TextId kCombinedGridMissing{369};

// The extensions include the dot, so they can be appended to a bare name or cut from a file name
// as they stand.
constexpr char kCombinedExtension[] = ".pjg";
constexpr char kShiftExtension[] = ".sgf";
constexpr char kLatitudeExtension[] = ".lat";
constexpr char kLongitudeExtension[] = ".lon";

// An empty second text counts as absent, and the message is then formatted with one argument.
QString Formatted(TextId text, const QString& first, const QString& second = {}) {
  return second.isEmpty() ? platform::Format(platform::LoadResource(text), first)
                          : platform::Format(platform::LoadResource(text), first, second);
}

// The case of the extension is ignored: with ".pjg", "AREA.PJG" and "area.pjg" lose their last
// four characters, while "area" comes back unchanged.
QString WithoutExtension(const QString& name, const QString& extension) {
  return name.endsWith(extension, Qt::CaseInsensitive) ? name.chopped(extension.size()) : name;
}

QStringList GridFiles(const QString& directory, const QString& extension) {
  const platform::CWaitCursor wait;
  return ListResourceFiles(directory, "*" + extension, tFileChoice::AnyPlain);
}

/// Whether the surveyor agrees to replace the grid of that name.
bool AgreesToOverwrite() {
  return framework::MessageBoxTextType(platform::LoadResource(kOverwriteGrid),
                                       framework::MessageStyle::YesNo | framework::MessageStyle::Information) ==
         framework::DialogResult::Yes;
}

}  // namespace

CGridFilePage::CGridFilePage(const char* componentId, const char* extension)
    : m_Component(platform::CreateComponent<IProjectionGridFile>(componentId)),
      m_Extension(extension),
      m_Directory(GetAppManager().GetResourceDirectory()) {}

CGridFilePage::~CGridFilePage() = default;

// OpenGrid is given the path without its extension, so a list entry "area.sgf" becomes "area" in
// the resource directory.
QString CGridFilePage::GridPath(const QString& fileName) const {
  return FileInDirectory(m_Directory, WithoutExtension(fileName, m_Extension));
}

// A name already listed is selected and not added, so overwriting a grid does not list it twice.
void CGridFilePage::ShowInList(framework::CCustomComboBox& list, const QString& name) {
  tEntryList entries(list);
  if (entries.SelectPrefix(name) >= 0) return;
  list.SetCurSel(list.AddString(name));
}

// Runs the whole import and returns the new file's name with its extension, or nullopt if the user
// cancels or a step fails. The component decides whether a description is asked for: only one that
// implements IDescribedGridFile gets it, through its own WriteGrid.
std::optional<QString> CGridFilePage::ImportGrid(TextId missingGrid) {
  if (!m_Component) return std::nullopt;
  auto* described = dynamic_cast<IDescribedGridFile*>(m_Component.get());
  CEditCreateGridFile dialog(described != nullptr);
  if (dialog.DoModal() != framework::DialogResult::Ok) return std::nullopt;
  const platform::CWaitCursor wait;
  const tGridResult imported = m_Component->ImportAsciiFile(dialog.GetAsciiFile());
  // These two results have a message of their own; any failed result ends the import before
  // something is written.
  if (imported == tGridResult::InvalidAsciiFormat) Warn(kInvalidAsciiFormat);
  if (imported == tGridResult::AsciiFileNotFound) Warn(kAsciiFileNotFound);
  if (Failed(imported)) return std::nullopt;
  const auto write = [&](bool overwrite) {
    return described ? described->WriteGrid(dialog.GetGridName(), dialog.GetDescription(), overwrite)
                     : m_Component->WriteGrid(dialog.GetGridName(), overwrite);
  };
  // The first write forbids overwriting, which lets the component report an existing grid. Only
  // after the user agrees is it written again with overwriting allowed, and the tests below then
  // judge that second result.
  tGridResult written = write(false);
  if (written == tGridResult::GridExists) {
    if (!AgreesToOverwrite()) return std::nullopt;
    written = write(true);
  }
  if (written == tGridResult::CannotCreateFile) {
    Warn(kCannotCreateFile);
    return std::nullopt;
  }
  if (Failed(written)) {
    Warn(kCannotCreateGrid);
    return std::nullopt;
  }
  const QString fileName = dialog.GetGridName() + m_Extension;
  // A successful write is not enough: the file must also be found in the directory that the pages
  // list and validate against.
  if (!IsPlainFile(FileInDirectory(m_Directory, fileName))) {
    WarnText(Formatted(missingGrid, fileName));
    return std::nullopt;
  }
  return fileName;
}

CEditGridProjection::CEditGridProjection(CEditZoneSheet& sheet)
    : CEditProjection(kGridProjectionLayout, sheet, kGridProjectionName),
      CGridFilePage(kCombinedProjectionGridId, kCombinedExtension) {
  OnSelect(kGridList, [this] { OnGridChosen(); });
  OnClick(kGridImport, [this] { OnImport(); });
}

CEditGridProjection::~CEditGridProjection() = default;

// A zone that is missing or is not a grid projection counts as using a combined file. OnInitDialog
// relies on this: when the answer is false, its record pointer cannot be null.
bool CEditGridProjection::UsesCombinedFile() const {
  const auto* grid = dynamic_cast<const tGridProjectionZoneRecord*>(Zone());
  return !grid || grid->m_UsesCombinedGridFile;
}

void CEditGridProjection::OnInitDialog() {
  CEditProjection::OnInitDialog();
  if (!m_Component) EnableDlgItem(kGridImport, false);
  auto& list = Item<framework::CCustomComboBox>(kGridList);
  const auto* grid = dynamic_cast<const tGridProjectionZoneRecord*>(Zone());
  if (UsesCombinedFile()) {
    for (const QString& name : GridFiles(m_Directory, kCombinedExtension)) list.AddString(name);
    m_ChosenGrid = grid ? grid->m_CombinedGridFile : QString();
    // The warning is for an existing zone whose file is gone; a new zone has no grid to miss yet.
    if (tEntryList(list).SelectPrefix(m_ChosenGrid) < 0 && !IsWizard()) {
      WarnText(Formatted(kCombinedGridMissing, m_ChosenGrid));
    }
  } else {
    // A pair is shown as one entry without extension, taken from the latitude file: "area.lat"
    // gives "area", and both "area.lat" and "area.lon" are then looked for.
    m_ChosenGrid = WithoutExtension(grid->m_LatitudeGridFile, kLatitudeExtension);
    list.SetCurSel(list.AddString(m_ChosenGrid));
    const QString latitude = m_ChosenGrid + kLatitudeExtension;
    const QString longitude = m_ChosenGrid + kLongitudeExtension;
    if (!IsPlainFile(FileInDirectory(m_Directory, latitude)) || !IsPlainFile(FileInDirectory(m_Directory, longitude))) {
      WarnText(Formatted(kPairMissing, latitude, longitude));
    }
    EnableDlgItem(kGridList, false);
  }
  // The grid gives the orientation.
  EnableDlgItems({kNorth, kSouth, kEast, kWest}, false);
  // Comes last so that nothing above can leave the list or the import button enabled on a
  // read-only page.
  if (IsReadOnly()) EnableDlgItems({kGridList, kGridImport}, false);
}

void CEditGridProjection::DoDataExchange(framework::CDataExchange& dx) {
  CEditProjection::DoDataExchange(dx);
  // With no selection the member keeps its value, so a recorded file that is not in the list keeps
  // its name until another is chosen.
  if (dx.IsSaving() && Item<framework::CCustomComboBox>(kGridList).GetCurSel() >= 0) {
    m_ChosenGrid = Item<framework::CCustomComboBox>(kGridList).GetWindowText();
  }
}

// The exchange comes first because it copies the selected entry into m_ChosenGrid, from which the
// path is built.
void CEditGridProjection::OnGridChosen() {
  (void)UpdateDataWithMode(true);  // quiet: OK or Next says which field is bad
  if (!m_Component || Item<framework::CCustomComboBox>(kGridList).GetCurSel() < 0) return;
  const platform::CWaitCursor wait;
  if (Failed(m_Component->OpenGrid(GridPath(m_ChosenGrid)))) {
    Warn(kUnreadableGrid);
  } else {
    ReadCombinedGrid();
  }
  LoadControls();
}

// Reads the grid that the component holds, so OpenGrid or an import must have succeeded before.
// Each query runs only if the earlier ones succeeded. If the north-south direction is read but the
// east-west one fails, m_Northing is already changed, m_Easting stays, and the coverage is cleared
// after a warning.
void CEditGridProjection::ReadCombinedGrid() {
  const auto* grid = dynamic_cast<const ICombinedProjectionGrid*>(m_Component.get());
  if (!grid) return;
  // The orientation is shown at once; it and the coverage reach the record when the pages are stored.
  bool south = false;
  bool west = false;
  tArea area;
  bool read = !Failed(grid->IsSouthPositive(south));
  if (read) m_Northing = south ? kSouthward : kNorthward;
  read = read && !Failed(grid->IsWestPositive(west));
  if (read) m_Easting = west ? kWestward : kEastward;
  read = read && !Failed(grid->GetNorth(area.north)) && !Failed(grid->GetEast(area.east)) &&
         !Failed(grid->GetSouth(area.south)) && !Failed(grid->GetWest(area.west));
  // The sheet receives the area only when all four limits were read, never a partly filled one.
  if (read) {
    Sheet().SetCoverage(area);
  } else {
    Warn(kUnreadableGrid);
    Sheet().ClearCoverage();
  }
}

void CEditGridProjection::OnImport() {
  const auto fileName = ImportGrid(kCombinedGridMissing);
  if (!fileName) return;
  m_ChosenGrid = *fileName;
  ShowInList(Item<framework::CCustomComboBox>(kGridList), m_ChosenGrid);
  // The component is queried without an OpenGrid, since the import has just written this grid
  // through it.
  ReadCombinedGrid();
  LoadControls();
}

bool CEditGridProjection::ValidatePage() {
  if (UsesCombinedFile()) {
    if (!IsPlainFile(FileInDirectory(m_Directory, m_ChosenGrid))) {
      ReportFieldError(kGridList, kFileNotAccessible);
      return false;
    }
    if (!IsShortFileName(m_ChosenGrid)) {
      ReportFieldError(kGridList, kNameTooLong);
      return false;
    }
    return true;
  }
  const QStringList pair{m_ChosenGrid + kLatitudeExtension, m_ChosenGrid + kLongitudeExtension};
  // Both files are looked for before either name is measured, so a missing longitude file is
  // reported ahead of a latitude name that is too long.
  for (const QString& file : pair) {
    if (!IsPlainFile(FileInDirectory(m_Directory, file))) {
      ReportFieldError(kGridList, kFileNotAccessible);
      return false;
    }
  }
  for (const QString& file : pair) {
    if (!IsShortFileName(file)) {
      ReportFieldError(kGridList, kNameTooLong);
      return false;
    }
  }
  return true;
}

void CEditGridProjection::StorePage() {
  CEditProjection::StorePage();
  Sheet().StoreCoverage();
  auto* grid = dynamic_cast<tGridProjectionZoneRecord*>(Zone());
  if (!grid) return;
  // A combined name is stored as chosen, with its extension. A pair gets its extensions back here:
  // "area" is stored as "area.lat" and "area.lon".
  if (grid->m_UsesCombinedGridFile) {
    grid->m_CombinedGridFile = m_ChosenGrid;
  } else {
    grid->m_LatitudeGridFile = m_ChosenGrid + kLatitudeExtension;
    grid->m_LongitudeGridFile = m_ChosenGrid + kLongitudeExtension;
  }
}

CEditShiftGrid::CEditShiftGrid(CEditZoneSheet& sheet)
    : CZonePropertyPage(kShiftGridLayout, sheet), CGridFilePage(kShiftGridFileId, kShiftExtension) {
  OnSelect(kShiftList, [this] { OnGridChosen(); });
  OnClick(kShiftImport, [this] { OnImport(); });
}

CEditShiftGrid::~CEditShiftGrid() = default;

// The absence of a grid is held as the text of its list entry, not as an empty string, so the
// comparison has to use the same resource that filled the list.
bool CEditShiftGrid::IsNoneChosen() const {
  return m_ChosenGrid == platform::LoadResource(kNone);
}

void CEditShiftGrid::OnInitDialog() {
  CZonePropertyPage::OnInitDialog();
  if (!m_Component) EnableDlgItem(kShiftImport, false);
  auto& list = Item<framework::CCustomComboBox>(kShiftList);
  tEntryList entries(list);
  QStringList names = GridFiles(m_Directory, kShiftExtension);
  names.append(platform::LoadResource(kNone));
  // The entry for no grid is sorted in among the file names, so its position is not fixed and it
  // has to be found by its text.
  names.sort(Qt::CaseInsensitive);
  for (const QString& name : names) list.AddString(name);
  const tZoneRecord* zone = Zone();
  // An empty name in the record, or no zone at all, selects the entry for no grid.
  m_ChosenGrid = zone && !zone->GetShiftGridFile().isEmpty() ? zone->GetShiftGridFile() : platform::LoadResource(kNone);
  if (entries.SelectPrefix(m_ChosenGrid) < 0 && !IsWizard() && !IsNoneChosen()) {
    WarnText(Formatted(kShiftGridMissing, m_ChosenGrid));
  }
  if (IsReadOnly()) EnableDlgItems({kShiftList, kShiftImport}, false);
}

void CEditShiftGrid::DoDataExchange(framework::CDataExchange& dx) {
  CZonePropertyPage::DoDataExchange(dx);
  if (dx.IsSaving() && Item<framework::CCustomComboBox>(kShiftList).GetCurSel() >= 0) {
    m_ChosenGrid = Item<framework::CCustomComboBox>(kShiftList).GetWindowText();
  }
}

void CEditShiftGrid::OnGridChosen() {
  (void)UpdateDataWithMode(true);  // quiet: OK or Next says which field is bad
  // The entry for no grid has no file to open, so it stops here along with a missing component or
  // an empty selection.
  if (!m_Component || Item<framework::CCustomComboBox>(kShiftList).GetCurSel() < 0 || IsNoneChosen()) return;
  const platform::CWaitCursor wait;
  if (Failed(m_Component->OpenGrid(GridPath(m_ChosenGrid)))) {
    Warn(kUnreadableGrid);
  } else {
    CheckOrientation();
  }
  LoadControls();
}

// Compares the directions of the grid held by the component with those on the projection page. A
// difference, such as a south-positive grid with a northward projection, only warns and the choice
// stands. Nothing is compared if the page is absent or either direction cannot be read.
void CEditShiftGrid::CheckOrientation() {
  const auto* grid = dynamic_cast<const IGridOrientation*>(m_Component.get());
  const CEditProjection* projection = Sheet().GetProjectionPage();
  bool south = false;
  bool west = false;
  if (grid && projection && !Failed(grid->IsSouthPositive(south)) && !Failed(grid->IsWestPositive(west)) &&
      (south != projection->IsNorthingSouth() || west != projection->IsEastingWest())) {
    Warn(kOtherOrientation);
  }
  // Runs whether or not the directions agree, so a coverage set for an earlier grid does not
  // outlast the change.
  Sheet().ClearCoverage();
}

void CEditShiftGrid::OnImport() {
  const auto fileName = ImportGrid(kShiftGridMissing);
  if (!fileName) return;
  m_ChosenGrid = *fileName;
  ShowInList(Item<framework::CCustomComboBox>(kShiftList), m_ChosenGrid);
  CheckOrientation();
  LoadControls();
}

bool CEditShiftGrid::ValidatePage() {
  // Must precede the file tests, which would look for a file named after the list entry.
  if (IsNoneChosen()) return true;
  if (!IsPlainFile(FileInDirectory(m_Directory, m_ChosenGrid))) {
    ReportFieldError(kShiftList, kFileNotAccessible);
    return false;
  }
  if (!IsShortFileName(m_ChosenGrid)) {
    ReportFieldError(kShiftList, kNameTooLong);
    return false;
  }
  return true;
}

void CEditShiftGrid::StorePage() {
  Sheet().StoreCoverage();
  // The list text for no grid never reaches the record: it is stored as an empty name, which
  // OnInitDialog turns back into that entry.
  if (tZoneRecord* zone = Zone()) zone->SetShiftGridFile(IsNoneChosen() ? QString() : m_ChosenGrid);
}

}  // namespace cscore
