/*
 * Offers the library's linework commands in a list and writes the chosen one back into the code's
 * entry in the caller's vector. The constructor builds the commands and looks up how the open line
 * of the feature key stands, `OnInitDialog` shows both, and `SelectCurrentCommand` finds the entry
 * and marks its present command. OK and a double click both pass through `OnCommandChanged` and
 * `ApplyCommand` before the dialog closes. A row's number is also its index in `m_commands`, so
 * the two must keep the same order.
 */
#include "corvane/features/ui/linework_command_chooser.h"

#include <optional>

#include "corvane/document/job_document.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/linework_queries.h"
#include "corvane/features/ui/feature_icons.h"
#include "corvane/settings/globals.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21080};
constexpr ControlId kPrompt{3695};
constexpr ControlId kCommands{539};
constexpr ControlId kTargetPoint{476};

constexpr TextId kNoCommand{6516};
constexpr TextId kNoCommandDescription{6547};
constexpr TextId kChooseACommand{6833};
constexpr TextId kOnStartedArc{6549};
constexpr TextId kOnNewArc{6550};
constexpr TextId kExistingOnStartedArc{7005};
constexpr TextId kExistingOnNewArc{7006};
constexpr TextId kBeginsLine{6551};
constexpr TextId kContinuesOnePoint{6552};
constexpr TextId kContinuesPoints{6553};
constexpr TextId kName{3561};
constexpr TextId kPoints{1209};
constexpr TextId kLiesOnLines{1112};
constexpr TextId kLines{1790};

constexpr QStringView kThreePointRectangle = u"3ptrect";

/// The widths of the two columns as the surveyor left them, for the next chooser of the program's run.
std::optional<std::pair<int, int>>& RememberedWidths() {
  static std::optional<std::pair<int, int>> widths;
  return widths;
}

}  // namespace

CKdlLineworkCommandsByList::CKdlLineworkCommandsByList(const CCorvaneDoc* job, bool existingPoint, QString featureKey,
                                                       QString pointName,
                                                       std::vector<UserCodeAndLineworkCommandPair>& entries,
                                                       const CKdlData* library, Window* parent)
    : CDialogCE(kLayout, parent),
      m_job(job),
      m_pointName(std::move(pointName)),
      m_featureKey(std::move(featureKey)),
      m_existingPoint(existingPoint),
      m_entries(entries),
      m_library(library) {
  ShowOkCancelButtons();
  FillCommands();
  if (m_job) {
    // The name has to be settled before the lookup below, which takes it together with the key.
    if (m_pointName.isEmpty()) m_pointName = m_job->GetNextPointName(m_job->NextNames().currentPoint);
    FeatureLineState state;
    if (GetFeatureLineState(m_job->Features().OpenLines(), m_job->GetPointDatabase(), m_featureKey, m_pointName,
                            state)) {
      // A started arc wins when both flags are set; 0 leaves `LinePrompt` to judge by point
      // counts.
      m_lineState = state.arcStarted ? 1 : state.newArcStarted ? 2 : 0;
      m_openLineCount = state.pointCount;
    }
  }
  OnNotify(kCommands, Notification::Select, [this] { OnCommandChanged(); });
  OnNotify(kCommands, Notification::DoubleClick, [this] {
    OnCommandChanged();
    // Of the commands only a join has a further field to read. If that exchange fails, the dialog
    // stays open and the entry is untouched.
    if (m_chosenAction == LineworkAction::JoinToPoint && !UpdateData()) return;
    ApplyCommand();
    CloseDialog(DialogResult::Ok);
  });
}

CKdlLineworkCommandsByList::~CKdlLineworkCommandsByList() = default;

// Without a library the list gets no rows, not even the one for no command, so `OnOK` finds no
// selection and keeps the dialog open. With a library, row 0 stands for no command and the control
// codes follow in library order.
void CKdlLineworkCommandsByList::FillCommands() {
  m_commands.clear();
  if (!m_library) return;
  m_commands.push_back(
      {LineworkAction::None, LoadResourceString(kNoCommand), LoadResourceString(kNoCommandDescription)});
  for (const CKdlControlCode& controlCode : m_library->ControlCodes()) {
    // The test is on the action name, so it holds whatever code the library gives the command.
    if (m_existingPoint && controlCode.actionName.compare(kThreePointRectangle, Qt::CaseInsensitive) == 0) continue;
    m_commands.push_back({controlCode.action, controlCode.code, controlCode.description});
  }
}

void CKdlLineworkCommandsByList::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kCommands);
  for (const CKdlLineworkCommand& command : m_commands) {
    const int image = list.AddIcon(command.action == LineworkAction::None ? GetOtherCommandIcon()
                                                                          : GetLineworkActionIcon(command.action));
    list.AddRow({command.command, command.description}, {}, image);
  }
  if (const auto& widths = RememberedWidths()) {
    list.SetColumnWidth(0, widths->first);
    list.SetColumnWidth(1, widths->second);
  }
  m_pointRow.SetIcon(GetLineworkActionIcon(LineworkAction::JoinToPoint));
  SetDlgItemText(kPrompt, LinePrompt());
  // `LinePrompt` gives an empty text when it can tell nothing about the line; the prompt is then
  // hidden.
  ShowDlgItem(kPrompt, !GetDlgItemText(kPrompt).isEmpty());
}

void CKdlLineworkCommandsByList::OnDialogShown() {
  SelectCurrentCommand();
}

void CKdlLineworkCommandsByList::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kTargetPoint, m_pointRow, m_targetPoint);
  if (dx.IsSaving()) {
    auto& list = Item<CEasyListCtrl>(kCommands);
    RememberedWidths() = std::pair(list.GetColumnWidth(0), list.GetColumnWidth(1));
  }
}

// An open arc takes precedence over any count. After that, an existing point is looked up in the
// open lines, while a new point is described by the line it would continue. With no job or a
// failed lookup the text is empty.
QString CKdlLineworkCommandsByList::LinePrompt() const {
  if (m_lineState == 1) return LoadResourceString(m_existingPoint ? kExistingOnStartedArc : kOnStartedArc);
  if (m_lineState == 2) return LoadResourceString(m_existingPoint ? kExistingOnNewArc : kOnNewArc);
  const CCorvaneDoc* job = m_job;
  if (m_existingPoint) {
    PointInFeatureLines found;
    if (!job || !FindPointInFeatureLines(job->Features().OpenLines(), job->GetPointDatabase(), m_featureKey,
                                         m_pointName, found))
      return {};
    if (found.lineCount == 1) {
      // With 2 points counted and position 3 the prompt speaks of continuing 2 points; with 5
      // points and position 3 it falls through to the form below, which reads ":3 / 5" between the
      // two resource texts.
      if (found.pointCount < found.position && found.position > 0)
        return FormatResourceStringValue(kContinuesPoints, found.pointCount);
      return QStringLiteral("%1:%2 / %3 %4")
          .arg(LoadResourceString(kName))
          .arg(found.position)
          .arg(found.pointCount)
          .arg(LoadResourceString(kPoints));
    }
    const QString lines = QStringLiteral("%1 %2").arg(found.lineCount).arg(LoadResourceString(kLines));
    return LoadResourceString(kName) + QStringLiteral(": ") + FormatResourceStringValue(kLiesOnLines, lines);
  }
  if (m_openLineCount == 1) return LoadResourceString(kContinuesOnePoint);
  if (m_openLineCount > 1) return FormatResourceStringValue(kContinuesPoints, m_openLineCount);
  // The constructor found no points for the line, so they are counted by key alone: 0 means that
  // the point begins a line, 4 that it continues 4 points.
  int count = 0;
  if (!job || !CountOpenLinePoints(job->Features().OpenLines(), m_featureKey, count) || count < 0) return {};
  return count == 0 ? LoadResourceString(kBeginsLine) : FormatResourceStringValue(kContinuesPoints, count);
}

// Keys are compared trimmed and without regard to case. The loop does not stop at a match, so with
// duplicate keys the last entry is the one edited. `m_currentEntry` points into the caller's
// vector, which therefore must not grow or shrink while the dialog is open.
void CKdlLineworkCommandsByList::SelectCurrentCommand() {
  for (UserCodeAndLineworkCommandPair& entry : m_entries) {
    if (entry.key.trimmed().compare(m_featureKey.trimmed(), Qt::CaseInsensitive) != 0) continue;
    const CKdlFeatureDefinition* feature = m_library ? m_library->LookupFeature(entry.code) : nullptr;
    m_featureType = feature ? feature->type : FeatureType::NotInLibrary;
    const LineworkCommand resolved = ParseLineworkCommand(m_library, entry.command);
    m_chosenAction = resolved.action;
    EnableDlgItem(kTargetPoint, m_chosenAction == LineworkAction::JoinToPoint);
    // When several control codes share an action, the first of their rows is selected. A command
    // that `FillCommands` left out selects no row.
    const auto row = std::ranges::find(m_commands, m_chosenAction, &CKdlLineworkCommand::action);
    if (row != m_commands.end()) Item<CEasyListCtrl>(kCommands).SelectItem(static_cast<int>(row - m_commands.begin()));
    if (m_chosenAction == LineworkAction::JoinToPoint) {
      m_targetPoint = resolved.targetPoint;
      m_pointRow.SetPointName(m_targetPoint);
    }
    m_currentEntry = &entry;
  }
  Item<CEasyListCtrl>(kCommands).SetFocus();
}

// With no row selected the last chosen action is kept, but the target point is disabled.
void CKdlLineworkCommandsByList::OnCommandChanged() {
  const int row = Item<CEasyListCtrl>(kCommands).GetSelectedItem();
  const bool isChosen = row >= 0 && row < static_cast<int>(m_commands.size());
  if (isChosen) m_chosenAction = m_commands[row].action;
  EnableDlgItem(kTargetPoint, isChosen && m_chosenAction == LineworkAction::JoinToPoint);
}

void CKdlLineworkCommandsByList::OnOK() {
  if (Item<CEasyListCtrl>(kCommands).GetSelectedItem() < 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kChooseACommand);
    return;
  }
  OnCommandChanged();
  // The exchange brings the target point into `m_targetPoint`, so it must precede `ApplyCommand`.
  if (!UpdateData()) return;
  ApplyCommand();
  CloseDialog(DialogResult::Ok);
}

// Does nothing when no entry matched the key. Otherwise it replaces the whole command text, and
// choosing no command empties it.
void CKdlLineworkCommandsByList::ApplyCommand() {
  if (!m_currentEntry) return;
  if (m_library) {
    m_currentEntry->command =
        m_chosenAction == LineworkAction::None ? QString() : m_library->GetCommandText(m_chosenAction);
  }
  if (m_chosenAction == LineworkAction::JoinToPoint) {
    // The join's command text is followed by one space and the point name, so a target typed as "
    // 12 " is appended as " 12".
    m_currentEntry->command += u' ' + m_targetPoint.trimmed();
  }
  if (m_chosenAction != LineworkAction::None) {
    m_resultIcon = GetLineworkActionIcon(m_chosenAction);
  } else {
    // With no command, a code that is unknown or stands for a line or polygon still shows a
    // linework icon; other feature types show the general one.
    const bool drawsLine = m_featureType == FeatureType::NotInLibrary || m_featureType == FeatureType::Line ||
                           m_featureType == FeatureType::Polygon;
    m_resultIcon = drawsLine ? GetLineworkActionIcon(LineworkAction::None) : GetOtherCommandIcon();
  }
}

}  // namespace corvane
