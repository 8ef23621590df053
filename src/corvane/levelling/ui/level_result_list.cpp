/*
 * Lays out a level run as lines in a grid, either one at a time as readings are stored or from a
 * stored loop in one pass. FillLoop walks the loop's entries, formats their values and hands them
 * to the row methods, which go through InsertRow and SetCell to the cells. Three pieces of state
 * tie these together: the mask of shown columns, which turns a column number into a cell position,
 * the map from line to job records, and the kind of the last line, which decides where the next
 * backsight is booked. The columns must be inserted before lines are added, since texts for
 * positions beyond the column count are dropped.
 */
#include "corvane/levelling/ui/level_result_list.h"

#include <bit>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/levelling/level_list_columns.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr TextId kSums{7286};
constexpr TextId kArithmeticCheck{4444};
// These fill the first four cells of the misclosure line; the amount follows as the fifth, which
// is why AddMisclosureRow takes five texts.
constexpr TextId kMisclosureWords[] = {TextId{4445}, TextId{4446}, TextId{4447}, TextId{4448}};
constexpr TextId kAllowedMisclosure{4425};
constexpr TextId kMisclosure{4426};
constexpr TextId kOutOfTolerance{7348};

/// The arithmetic check holds to the rounding of the stored heights.
constexpr double kCheckTolerance = 1e-5;
const QColor kOddRow{228, 228, 228};

// Ties a shown column to its heading and to the settings member that holds its width. The member
// pointer lets one table serve both for reading the widths and for writing them back.
struct ColumnInfo {
  LevelListColumn column;
  TextId heading;
  GridColumn LevelGridSettings::*setting;
};

// The entries must stand in ascending order of their enum values. InsertColumns adds columns in
// this order, while SetCell finds a position by counting the lower bits of the mask, so a
// reordered entry would put texts under the wrong heading.
constexpr std::array kColumnInfo{
    ColumnInfo{LevelListColumn::PointName, TextId{4037}, &LevelGridSettings::stationOrPointName},
    ColumnInfo{LevelListColumn::Backsight, TextId{4039}, &LevelGridSettings::backsight},
    ColumnInfo{LevelListColumn::BacksightDistance, TextId{4040}, &LevelGridSettings::backsightDistance},
    ColumnInfo{LevelListColumn::HeightOfInstrument, TextId{4041}, &LevelGridSettings::instrumentHeight},
    ColumnInfo{LevelListColumn::IntermediateSight, TextId{4042}, &LevelGridSettings::intermediateSight},
    ColumnInfo{LevelListColumn::IntermediateDistance, TextId{4112}, &LevelGridSettings::intermediateDistance},
    ColumnInfo{LevelListColumn::Foresight, TextId{4043}, &LevelGridSettings::foresight},
    ColumnInfo{LevelListColumn::ForesightDistance, TextId{4044}, &LevelGridSettings::foresightDistance},
    ColumnInfo{LevelListColumn::Elevation, TextId{4045}, &LevelGridSettings::elevation},
    ColumnInfo{LevelListColumn::Description, TextId{2990}, &LevelGridSettings::description},
};

// The enum value is the bit number, so a column's value has to stay below 32.
constexpr std::uint32_t Bit(LevelListColumn column) {
  return 1u << static_cast<std::uint32_t>(column);
}

// Gives the settings themselves and not a copy, so that widths written through it by
// SaveColumnWidths are kept.
LevelGridSettings& Grid() {
  return GetSettings().m_levelGrid;
}

// With style 0 a backsight shares the line of the point it is taken to; with other styles it gets
// a line of its own.
bool BooksBacksightOnItsPoint() {
  return Grid().style == 0;
}

QString Elevation(double value) {
  return FormatElevation(value);
}

QString Distance(double value) {
  return FormatDistanceValue(value);
}

/// "+ 1.234", or "+ (0.000)" for a sum that is not positive.
QString Signed(const QString& sign, double value) {
  return value > 0 ? sign + " " + Elevation(value) : sign + " (" + Elevation(value) + ")";
}

}  // namespace

CLevelResultListControl::CLevelResultListControl() {
  GetColumns(m_columns);
}

int CLevelResultListControl::GetColumns(std::uint32_t& columns) {
  return GetLevelListColumns(columns);
}

// Reads the mask afresh, so that SetCell counts positions against the columns that are really
// there. The columns are appended, so a list that has some already must have them deleted first.
void CLevelResultListControl::InsertColumns() {
  GetColumns(m_columns);
  for (const ColumnInfo& info : kColumnInfo) {
    if ((m_columns & Bit(info.column)) == 0) continue;
    const int position = AddColumn(framework::LoadResourceString(info.heading));
    SetColumnWidth(position, (Grid().*info.setting).width);
  }
  m_columnsInserted = true;
}

void CLevelResultListControl::ResetColumns() {
  DeleteAllColumns();
  DeleteAllItems();
  // The lines go, and with them what they were made from, so that new lines do not inherit the records of old ones.
  m_rowRecords.clear();
  InsertColumns();
  // A leftover LoopOpen or Foresight kind would send the next backsight to a line that is gone,
  // and it would not be booked.
  m_lastRowKind = RowKind::None;
}

// Walks the table as InsertColumns does and counts the shown columns alone. With the point name,
// backsight and elevation shown, the elevation's width is read from position 2. The mask is the
// one the columns were inserted with, even if the settings have changed since.
void CLevelResultListControl::SaveColumnWidths() {
  int position = 0;
  for (const ColumnInfo& info : kColumnInfo) {
    if ((m_columns & Bit(info.column)) == 0) continue;
    if (position < GetColumnCount()) (Grid().*info.setting).width = GetColumnWidth(position);
    ++position;
  }
}

void CLevelResultListControl::FitColumnWidths() {
  // Without automatic sizing, the widths that InsertColumns took from the settings stay.
  if (!Grid().autoResize) return;
  // The columns fit their texts and, where the book is wider than the screen, narrow to it with their headings and
  // lines wrapped, so that the elevation is read without scrolling sideways. They follow the screen's width after.
  SetRowsWrap(true);
  AutoSizeColumns();
}

QColor CLevelResultListControl::GetItemBackColor(int row) const {
  return row % 2 == 1 ? kOddRow : QColor(Qt::white);
}

// Looks the line up without adding an entry to the map; a line made from no record, such as the
// arithmetic check, gives an empty list.
std::vector<CDbId> CLevelResultListControl::GetRowRecords(int row) const {
  const auto found = m_rowRecords.find(row);
  return found == m_rowRecords.end() ? std::vector<CDbId>() : found->second;
}

// Gives the row counted from zero, as the cell methods need it. The public row methods return it
// plus one, which leaves 0 free to mean that nothing was booked.
int CLevelResultListControl::InsertRow(const QString& name, const CDbId& id) {
  const int row = AddRow({name});
  if (id) m_rowRecords[row].push_back(id);
  return row;
}

// A position past the last column is skipped, so a narrow book loses the trailing texts of a line
// rather than failing.
void CLevelResultListControl::SetPositionText(int row, int position, const QString& text) {
  if (!text.isEmpty() && position < GetColumnCount()) SetItemText(row, position, text);
}

// The position is the number of shown columns below this one. With the mask 0b1011, column 3 has
// the lower bits 0b0011 and lands at position 2, while column 2 is hidden and returns at once. The
// record is noted only when the column is shown.
void CLevelResultListControl::SetCell(int row, std::uint32_t column, const QString& text, const CDbId& id) {
  const std::uint32_t bit = 1u << column;
  if ((m_columns & bit) == 0) return;
  const int position = std::popcount(m_columns & (bit - 1));
  SetPositionText(row, position, text);
  if (id) {
    std::vector<CDbId>& ids = m_rowRecords[row];
    // Several cells of a line are written with the same record, which must be listed once.
    if (std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
  }
}

namespace {
// These are plain column numbers, which SetCell shifts into bits itself; they are not
// interchangeable with the masks that Bit gives.
constexpr auto kBacksight = static_cast<std::uint32_t>(LevelListColumn::Backsight);
constexpr auto kBacksightDistance = static_cast<std::uint32_t>(LevelListColumn::BacksightDistance);
constexpr auto kHeight = static_cast<std::uint32_t>(LevelListColumn::HeightOfInstrument);
constexpr auto kIntermediate = static_cast<std::uint32_t>(LevelListColumn::IntermediateSight);
constexpr auto kIntermediateDistance = static_cast<std::uint32_t>(LevelListColumn::IntermediateDistance);
constexpr auto kForesight = static_cast<std::uint32_t>(LevelListColumn::Foresight);
constexpr auto kForesightDistance = static_cast<std::uint32_t>(LevelListColumn::ForesightDistance);
constexpr auto kElevation = static_cast<std::uint32_t>(LevelListColumn::Elevation);
constexpr auto kDescription = static_cast<std::uint32_t>(LevelListColumn::Description);
}  // namespace

int CLevelResultListControl::AddLoopOpenRow(const QString& name, const QString& elevation, const QString& description,
                                            const CDbId& id) {
  const int row = InsertRow(name, id);
  SetCell(row, kElevation, elevation);
  SetCell(row, kDescription, description);
  // Lets the first backsight join this line where the style books it on its point.
  m_lastRowKind = RowKind::LoopOpen;
  FitColumnWidths();
  return row + 1;
}

// The three cells carry the record, so it is attached if any one of them is shown. On a line
// shared with a foresight it is added behind the foresight's record.
int CLevelResultListControl::WriteBacksight(int row, const QString& reading, const QString& distance,
                                            const QString& height, const CDbId& id) {
  SetCell(row, kBacksight, reading, id);
  SetCell(row, kBacksightDistance, distance, id);
  SetCell(row, kHeight, height, id);
  FitColumnWidths();
  return row + 1;
}

// Chooses the line from the style and from what was added last. With style 0 a backsight right
// after the opening or a foresight joins that line, and the name is not used. After a sideshot the
// last kind is Intermediate, so the backsight gets its own line even then.
int CLevelResultListControl::AddBacksightRow(const QString& name, const QString& reading, const QString& distance,
                                             const QString& heightOfInstrument, const CDbId& id) {
  if (BooksBacksightOnItsPoint() && m_lastRowKind == RowKind::LoopOpen) {
    return FillFirstRowBacksight(reading, distance, heightOfInstrument, id);
  }
  if (BooksBacksightOnItsPoint() && m_lastRowKind == RowKind::Foresight) {
    return FillLastRowBacksight(reading, distance, heightOfInstrument, id);
  }
  const int row = InsertRow(name, id);
  m_lastRowKind = RowKind::Backsight;
  return WriteBacksight(row, reading, distance, heightOfInstrument, id);
}

int CLevelResultListControl::FillFirstRowBacksight(const QString& reading, const QString& distance,
                                                   const QString& heightOfInstrument, const CDbId& id) {
  // The opening line can be filled only while it is the sole line; otherwise row 0 may belong to
  // something else, and 0 is returned with nothing booked.
  if (GetItemCount() != 1) return 0;
  m_lastRowKind = RowKind::BacksightOnFirst;
  return WriteBacksight(0, reading, distance, heightOfInstrument, id);
}

// Completes the line of a turn, which then shows the foresight to the point and the backsight from
// the next setup side by side. An empty book returns 0.
int CLevelResultListControl::FillLastRowBacksight(const QString& reading, const QString& distance,
                                                  const QString& heightOfInstrument, const CDbId& id) {
  if (GetItemCount() == 0) return 0;
  m_lastRowKind = RowKind::BacksightOnLast;
  return WriteBacksight(GetItemCount() - 1, reading, distance, heightOfInstrument, id);
}

int CLevelResultListControl::AddForesightRow(const QString& name, const QString& reading, const QString& distance,
                                             const QString& elevation, const QString& description, const CDbId& id) {
  const int row = InsertRow(name, id);
  SetCell(row, kForesight, reading, id);
  SetCell(row, kForesightDistance, distance, id);
  SetCell(row, kElevation, elevation);
  SetCell(row, kDescription, description);
  // This kind allows the next backsight to join the line.
  m_lastRowKind = RowKind::Foresight;
  FitColumnWidths();
  return row + 1;
}

// The reading goes into the intermediate columns, apart from the foresights, and the Intermediate
// kind keeps a following backsight off this line.
int CLevelResultListControl::AddSideshotRow(const QString& name, const QString& reading, const QString& distance,
                                            const QString& elevation, const QString& description, const CDbId& id) {
  const int row = InsertRow(name, id);
  SetCell(row, kIntermediate, reading);
  SetCell(row, kIntermediateDistance, distance);
  SetCell(row, kElevation, elevation);
  SetCell(row, kDescription, description);
  m_lastRowKind = RowKind::Intermediate;
  FitColumnWidths();
  return row + 1;
}

int CLevelResultListControl::AddSumsRow(const QString& name, const QString& backsightSum,
                                        const QString& backsightDistanceSum, const QString& foresightSum,
                                        const QString& foresightDistanceSum, const CDbId& id) {
  const int row = InsertRow(name, id);
  SetCell(row, kBacksight, backsightSum, id);
  SetCell(row, kBacksightDistance, backsightDistanceSum, id);
  SetCell(row, kForesight, foresightSum);
  SetCell(row, kForesightDistance, foresightDistanceSum);
  m_lastRowKind = RowKind::Sums;
  FitColumnWidths();
  return row + 1;
}

// Fills cells by position and not by column, so the texts stand side by side from the left
// whichever columns are shown. It stops at the count, at the end of the texts or, through
// SetPositionText, at the last column.
int CLevelResultListControl::AddTextRow(const QStringList& texts, int count, RowKind kind) {
  const int row = InsertRow({}, {});
  for (int position = 0; position < count && position < texts.size(); ++position) {
    SetPositionText(row, position, texts[position]);
  }
  m_lastRowKind = kind;
  FitColumnWidths();
  return row + 1;
}

int CLevelResultListControl::AddArithmeticCheckRow(const QStringList& texts) {
  return AddTextRow(texts, 5, RowKind::ArithmeticCheck);
}

int CLevelResultListControl::AddMisclosureRow(const QStringList& texts) {
  return AddTextRow(texts, 5, RowKind::Misclosure);
}

int CLevelResultListControl::AddMisclosureLimitRow(const QStringList& texts) {
  return AddTextRow(texts, 3, RowKind::MisclosureLimit);
}

// Adds a line for each bookable entry and writes the line's number back into the shot. A null
// entry ends the run with false, leaving the lines added so far in the list and the current loop
// unchanged.
bool CLevelResultListControl::FillLoop(CCorvaneDoc& document, CLevelResultListControl* list, const QString& loopName) {
  const framework::CWaitCursor wait;
  CCorvaneDoc* job = &document;
  if (!list) return false;
  // The rebuilding comes before the lookup, so that the loop pointer and its entries are taken
  // after it.
  JobLevelRecords(*job).RebuildLevelLoopsIfRequested();
  JobLevelRecords(*job).RebuildLevelLoops();
  LevelRun& run = job->GetCurrentSetup().GetLevelLoops().GetLevelRun();
  CLevelLoopObject* loop = run.FindLevelLoopByName(loopName);
  if (!loop || loop->m_pegTest || !loop->m_open || loop->Entries().empty()) return false;

  // The elevation of the first opening, from which the arithmetic check starts. It stays unset if
  // no opening entry carries one, and the check then fails.
  double firstElevation = kUnset;
  for (const auto& entry : loop->Entries()) {
    if (!entry) return false;
    // The shot is read through a const entry, but its index is updated below with the number of
    // its line.
    auto* shot = const_cast<LEV_Shot_Record*>(entry->Shot());
    if (!shot) continue;
    // An entry that adds no line keeps the number it had.
    int row = shot->index;
    switch (entry->kind) {
      case LevelEntryKind::LoopOpen:
        if (!shot->open) break;
        row =
            list->AddLoopOpenRow(shot->pointName, Elevation(shot->open->elevation), shot->description, entry->recordId);
        if (!IsSet(firstElevation)) firstElevation = shot->open->elevation;
        break;
      case LevelEntryKind::Backsight:
        // For a backsight the shot's height is the height of instrument; for foresights and
        // sideshots the same field is shown as the elevation of the point.
        row = list->AddBacksightRow({}, Elevation(shot->reading), Distance(shot->distance), Elevation(shot->height),
                                    entry->recordId);
        break;
      case LevelEntryKind::Foresight:
        row = list->AddForesightRow(shot->pointName, Elevation(shot->reading), Distance(shot->distance),
                                    Elevation(shot->height), shot->description, entry->recordId);
        break;
      case LevelEntryKind::SideShot:
      case LevelEntryKind::Stakeout:
        // An intermediate sight whose point is gone from the job is no longer booked. One being stored is, by the
        // result screen, before its point reaches the job.
        if (!job->GetPointDatabase().FindPointByName(shot->pointName)) {
          // Marks the shot as having no line, as line numbers start at 1.
          row = -1;
          break;
        }
        row = list->AddSideshotRow(shot->pointName, Elevation(shot->reading), Distance(shot->distance),
                                   Elevation(shot->height), shot->description, entry->recordId);
        break;
      case LevelEntryKind::LoopSummary:
        if (!shot->summary) break;
        {
          const LevelLoopSummary& sums = *shot->summary;
          row = list->AddSumsRow(framework::LoadResourceString(kSums), Elevation(sums.backsightReadings),
                                 Distance(sums.backsightDistances), Elevation(sums.foresightReadings),
                                 Distance(sums.foresightDistances), entry->recordId);
          // Opening elevation plus backsights minus foresights must give the computed closing
          // elevation. From 100.000 with sums of 5.250 and 4.750 the check is 100.500; a stored
          // 100.501 differs by 0.001 and fails.
          const double check = firstElevation + sums.backsightReadings - sums.foresightReadings;
          const bool fails = !IsSet(firstElevation) || !IsSet(sums.computedClosingElevation) ||
                             std::abs(check - sums.computedClosingElevation) > kCheckTolerance;
          QString label = framework::LoadResourceString(kArithmeticCheck);
          if (fails) label = framework::LoadResourceString(kOutOfTolerance) + " " + label;
          list->AddArithmeticCheckRow({label, Elevation(firstElevation), Signed("+", sums.backsightReadings),
                                       Signed("-", sums.foresightReadings), Elevation(check)});
          // Computed minus known, so a positive misclosure means the run came out too high:
          // 100.508 against a known 100.500 gives 0.008. It stays unset if either elevation is
          // missing.
          const double known = KnownClosingElevation(job->GetPointDatabase(), sums);
          const double misclosure =
              IsSet(sums.computedClosingElevation) && IsSet(known) ? sums.computedClosingElevation - known : kUnset;
          QStringList words;
          for (const TextId word : kMisclosureWords) words << framework::LoadResourceString(word);
          words << Elevation(misclosure);
          list->AddMisclosureRow(words);
          // An unset distance must not enter the sum. If one side has no distances the other
          // stands alone, and with neither the length stays unset.
          double length = kUnset;
          if (IsSet(sums.backsightDistances) && IsSet(sums.foresightDistances)) {
            length = sums.backsightDistances + sums.foresightDistances;
          } else if (IsSet(sums.backsightDistances)) {
            length = sums.backsightDistances;
          } else if (IsSet(sums.foresightDistances)) {
            length = sums.foresightDistances;
          }
          // The limits are booked for a loop whose last turn went to a benchmark; the benchmark
          // screen sets this kind when it closes a loop.
          if (loop->m_lastTurnKind == static_cast<int>(LevelShotType::BenchMark) ||
              loop->m_lastTurnKind == static_cast<int>(LevelShotType::ControlBenchMark)) {
            const LevelMisclosureAllowance allowance =
                ComputeLoopMisclosureAllowance(GetSettings().m_level, length, misclosure);
            list->AddMisclosureLimitRow({framework::LoadResourceString(kAllowedMisclosure), allowance.allowedText, {}});
            QString misclosureLabel = framework::LoadResourceString(kMisclosure);
            // The misclosure line appears either way; the warning is put before it only if the
            // settings ask for the check.
            if (ExceedsAllowedMisclosure(misclosure, allowance.allowed) &&
                GetSettings().m_level.checkMaxLoopMisclosure) {
              misclosureLabel = framework::LoadResourceString(kOutOfTolerance) + " " + misclosureLabel;
            }
            list->AddMisclosureLimitRow({misclosureLabel, allowance.misclosureText, {}});
          }
        }
        break;
      default:
        break;
    }
    shot->index = row;
  }
  // Set last, so a loop that could not be filled does not become the current one.
  run.m_currentLoopName = loopName;
  return true;
}

// The first exchange inserts the columns. Later ones compare the settings' column set with the
// inserted one and rebuild the columns only if it differs, so a changed width alone does not reach
// a list that is already set up.
void DDX_LevelResultList(CDataExchange& dx, ControlId id, CLevelResultListControl& list) {
  DDX_Control(dx, id, list);
  if (!list.m_columnsInserted) {
    list.InsertColumns();
    return;
  }
  std::uint32_t columns = 0;
  CLevelResultListControl::GetColumns(columns);
  if (columns == list.m_columns) return;
  list.DeleteAllColumns();
  list.InsertColumns();
}

}  // namespace corvane
