#include "corvane/setup/results/ui/result_list.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>

#include "corvane/document/job_document.h"
#include "corvane/document/results_export.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ground_values.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr MenuId kContextMenu{21067};
constexpr ControlId kExport{33254};
constexpr ControlId kClear{33255};

constexpr TextId kAllFilesFilter{1264};
constexpr TextId kCannotOpenFile{1356};
constexpr TextId kUnitHeading{1618};
constexpr TextId kLabelHeading{2921};
constexpr TextId kTextFilesFilter{3536};
constexpr TextId kValueHeading{3597};
constexpr TextId kAppendOrReplace{6458};
constexpr TextId kAppend{6459};
constexpr TextId kReplace{6460};

constexpr int kColumnMargin = 32;
/// A label column narrower than this would wrap a word to a line.
constexpr int kNarrowestLabel = 96;

std::optional<QString> AskExportPath(const QString& caption) {
  const QString jobPath = GetJobDocument() ? GetJobDocument()->GetJobFilePath() : QString();
  const QString jobName = RemoveFileExtension(GetFileNameFromPath(jobPath));
  const QString name = ReplaceForbiddenCharacters(jobName.isEmpty() ? caption : jobName + " - " + caption) + ".txt";
  const QString filter = LoadResourceString(kTextFilesFilter) + LoadResourceString(kAllFilesFilter) + '|';
  // The job knows the file by its bare name, so the file has to lie beside it.
  CFileDialogCE chooser(/*open=*/false, "txt", name, FileDialogFlags::FolderMustExist, filter, /*stayInFolder=*/true);
  chooser.m_strInitialFolder = GetFolderFromPath(jobPath);
  return chooser.DoModal() == DialogResult::Ok ? std::optional(chooser.GetPathName()) : std::nullopt;
}

std::optional<ExportMode> AskExportMode(const QString& path) {
  if (!FileExists(path)) return ExportMode::Append;
  const DialogResult answer = MessageBoxByIds(kAppendOrReplace, MessageStyle::YesNoCancel, kAppend, kReplace);
  if (answer == DialogResult::Yes) return ExportMode::Append;
  return answer == DialogResult::No ? std::optional(ExportMode::Replace) : std::nullopt;
}

/// The ground values of the open job's setup; the base's answers while there is no document.
class OpenJobGroundValues final : public GroundValues {
 public:
  [[nodiscard]] ScaleMode GetScaleMode() const override { return Values().GetScaleMode(); }
  [[nodiscard]] std::optional<double> GridToGroundDistance(double distance, const CLocation& start,
                                                           double heightDifference) const override {
    return Values().GridToGroundDistance(distance, start, heightDifference);
  }
  [[nodiscard]] std::optional<double> GridToGroundLineDistance(double distance, const CLocation& start,
                                                               const CLocation& end) const override {
    return Values().GridToGroundLineDistance(distance, start, end);
  }
  [[nodiscard]] bool UsesGroundCoordinates() const override { return Values().UsesGroundCoordinates(); }
  [[nodiscard]] std::optional<CLocation> GridToGround(const CLocation& grid) const override {
    return Values().GridToGround(grid);
  }
  [[nodiscard]] std::optional<components::Inverse3D> Inverse(const CPointRecord& from,
                                                             const CPointRecord& to) const override {
    return Values().Inverse(from, to);
  }
  [[nodiscard]] std::optional<CLocation> GeodeticToGrid(const rtk::LatLngHt& position) const override {
    return Values().GeodeticToGrid(position);
  }
  [[nodiscard]] std::optional<QString> GetCoordinateKindPrefix() const override {
    return Values().GetCoordinateKindPrefix();
  }
  [[nodiscard]] bool HasGnssBasePoint() const override { return Values().HasGnssBasePoint(); }
  /// The program's, which the open job follows too, so that the lines of a screen without a job show them alike.
  [[nodiscard]] const CSettings* Settings() const override { return &GetSettings(); }

 private:
  [[nodiscard]] const GroundValues& Values() const {
    const CCorvaneDoc* document = GetJobDocument();
    return document ? document->GetCurrentSetup().GetGroundValues() : m_none;
  }

  GroundValues m_none;
};

}  // namespace

const GroundValues& GroundValuesOfTheOpenJob() {
  static const OpenJobGroundValues values;
  return values;
}

CResultListControl::CResultListControl() : ResultLines(GroundValuesOfTheOpenJob()) {
  OnClick(kExport, [this] { OnExportToText(); });
  OnClick(kClear, [this] { DeleteAllLines(); });
}

void CResultListControl::SetUp() {
  m_log.Begin(Caption());
  QFont text = font();
  text.setWeight(m_boldText ? QFont::DemiBold : QFont::Normal);
  setFont(text);
  DeleteAllItems();
  DeleteAllColumns();
  AddColumn(LoadResourceString(kLabelHeading));
  AddColumn(LoadResourceString(kValueHeading));
  if (!m_twoColumns) AddColumn(LoadResourceString(kUnitHeading));
  ForgetWidths();
}

QString CResultListControl::Caption() {
  return GetTopLevel().GetWindowText();
}

void CResultListControl::AddLine(const ResultLabel& label, const QString& value, const QString& unit) {
  if (!IsWindow()) return ResultLines::AddLine(label, value, unit);
  // Without a unit column a value names its unit itself, as a report in feet of a zone defined in metres must.
  const QString shown = m_twoColumns && !value.isEmpty() && !unit.isEmpty() ? value + ' ' + unit : value;
  m_log.AddLine(AddRow({label, shown, m_twoColumns ? QString() : unit}), {label, value, unit});
  AutoSizeColumns();
}

void CResultListControl::AddBlankLine() {
  if (!IsWindow()) return ResultLines::AddBlankLine();
  AddRow({});
}

void CResultListControl::DeleteAllLines() {
  ResultLines::DeleteAllLines();
  DeleteAllItems();
  // The view measures its new length only when next laid out, so lines added at once would be shown from where the
  // old ones had been scrolled to; a list written afresh is read from its first line.
  scrollToTop();
  horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
  ForgetWidths();
}

void CResultListControl::ReplayCache() {
  if (!IsWindow()) return;
  for (const CPastResultsItem& line : GetCache()) AddLine(line.label, line.value, line.unit);
}

void CResultListControl::ForgetWidths() {
  m_measuredLines = 0;
  m_widths = {};
  AutoSizeColumns();
}

void CResultListControl::AutoSizeColumns() {
  const QFontMetrics metrics = fontMetrics();
  for (int column = 0; column < std::min<int>(GetColumnCount(), m_widths.size()); ++column) {
    int width = m_widths[column];
    if (width == 0)
      width = HasStyle(ListStyle::NoHeadings) ? kColumnMargin : horizontalHeader()->sectionSizeHint(column);
    for (int line = m_measuredLines; line < GetItemCount(); ++line) {
      width = std::max(width, metrics.horizontalAdvance(GetItemText(line, column)) + kColumnMargin);
    }
    m_widths[column] = width;
  }
  m_measuredLines = GetItemCount();
  ApplyWidths();
}

// Values and units are short and read as a whole, so a window too narrow for every text takes its room from the
// labels, which wrap onto further lines instead of pushing the values out of sight.
void CResultListControl::ApplyWidths() {
  const int columns = std::min<int>(GetColumnCount(), m_widths.size());
  if (columns == 0) return;
  int others = 0;
  for (int column = 1; column < columns; ++column) others += m_widths[column];
  const int room = viewport()->width();
  const bool narrow = room > 0 && m_widths[0] + others > room;
  const int label = narrow ? std::max(kNarrowestLabel, room - others) : m_widths[0];
  if (GetColumnWidth(0) != label) SetColumnWidth(0, label);
  for (int column = 1; column < columns; ++column) {
    if (GetColumnWidth(column) != m_widths[column]) SetColumnWidth(column, m_widths[column]);
  }
  if (std::exchange(m_labelsWrap, narrow) != narrow) SetRowsWrap(narrow);
}

void CResultListControl::resizeEvent(QResizeEvent* event) {
  CEasyListCtrl::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) ApplyWidths();
}

void CResultListControl::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_contextMenuShown) return;
  Menu menu(kContextMenu);
  menu.EnableItem(kExport, m_exportAllowed && GetItemCount() > 0);
  menu.TrackPopupMenu(event->globalPos(), *this);
}

std::vector<QStringList> CResultListControl::ShownLines() const {
  std::vector<QStringList> lines(GetItemCount());
  for (int line = 0; line < GetItemCount(); ++line) {
    for (int column = 0; column < GetColumnCount(); ++column) lines[line] << GetItemText(line, column);
  }
  return lines;
}

void CResultListControl::OnExportToText() {
  ExportLinesToText(Caption(), ShownLines());
}

void ExportLinesToText(const QString& caption, const std::vector<QStringList>& lines) {
  const auto path = AskExportPath(caption);
  const auto mode = path ? AskExportMode(*path) : std::nullopt;
  if (!mode) return;
  if (ExportResults(*GetJobDocument(), *path, *mode, caption, lines)) {
    PlayFeedbackSound(FeedbackSound::Success);
  } else {
    MessageBoxText(FormatResourceToString(kCannotOpenFile, *path));
  }
}

void DDX_ResultList(CDataExchange& dx, ControlId id, CResultListControl& list) {
  if (list.IsWindow()) return;
  DDX_Control(dx, id, list);
  list.SetUp();
}

}  // namespace corvane
