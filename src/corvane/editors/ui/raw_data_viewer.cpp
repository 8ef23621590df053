/*
 * Shows a job's raw records as a tree and lets the surveyor walk through them, search them and
 * correct some of them. The Qt model hands out indexes that point straight at the nodes of one
 * RawDataTree, whose children are made when the view asks for them. An entry's menu is built from
 * the record behind it, and the command chosen opens a dialog; once something has been stored,
 * AppendAndRefresh brings the tree up to date. Buttons, links and search hits all select through
 * SelectTopNode, which keeps the history for going back. FillTree has to run before a selection,
 * as it empties that history.
 */
#include "corvane/editors/ui/raw_data_viewer.h"

#include <map>

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QUrl>

#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/document/job_document.h"
#include "corvane/editors/raw_data/level_reading_edit.h"
#include "corvane/editors/raw_data/results_file.h"
#include "corvane/editors/ui/edit_point_dialog.h"
#include "corvane/editors/ui/gnss_antenna_record_dialog.h"
#include "corvane/editors/ui/gnss_base_record_dialog.h"
#include "corvane/editors/ui/multi_line_text_dialog.h"
#include "corvane/editors/ui/note_dialog.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/editors/ui/station_setup_record_dialog.h"
#include "corvane/editors/ui/target_record_dialog.h"
#include "corvane/exchange/text_file_reader.h"
#include "corvane/exchange/ui/text_file_view_dialog.h"
#include "corvane/format/past_results.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/levelling/ui/level_manual_shot.h"
#include "corvane/levelling/ui/level_notes_dialogs.h"
#include "corvane/routines/ui/generic_results_dialog.h"
#include "corvane/routines/ui/manual_shot.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/last_level_reading.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/codes.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "platform/files/paths.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21086};
constexpr ControlId kTree{3784};
constexpr ControlId kFirst{3785};
constexpr ControlId kLast{3786};
constexpr ControlId kBack{3787};
constexpr ControlId kForward{3788};
constexpr ControlId kFind{700};
constexpr ControlId kFindNext{701};
constexpr ControlId kAddNote{3790};
constexpr ControlId kAddTimeNote{3789};

// The commands of an entry's menu.
constexpr ControlId kAddNoteToRecord{100};
constexpr ControlId kPointDetails{101};
constexpr ControlId kEditPoint{102};
constexpr ControlId kGoToRecord{103};
constexpr ControlId kEditTarget{104};
constexpr ControlId kEditSetup{105};
constexpr ControlId kEditAntenna{106};
constexpr ControlId kEditBase{107};
constexpr ControlId kViewResults{108};
constexpr ControlId kLevelNotes{109};
constexpr ControlId kEditLevelNote{110};
constexpr ControlId kEditObservation{113};
constexpr ControlId kEditMiddleWire{114};
constexpr ControlId kEditThreeWires{115};
constexpr ControlId kEditRepetition{116};

constexpr TextId kAddNoteText{6827};
constexpr TextId kPointDetailsText{4970};
constexpr TextId kEditPointText{6256};
constexpr TextId kNoPointForRecord{6822};
constexpr TextId kGoToText{6983};
constexpr TextId kEditSetupText{6980};
constexpr TextId kEditTargetText{6979};
constexpr TextId kEditBaseText{6982};
constexpr TextId kEditAntennaText{6981};
constexpr TextId kViewResultsText{4835};
constexpr TextId kEditNoteText{4977};
constexpr TextId kEditObservationText{7463};
constexpr TextId kEditMiddleWireText{7464};
constexpr TextId kEditThreeWiresText{7465};
constexpr TextId kLevelNotesText{7277};
constexpr TextId kIncompleteShot{1321};
constexpr TextId kNotStored{8984};
constexpr TextId kLevelNoteTitle{2065};
constexpr TextId kResultsFileMissing{8989};
constexpr TextId kFileUnreadable{1356};
constexpr TextId kTextNotFound{7468};
constexpr TextId kPointNotFound{6824};
constexpr TextId kSearchStartsOver{6821};
constexpr TextId kLookingForPoint{7469};
constexpr TextId kLookingForText{7470};

// CommandsOf strikes these from an entry's menu when the viewer only shows or another dialog is
// modal. A new command that changes a record belongs in this list as well, since a command absent
// from it stays on offer in both cases.
const ControlId kEditingCommands[] = {kEditPoint,      kEditTarget,    kEditSetup,       kEditAntenna,
                                      kEditBase,       kEditLevelNote, kEditObservation, kEditRepetition,
                                      kEditMiddleWire, kEditThreeWires};

/// The point that a link names, deleted or not.
CPointRecord* LinkedPoint(CCorvaneDoc& document, const RawDataNode& node) {
  // The id is first looked up as a point's metadata, so a link to a setup, a target or another
  // record gives null without a search of the points. A point still in the job is preferred to a
  // deleted one. Callers that need a live point have to test IsDeleted themselves.
  if (node.kind != RawDataNodeKind::Link) return nullptr;
  if (!document.FindRecord<CSurveyFileRecordPointMetaData>(node.record)) return nullptr;
  if (CPointRecord* point = document.GetPointDatabase().FindPointById(node.record)) return point;
  return document.FindDeletedPoint(node.record);
}

/// A point record that no point of the job stands for any more is named, so that the surveyor sees why nothing opens.
void TellNoPointFor(CCorvaneDoc& document, const RawDataNode& node) {
  // An entry that is no link, or that links to something other than a point record, passes without
  // a message. The name comes from the record, as there is no point left to ask for it.
  if (node.kind != RawDataNodeKind::Link) return;
  if (const auto* record = document.FindRecord<CSurveyFileRecordPointMetaData>(node.record))
    MessageBoxText(FormatResourceStringValue(kNoPointForRecord, record->m_pointName));
}

/// The description of a level run's opening, closing or reduced level; null for other records and deleted ones.
const QString* LevelDescriptionOf(const CSurveyFileRecord* record) {
  // The pointer leads into the record itself, so it is good only as long as the record is.
  // CommandsOf takes null to mean that there is no note to edit, while an empty description is not
  // null and can be edited.
  if (!record || record->IsDeleted()) return nullptr;
  if (const auto* open = RecordCast<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(record)) return &open->m_Description;
  if (const auto* close = RecordCast<CSurveyFileRecordLeveling_LC_LevelCloseLoop>(record)) return &close->m_Description;
  if (const auto* reduced = RecordCast<CSurveyFileRecordLevelingReduced>(record)) return &reduced->m_Description;
  return nullptr;
}

/// The name of the level loop that a loop's opening, closing or reduced level belongs to; empty for other records.
QString LevelLoopNameOf(CCorvaneDoc& document, const CSurveyFileRecord* record) {
  // Only the opening record carries the loop's name. A closing or reduced level holds the id of
  // its opening record, which is looked up in turn; without an id, or when no opening record is
  // found, the name is empty, and then no level notes are offered.
  if (!record || record->IsDeleted()) return {};
  CDbId loopId;
  if (const auto* open = RecordCast<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(record)) return open->m_NA_LoopName;
  if (const auto* close = RecordCast<CSurveyFileRecordLeveling_LC_LevelCloseLoop>(record))
    loopId = close->m_LoopIdClosed;
  if (const auto* reduced = RecordCast<CSurveyFileRecordLevelingReduced>(record)) loopId = reduced->m_LoopIdObserved;
  const auto* open = loopId ? document.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(loopId) : nullptr;
  return open ? open->m_NA_LoopName : QString();
}

/// The command that corrects a level reading keyed in by hand: a middle wire alone or three wires. None for readings
/// of an electronic level or trigonometric ones.
std::optional<ControlId> LevelReadingCommand(const CSurveyFileRecordLevelingObservation& reading) {
  if (reading.IsDeleted()) return std::nullopt;
  if (reading.m_eMethod == LevelMethod::SingleWire) return kEditMiddleWire;
  if (reading.m_eMethod == LevelMethod::ThreeWire) return kEditThreeWires;
  return std::nullopt;
}

/// A new version of the record with another description.
std::unique_ptr<CSurveyFileRecord> WithDescription(const CSurveyFileRecord& record, const QString& text) {
  // The stored record is left as it is, and the change goes into a clone. Its time stamp and its
  // link to a previous version are cleared, because they belong to the version it was copied from.
  // A record of another type would come back as a mere copy, so EditLevelNote first makes sure
  // through LevelDescriptionOf that there is a description.
  std::unique_ptr<CSurveyFileRecord> copy = record.Clone();
  copy->SetTimeStamp(0);
  copy->SetPreviousVersion(nullptr);
  if (auto* open = RecordCast<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(copy.get())) open->m_Description = text;
  if (auto* close = RecordCast<CSurveyFileRecordLeveling_LC_LevelCloseLoop>(copy.get())) close->m_Description = text;
  if (auto* reduced = RecordCast<CSurveyFileRecordLevelingReduced>(copy.get())) reduced->m_Description = text;
  return copy;
}

/// Whether the observation was keyed in by hand: its setup is of the manual instrument, whose shots are typed.
bool IsKeyedInObservation(const CCorvaneDoc& document, const CSurveyFileRecordConventionalObservation& observation) {
  // The way to the brand leads from the observation to its station setup and on to the setup's
  // instrument record. Where a step is missing or deleted, the observation counts as not keyed in
  // and is not offered for correction.
  const auto* setup = document.FindRecord<CSurveyFileRecordStationSetup>(observation.m_setupRecord);
  if (!setup || setup->IsDeleted() || !setup->m_instrument) return false;
  const auto* instrument = document.FindRecord<CSurveyFileRecordConventionalInstrument>(setup->m_instrument);
  // If no brand name were given, it would equal the empty brand of an instrument record that names
  // none, so an empty name matches nothing.
  const QString manual = iGetBrandName(instruments::brand::kManual);
  return instrument && !instrument->IsDeleted() && !manual.isEmpty() &&
         instrument->m_brand.compare(manual, Qt::CaseInsensitive) == 0;
}

/// Lets the surveyor correct the shot of a hand-entered observation, and stores it as a new version of the record,
/// after which the job is worked out again. False when nothing was stored.
template <class Observation>
bool CorrectKeyedInShot(CCorvaneDoc& document, const Observation& observation) {
  // Any record type with m_angleRight, m_zenithAngle and m_slopeDistance will do; it is used here
  // for conventional and repetition observations. The dialog works on its own shot, so cancelling
  // it leaves the record untouched.
  CManualShot dialog;
  dialog.m_isNewShot = false;
  // A shot without a distance is corrected as angles alone.
  dialog.m_shot = CShotData(IsSet(observation.m_slopeDistance) ? kShotEverything : kShotAngles);
  dialog.m_shot.m_horizontalAngle = observation.m_angleRight;
  dialog.m_shot.m_zenithAngle = observation.m_zenithAngle;
  dialog.m_shot.m_slopeDistance = observation.m_slopeDistance;
  if (dialog.DoModal() != DialogResult::Ok) return false;

  const CShotData& shot = dialog.m_shot;
  // Both angles are always required, a distance only if the shot asks for one. An observation
  // stored with angles alone can thus be corrected without a distance being typed. An incomplete
  // shot is refused and the typed values are dropped; the dialog does not open again.
  if (!IsSet(shot.m_horizontalAngle) || !IsSet(shot.m_zenithAngle) ||
      (shot.Wants(kShotDistances) && !IsSet(shot.m_slopeDistance))) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kIncompleteShot);
    return false;
  }
  // Everything that the dialog does not show is carried over by copying the whole observation. The
  // time stamp and the link to a previous version are cleared, as they are those of the version
  // copied.
  auto corrected = std::make_unique<Observation>(observation);
  corrected->SetTimeStamp(0);
  corrected->SetPreviousVersion(nullptr);
  corrected->m_angleRight = shot.m_horizontalAngle;
  corrected->m_zenithAngle = shot.m_zenithAngle;
  corrected->m_slopeDistance = shot.m_slopeDistance;
  if (!document.StoreRecord(std::move(corrected))) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    return false;
  }
  // Other values are worked out from the angles and the distance, so the job is reduced again, but
  // only once the new version has been stored. The caller refreshes the tree when it gets true.
  document.ReduceAllRecords();
  return true;
}

}  // namespace

/// The tree's entries for the view, made as they are asked for.
class CRawDataTreeCtrl::Model : public QAbstractItemModel {
 public:
  // The model owns no entries; it keeps a reference to the control's tree, which has to outlive
  // it.
  explicit Model(RawDataTree& tree) : m_tree(tree) {}

  // Indexes hold raw pointers to nodes, so a change that may replace or drop nodes has to be made
  // inside this reset. Otherwise Qt could go on using an index whose node is gone. A reset also
  // makes the view forget its selection and its open entries, which AppendAndRefresh therefore
  // restores.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

  // The invisible root has an invalid index and gives null. The other indexes are made in this
  // class with a node as their internal pointer, which is what makes the cast valid.
  [[nodiscard]] static RawDataNode* NodeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<RawDataNode*>(index.internalPointer()) : nullptr;
  }

  [[nodiscard]] QModelIndex IndexOf(RawDataNode& node) const { return createIndex(RowOf(node), 0, &node); }

  // A row past the end gives an invalid index instead of failing, so callers can pass a row that
  // they have not checked.
  [[nodiscard]] QModelIndex IndexOfTop(std::size_t row) const {
    if (row >= m_tree.TopNodes().size()) return {};
    return createIndex(static_cast<int>(row), 0, m_tree.TopNodes()[row].get());
  }

  // Children are made here as well as in rowCount, so it does not matter which of the two is
  // called first. A row out of range or a column other than 0 gives an invalid index.
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    if (row < 0 || column != 0) return {};
    if (!parent.isValid()) return IndexOfTop(static_cast<std::size_t>(row));
    RawDataNode* node = NodeOf(parent);
    m_tree.MakeChildren(*node);
    if (static_cast<std::size_t>(row) >= node->children.size()) return {};
    return createIndex(row, 0, node->children[row].get());
  }

  // A top entry has no parent node and answers with an invalid index, which Qt reads as the root.
  QModelIndex parent(const QModelIndex& child) const override {
    const RawDataNode* node = NodeOf(child);
    if (!node || !node->parent) return {};
    RawDataNode* parent = node->parent;
    return createIndex(RowOf(*parent), 0, parent);
  }

  int rowCount(const QModelIndex& parent) const override {
    if (!parent.isValid()) return static_cast<int>(m_tree.TopNodes().size());
    RawDataNode* node = NodeOf(parent);
    m_tree.MakeChildren(*node);
    return static_cast<int>(node->children.size());
  }

  // Answers without making the children: an entry not yet asked for them is taken to have some, so
  // the view can draw its expander cheaply. Once they are made and turn out to be none, the
  // expander goes. Fields and links are leaves.
  bool hasChildren(const QModelIndex& parent) const override {
    const RawDataNode* node = NodeOf(parent);
    if (!node) return !m_tree.TopNodes().empty();
    if (node->kind == RawDataNodeKind::Field || node->kind == RawDataNodeKind::Link) return false;
    return !node->childrenMade || !node->children.empty();
  }

  int columnCount(const QModelIndex& /*parent*/) const override { return 1; }

  QVariant data(const QModelIndex& index, int role) const override {
    const RawDataNode* node = NodeOf(index);
    if (!node) return {};
    if (role == Qt::DisplayRole) return m_tree.DisplayText(*node);
    if (role == Qt::DecorationRole) return IconFor(m_tree.IconOf(*node));
    return {};
  }

 private:
  // Top entries are found by their record's id, others by their address among their siblings. The
  // node has to belong to the tree: an unknown top record would give row 0, and an unknown child
  // the row after the last.
  [[nodiscard]] int RowOf(const RawDataNode& node) const {
    if (!node.parent) return static_cast<int>(m_tree.FindTopNode(node.record).value_or(0));
    const auto& siblings = node.parent->children;
    const auto found = std::ranges::find_if(siblings, [&](const auto& sibling) { return sibling.get() == &node; });
    return static_cast<int>(found - siblings.begin());
  }

  /// Icons are loaded once, as an entry is drawn again at every scroll.
  const QIcon& IconFor(IconId id) const {
    auto found = m_icons.find(id);
    if (found == m_icons.end()) found = m_icons.emplace(id, LoadIcon(id)).first;
    return found->second;
  }

  RawDataTree& m_tree;
  // Mutable because the const data() fills it. References into a std::map stay valid when more
  // icons are added, so IconFor can return one.
  mutable std::map<IconId, QIcon> m_icons;
};

CRawDataTreeCtrl::CRawDataTreeCtrl(const JobHandle& job)
    : Window(this), m_job(job), m_tree(job.Document()), m_model(std::make_unique<Model>(m_tree)) {
  // Setting the model gives the view a new selection model, so the connection to currentChanged
  // below has to be made after this.
  setModel(m_model.get());
  setHeaderHidden(true);
  // With one height for all rows the view need not measure each of them, which counts in a job
  // with many records.
  setUniformRowHeights(true);
  setIndentation(24);
  setEditTriggers(NoEditTriggers);
  SetTabStop(true);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, [this] { Notify(Notification::Select); });
}

// The members, the model among them, are destroyed before the QTreeView base. Taking the model
// away first keeps the view from reaching into it while it is torn down.
CRawDataTreeCtrl::~CRawDataTreeCtrl() {
  setModel(nullptr);
}

// The history holds row numbers of the tree as it was, which mean nothing after it is filled anew.
void CRawDataTreeCtrl::FillTree() {
  m_model->Reset([this] { m_tree.Fill(); });
  m_history.clear();
  m_historyPosition = 0;
}

// To be called after each change to the job's records. What is open and selected is noted by
// record id before the reset, since neither indexes nor node pointers may be used across it. The
// history is kept as it stands, so it relies on existing entries keeping their rows when new ones
// are appended.
void CRawDataTreeCtrl::AppendAndRefresh() {
  const RawDataNode* selected = GetSelectedNode();
  const CDbId selectedTop = selected ? selected->Top().record : CDbId();
  // The records that the surveyor had open stay open, showing their fields as they now are.
  std::vector<CDbId> open;
  for (std::size_t row = 0; row < m_tree.TopNodes().size(); ++row) {
    if (isExpanded(m_model->IndexOfTop(row))) open.push_back(m_tree.TopNodes()[row]->record);
  }
  m_model->Reset([this] {
    m_tree.AppendNewRecords();
    m_tree.RefreshNodes();
  });
  for (const CDbId& record : open) {
    if (const auto row = m_tree.FindTopNode(record)) expand(m_model->IndexOfTop(*row));
  }
  // Only the top entry is selected again: if a field or link below it was selected, the selection
  // moves up to its record. The history is left out, as a refresh is no visit.
  if (const auto row = m_tree.FindTopNode(selectedTop)) SelectWithoutRemembering(*row);
}

RawDataNode* CRawDataTreeCtrl::GetSelectedNode() const {
  return Model::NodeOf(currentIndex());
}

// Keeps the visited rows with a position in them. With the history 4, 9, 2 and the position at 9,
// a visit to row 7 cuts off the 2 and appends, giving 4, 9, 7 with the position at 7. Visiting the
// row at the position again changes nothing, so the way forward survives that.
void CRawDataTreeCtrl::Remember(std::size_t row) {
  // A new visit after going back forgets the way forward.
  if (!m_history.empty() && m_history[m_historyPosition] == row) return;
  if (!m_history.empty()) m_history.resize(m_historyPosition + 1);
  m_history.push_back(row);
  m_historyPosition = m_history.size() - 1;
}

// Going back and forward and the refresh select through here, so that they do not add visits of
// their own. A remembered row that the tree does not have is passed over.
void CRawDataTreeCtrl::SelectWithoutRemembering(std::size_t row) {
  const QModelIndex index = m_model->IndexOfTop(row);
  if (!index.isValid()) return;
  setCurrentIndex(index);
  scrollTo(index);
}

// The way to select an entry as a visit. A row past the end is ignored before the history is
// touched.
void CRawDataTreeCtrl::SelectTopNode(std::size_t row, bool expandIt) {
  if (row >= m_tree.TopNodes().size()) return;
  // An entry clicked by hand is not in the history yet, so it is added before it is left. With an
  // empty history, row 5 clicked and then row 9 selected, the history becomes 5, 9, and going back
  // leads to 5.
  if (const RawDataNode* current = GetSelectedNode()) {
    if (const auto from = m_tree.FindTopNode(current->Top().record)) Remember(*from);
  }
  Remember(row);
  if (expandIt) expand(m_model->IndexOfTop(row));
  SelectWithoutRemembering(row);
}

// The path leads from the top entry in that row down to the entry wanted. When it leads to none,
// or to the top entry itself, the top entry is selected. The history only knows top rows, so going
// back to this visit selects the record and not the entry within it.
void CRawDataTreeCtrl::SelectEntry(std::size_t row, const std::vector<std::size_t>& path) {
  RawDataNode* node = m_tree.NodeAt(row, path);
  if (!node || node->IsTop()) return SelectTopNode(row);
  SelectTopNode(row);
  const QModelIndex index = m_model->IndexOf(*node);
  setCurrentIndex(index);
  scrollTo(index);  // which opens the entries above it
}

// An empty id stands for the latest record, which is where the viewer opens when no start record
// is given. A record without an entry of its own leaves the selection as it is.
void CRawDataTreeCtrl::SelectRecord(const CDbId& record) {
  if (!record) return SelectLast();
  if (const auto row = m_tree.FindTopNode(record)) SelectTopNode(*row);
}

void CRawDataTreeCtrl::SelectFirst() {
  if (!m_tree.TopNodes().empty()) SelectTopNode(0);
}

void CRawDataTreeCtrl::SelectLast() {
  if (!m_tree.TopNodes().empty()) SelectTopNode(m_tree.TopNodes().size() - 1);
}

bool CRawDataTreeCtrl::CanGoBack() const {
  return !m_history.empty() && m_historyPosition > 0;
}

bool CRawDataTreeCtrl::CanGoForward() const {
  return !m_history.empty() && m_historyPosition + 1 < m_history.size();
}

// The position moves before the selection does, so the buttons updated by the selection's
// notification already see the new position.
void CRawDataTreeCtrl::GoBack() {
  if (!CanGoBack()) return;
  SelectWithoutRemembering(m_history[--m_historyPosition]);
}

void CRawDataTreeCtrl::GoForward() {
  if (!CanGoForward()) return;
  SelectWithoutRemembering(m_history[++m_historyPosition]);
}

// Looks at the record behind the entry and gathers what can be done with it, in the order in which
// the menu shows it. A field gets no commands and so no menu. A new command also needs its text in
// contextMenuEvent and its branch in RunCommand; without the first its item is blank, without the
// second it does nothing.
std::vector<ControlId> CRawDataTreeCtrl::CommandsOf(const RawDataNode& node) const {
  std::vector<ControlId> commands;
  if (node.kind == RawDataNodeKind::Record) commands.push_back(kAddNoteToRecord);
  // A deleted point can still be looked at, but not edited.
  if (const CPointRecord* point = LinkedPoint(m_job.Document(), node)) {
    commands.push_back(kPointDetails);
    if (!point->IsDeleted()) commands.push_back(kEditPoint);
  }
  // Only a link whose record has a top entry of its own can be followed; others are shown just
  // where they are.
  if (node.kind == RawDataNodeKind::Link && m_tree.FindTopNode(node.record)) commands.push_back(kGoToRecord);
  const bool isRecord = node.kind == RawDataNodeKind::Record || node.kind == RawDataNodeKind::Link;
  const auto* setup = isRecord ? m_job.Document().FindRecord<CSurveyFileRecordStationSetup>(node.record) : nullptr;
  if (setup && !setup->IsDeleted()) commands.push_back(kEditSetup);
  const auto* target =
      isRecord ? m_job.Document().FindRecord<CSurveyFileRecordConventionalTarget>(node.record) : nullptr;
  if (target && !target->IsDeleted()) commands.push_back(kEditTarget);
  if (isRecord && !LevelLoopNameOf(m_job.Document(), m_job.Document().FindRecord(node.record)).isEmpty())
    commands.push_back(kLevelNotes);
  if (isRecord && LevelDescriptionOf(m_job.Document().FindRecord(node.record))) commands.push_back(kEditLevelNote);
  const auto* reading =
      isRecord ? m_job.Document().FindRecord<CSurveyFileRecordLevelingObservation>(node.record) : nullptr;
  if (const std::optional<ControlId> correct = reading ? LevelReadingCommand(*reading) : std::nullopt) {
    commands.push_back(*correct);
  }
  const auto* observation =
      isRecord ? m_job.Document().FindRecord<CSurveyFileRecordConventionalObservation>(node.record) : nullptr;
  if (observation && !observation->IsDeleted() && IsKeyedInObservation(m_job.Document(), *observation)) {
    commands.push_back(kEditObservation);
  }
  const auto* repetition =
      isRecord ? m_job.Document().FindRecord<CSurveyFileRecordRepetitionObservation>(node.record) : nullptr;
  if (repetition && !repetition->IsDeleted()) commands.push_back(kEditRepetition);
  // Offered on the file record's own entry only, not on links to it.
  if (node.kind == RawDataNodeKind::Record && m_job.Document().FindRecord<CSurveyFileRecordExternalFile>(node.record)) {
    commands.push_back(kViewResults);
  }
  const auto* antenna = isRecord ? m_job.Document().FindRecord<CSurveyFileRecordGpsAntenna>(node.record) : nullptr;
  if (antenna && !antenna->IsDeleted()) commands.push_back(kEditAntenna);
  // A virtual base is the network's, and no point of the job to move it to.
  const auto* base = isRecord ? m_job.Document().FindRecord<CSurveyFileRecordGpsBase>(node.record) : nullptr;
  if (base && !base->IsDeleted() && !(base->m_BaseFlags & GpsBaseFlag::VirtualBase)) commands.push_back(kEditBase);
  // Editing is left out while another screen is at work, or where the viewer only shows.
  if (!m_allowEditing || CDialogCE::IsAnyDialogModal()) {
    std::erase_if(commands, [](ControlId command) {
      return std::ranges::find(kEditingCommands, command) != std::end(kEditingCommands);
    });
  }
  return commands;
}

// The branches use the node before they refresh the tree and not afterwards, since a refresh may
// replace it. A new branch should keep to that, copying the record's id first if it needs it
// later.
void CRawDataTreeCtrl::RunCommand(RawDataNode& node, ControlId command) {
  if (command == kAddNoteToRecord) {
    AddNoteToRecord(node.record);
  } else if (command == kGoToRecord) {
    if (const auto row = m_tree.FindTopNode(node.record)) SelectTopNode(*row, /*expand=*/true);
  } else if (command == kPointDetails) {
    ShowPointDetails(node);
  } else if (command == kEditSetup) {
    if (const auto* setup = m_job.Document().FindRecord<CSurveyFileRecordStationSetup>(node.record)) {
      CEditStationSetupRecordDlg editor(m_job, *setup, this);
      // A point can be stored from within the editor, and the tree then shows it at once, whether
      // the editor itself is ended with OK or cancelled.
      editor.m_onPointStored = [this] { AppendAndRefresh(); };
      if (editor.DoModal() == DialogResult::Ok) AppendAndRefresh();
    }
  } else if (command == kViewResults) {
    if (const auto* file = m_job.Document().FindRecord<CSurveyFileRecordExternalFile>(node.record))
      ShowResultsFile(*file);
  } else if (command == kEditLevelNote) {
    EditLevelNote(node);
  } else if (command == kLevelNotes) {
    EditLevelNotes(node);
  } else if (command == kEditMiddleWire || command == kEditThreeWires) {
    EditLevelObservation(node);
  } else if (command == kEditAntenna) {
    EditAntenna(node);
  } else if (command == kEditBase) {
    if (const auto* base = m_job.Document().FindRecord<CSurveyFileRecordGpsBase>(node.record)) {
      CEditGpsBaseRecordDlg editor(m_job, *base, this);
      // A point stored through the editor's row has its entry at once, even when the editor is then cancelled.
      editor.m_onPointStored = [this] { AppendAndRefresh(); };
      if (editor.DoModal() == DialogResult::Ok) AppendAndRefresh();
    }
  } else if (command == kEditTarget) {
    EditTarget(node);
  } else if (command == kEditObservation) {
    EditConventionalObservation(node);
  } else if (command == kEditRepetition) {
    EditRepetitionObservation(node);
  } else if (command == kEditPoint) {
    EditPoint(node);
  }
}

void CRawDataTreeCtrl::ShowPointDetails(const RawDataNode& node) {
  CPointRecord* point = LinkedPoint(m_job.Document(), node);
  if (!point) return TellNoPointFor(m_job.Document(), node);
  CPointDetails details(m_job, point, this);
  // The raw data of a deleted point is not to be opened from it again.
  details.SetShowRawData(!point->IsDeleted());
  details.DoModal();
}

// The point is opened as an existing one with its location free to change. The tree is refreshed
// only on OK.
void CRawDataTreeCtrl::EditPoint(const RawDataNode& node) {
  CPointRecord* point = LinkedPoint(m_job.Document(), node);
  if (!point) return TellNoPointFor(m_job.Document(), node);
  if (CEditPointDlg(m_job, *point, /*existing=*/true, /*locationLocked=*/false, this).DoModal() == DialogResult::Ok) {
    AppendAndRefresh();
  }
}

void CRawDataTreeCtrl::EditLevelNote(const RawDataNode& node) {
  const CSurveyFileRecord* record = m_job.Document().FindRecord(node.record);
  const QString* description = LevelDescriptionOf(record);
  if (!description) return;
  CMultiLineTextlDlg editor(LoadResourceString(kLevelNoteTitle), LoadResourceString(kEditNoteText), *description, this);
  // An unchanged text is not stored, which keeps a needless new version out of the job.
  if (editor.DoModal() != DialogResult::Ok || editor.m_text == *description) return;
  // A description changes no position, so the job is not worked out again.
  if (!m_job.Document().StoreRecord(WithDescription(*record, editor.m_text))) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    return;
  }
  AppendAndRefresh();
}

// The records that use this antenna are collected along with the top entry under which it was
// chosen, and the editor gets them as its list of users.
void CRawDataTreeCtrl::EditAntenna(const RawDataNode& node) {
  const auto* antenna = m_job.Document().FindRecord<CSurveyFileRecordGpsAntenna>(node.record);
  if (!antenna) return;
  CRecordSelectionList users = CollectRecordUsers(m_job.Document(), node.record, node.Top().record);
  if (CEditGpsAntennaRecordDlg(m_job, *antenna, users, this).DoModal() == DialogResult::Ok) AppendAndRefresh();
}

// The checks that put the command in the menu are made again, so that the method holds to them
// whoever calls it.
void CRawDataTreeCtrl::EditConventionalObservation(const RawDataNode& node) {
  const auto* observation = m_job.Document().FindRecord<CSurveyFileRecordConventionalObservation>(node.record);
  if (observation && IsKeyedInObservation(m_job.Document(), *observation) &&
      CorrectKeyedInShot(m_job.Document(), *observation))
    AppendAndRefresh();
}

void CRawDataTreeCtrl::EditRepetitionObservation(const RawDataNode& node) {
  const auto* repetition = m_job.Document().FindRecord<CSurveyFileRecordRepetitionObservation>(node.record);
  if (repetition && !repetition->IsDeleted() && CorrectKeyedInShot(m_job.Document(), *repetition)) AppendAndRefresh();
}

void CRawDataTreeCtrl::EditLevelObservation(const RawDataNode& node) {
  const auto* reading = m_job.Document().FindRecord<CSurveyFileRecordLevelingObservation>(node.record);
  // A deleted reading, or one of a method that cannot be keyed in, is turned away here too.
  if (!reading || !LevelReadingCommand(*reading)) return;
  const bool threeWires = reading->m_eMethod == LevelMethod::ThreeWire;
  // The entry dialog keeps its reading as the level run's last one, which an old reading corrected here is not.
  const LevelShotRecord lastReading = LastLevelReading();
  // The three source values are the upper wire, the middle wire and the lower wire or distance, in
  // that order. The dialog opens with what the reading now holds.
  CLevelManualShot dialog(reading->m_eMethod, this);
  dialog.m_upper = reading->m_SourceA;
  dialog.m_middle = reading->m_SourceB;
  dialog.m_lowerOrDistance = reading->m_SourceC;
  const bool corrected = dialog.DoModal() == DialogResult::Ok;
  // Put back before the answer is looked at, so that cancelling restores the last reading as well.
  LastLevelReading() = lastReading;
  if (!corrected) return;

  CSurveyFileRecordLevelingObservation changed = *reading;
  // Three wires are worked out with the stadia constant of the reading itself, so the correction
  // changes the wires alone. For a single wire only the middle value is taken from the dialog.
  if (threeWires) {
    changed.SetThreeWireReading(dialog.m_upper, dialog.m_middle, dialog.m_lowerOrDistance,
                                reading->GetStadiaConstant());
  } else {
    changed.SetSingleWireReading(dialog.m_middle);
  }
  // What was stored before a failure stays in the job, so the tree shows it either way.
  if (!CorrectLevelReading(m_job.Document(), changed)) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  AppendAndRefresh();
}

// The loop's name is looked up from whichever of its records was chosen, so the same notes screen
// opens from the opening, the closing or a reduced level.
void CRawDataTreeCtrl::EditLevelNotes(const RawDataNode& node) {
  const QString loopName = LevelLoopNameOf(m_job.Document(), m_job.Document().FindRecord(node.record));
  if (loopName.isEmpty()) return;
  CEditLevelNotesDlg notes(m_job.Document(), node.record, loopName, this);
  std::ignore = notes.DoModal();  // the screen keeps or drops its own work either way
}

void CRawDataTreeCtrl::EditTarget(const RawDataNode& node) {
  const auto* target = m_job.Document().FindRecord<CSurveyFileRecordConventionalTarget>(node.record);
  if (!target) return;
  // Chosen under an observation, the change is offered for that one; on the target itself, for all.
  CRecordSelectionList users = CollectTargetUsers(m_job.Document(), node.record, node.Top().record);
  if (CEditTargetRecordDlg(m_job, *target, users, this).DoModal() == DialogResult::Ok) AppendAndRefresh();
}

// Text results go to a viewer of their own; other files are read into lines of three columns and
// shown in the results dialog. A file that is missing or cannot be read gives a message and opens
// nothing.
void CRawDataTreeCtrl::ShowResultsFile(const CSurveyFileRecordExternalFile& record) {
  const QString path = ResultsFilePath(m_job.Document().GetJobFilePath(), record);
  // An OK-only message, whose answer says nothing.
  if (!FileExists(path)) return static_cast<void>(MessageBoxByIdType(kResultsFileMissing, MessageStyle::Error));
  if (record.m_type == ExternalFileType::TextResults) return ShowTextResultsFile(path);
  const auto lines = ReadResultsFile(path);
  if (!lines) {
    MessageBoxTextType(FormatResourceStringValue(kFileUnreadable, QFileInfo(path).fileName()), MessageStyle::Error);
    return;
  }
  CPastResults& past = GetPastResults();
  // Room is made for the file's lines on top of the results already held: 40 lines and 200 results
  // ask for 240. The capacity is reset once the dialog has closed.
  past.SetCapacity(lines->size() + past.GetResults().size());
  CGenericResultsDlg dialog(this);
  // Has to come before the lines are added. With the list's own recording off, the loop below
  // decides what joins the past results: the dialog shows every line, but only those that
  // IsResultLine accepts are kept.
  dialog.GetList().SetRecordPastResults(false);
  for (const ResultsFileLine& line : *lines) {
    dialog.GetList().AddLine(line[0], line[1], line[2]);
    if (IsResultLine(line)) past.Add(line[0], line[1], line[2]);
  }
  dialog.DoModal();
  past.ResetCapacity();
}

void CRawDataTreeCtrl::ShowTextResultsFile(const QString& path) {
  // Map and web pages are the desktop's to show.
  const QString suffix = QFileInfo(path).suffix();
  if (suffix.endsWith(u"kml", Qt::CaseInsensitive) || suffix.endsWith(u"htm", Qt::CaseInsensitive)) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return;
  }
  CTextFileReader reader;
  if (!reader.ReadFile(path)) {
    MessageBoxTextType(FormatResourceStringValue(kFileUnreadable, QFileInfo(path).fileName()), MessageStyle::Error);
    return;
  }
  std::ignore = CTextFileViewDlg(reader, this).DoModal();  // the screen keeps or drops its own work either way
}

void CRawDataTreeCtrl::AddNoteToRecord(const CDbId& record) {
  CRawNote note(m_job, record, this);
  // The id is captured by value, because RunCommand passes a reference into a tree node and the
  // refresh in this callback may replace that node.
  note.m_onStored = [this, record](const CDbId& stored) {
    AppendAndRefresh();
    // A note about a record is shown under it; one that stands alone has an entry of its own.
    if (const auto row = m_tree.FindTopNode(record ? record : stored)) SelectTopNode(*row, /*expand=*/true);
  };
  note.DoModal();
}

// False means that no note was stored, and the tree is then left alone. The viewer plays its
// success sound only on true.
bool CRawDataTreeCtrl::AddTimeStampNote() {
  const CSurveyFileRecordNote* note = m_job.Document().AddTimeStampNote();
  if (!note) return false;
  AppendAndRefresh();
  if (const auto row = m_tree.FindTopNode(note->GetId())) SelectTopNode(*row);
  return true;
}

// The entry under the pointer becomes the selected one first, so that the menu and the selection
// speak of the same record. An empty area, or an entry without commands, opens no menu.
void CRawDataTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  RawDataNode* node = Model::NodeOf(index);
  if (!node) return;
  setCurrentIndex(index);
  const std::vector<ControlId> commands = CommandsOf(*node);
  if (commands.empty()) return;
  Menu menu;
  for (const ControlId command : commands) {
    QString text;
    if (command == kAddNoteToRecord) text = LoadResourceString(kAddNoteText) + "...";
    if (command == kPointDetails) text = LoadResourceString(kPointDetailsText) + "...";
    if (command == kEditPoint) text = LoadResourceString(kEditPointText) + "...";
    if (command == kGoToRecord) text = FormatResourceStringValue(kGoToText, m_tree.DisplayText(*node));
    if (command == kEditSetup) text = LoadResourceString(kEditSetupText) + "...";
    if (command == kEditTarget) text = LoadResourceString(kEditTargetText) + "...";
    if (command == kEditBase) text = LoadResourceString(kEditBaseText) + "...";
    if (command == kEditAntenna) text = LoadResourceString(kEditAntennaText) + "...";
    if (command == kViewResults) text = LoadResourceString(kViewResultsText);
    if (command == kEditLevelNote) text = LoadResourceString(kEditNoteText) + "...";
    if (command == kEditObservation || command == kEditRepetition)
      text = LoadResourceString(kEditObservationText) + "...";
    if (command == kEditMiddleWire) text = LoadResourceString(kEditMiddleWireText) + "...";
    if (command == kEditThreeWires) text = LoadResourceString(kEditThreeWiresText) + "...";
    if (command == kLevelNotes) text = LoadResourceString(kLevelNotesText) + "...";
    menu.AppendItem(command, text);
  }
  // A menu closed without a choice runs nothing.
  if (const auto chosen = menu.Choose(event->globalPos())) RunCommand(*node, *chosen);
}

void CRawDataTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (RawDataNode* node = GetSelectedNode()) OnActivated(*node);
}

// Follows a link to the record's own entry and opens it. A point record without such an entry
// shows the point's details instead, also for a deleted point. Other entries only get what the
// tree view itself does on a double click.
void CRawDataTreeCtrl::OnActivated(RawDataNode& node) {
  if (node.kind != RawDataNodeKind::Link) return;
  if (const auto row = m_tree.FindTopNode(node.record)) return SelectTopNode(*row, /*expand=*/true);
  if (LinkedPoint(m_job.Document(), node)) RunCommand(node, kPointDetails);
}

// The viewer.

CRawDataViewer::CRawDataViewer(const JobHandle& job) : CDialogCE(kLayout), m_tree(job) {
  ShowCloseButton();
  OnNotify(kTree, Notification::Select, [this] { UpdateButtons(); });
  // The buttons are updated here as well as on the selection's notification, because the history
  // can grow without the selection changing. With row 2 in the history and row 0 clicked by hand,
  // First adds row 0 and going back becomes possible, yet the current entry stays the same and
  // nothing is notified.
  OnClick(kFirst, [this] {
    m_tree.SelectFirst();
    UpdateButtons();
  });
  OnClick(kLast, [this] {
    m_tree.SelectLast();
    UpdateButtons();
  });
  OnClick(kBack, [this] {
    m_tree.GoBack();
    UpdateButtons();
  });
  OnClick(kForward, [this] {
    m_tree.GoForward();
    UpdateButtons();
  });
  OnClick(kFind, [this] { OnFind(); });
  OnClick(kFindNext, [this] { OnFindNext(); });
  OnClick(kAddNote, [this] {
    m_tree.AddNote();
    UpdateButtons();
  });
  OnClick(kAddTimeNote, [this] {
    if (m_tree.AddTimeStampNote()) PlayFeedbackSound(FeedbackSound::Success);
    UpdateButtons();
  });
}

void CRawDataViewer::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kTree, m_tree);
}

// The order matters: filling the tree clears the history, and the start record can only be found
// once its entry exists. That first selection becomes the first visit in the history.
void CRawDataViewer::OnInitDialog() {
  CDialogCE::OnInitDialog();
  {
    const CWaitCursor wait;
    m_tree.FillTree();
  }
  m_tree.SelectRecord(m_startRecord);
  UpdateButtons();
  EnableDlgItem(kFindNext, false);
}

void CRawDataViewer::UpdateButtons() {
  EnableDlgItem(kBack, m_tree.CanGoBack());
  EnableDlgItem(kForward, m_tree.CanGoForward());
  EnableDlgItem(kFindNext, !m_hits.empty());
}

// The prompter leaves its answers in the settings, from where they are read after OK. A search by
// point name gets the rows of all hits at once; a search for text gets the next record that holds
// it, with the paths of the matching entries inside that record.
void CRawDataViewer::OnFind() {
  CExistingPointAndStringPrompter prompter(this);
  if (prompter.DoModal() != DialogResult::Ok) return;
  RawDataViewerSettings& search = GetSettings().m_rawDataViewer;
  m_byPoint = search.searchBy == RawDataSearch::PointName;
  m_query = {.text = (m_byPoint ? search.searchPointName : search.searchText).trimmed(),
             .matchCase = search.matchCase,
             .wholeWord = search.matchWholeWord};
  if (m_query.text.isEmpty()) return;
  m_hits.clear();
  m_hitPosition = 0;
  RawDataSearchResult found = Search(0);
  m_hits = found.hits;
  m_entries = std::move(found.entries);
  m_entryPosition = 0;
  // A cancelled search gives no message, as it does not prove that there is nothing to find. A
  // point name that was not found is taken out of the settings again.
  if (!m_hits.empty()) {
    SelectHit();
  } else if (!found.cancelled) {
    PlayFeedbackSound(FeedbackSound::Warning);
    MessageBoxText(FormatResourceStringValue(m_byPoint ? kPointNotFound : kTextNotFound, m_query.text));
    if (m_byPoint) search.searchPointName.clear();
  }
  UpdateButtons();
}

// The start row only counts for a text search; the search by point name covers the whole tree each
// time.
RawDataSearchResult CRawDataViewer::Search(std::size_t first) {
  ProgressScope progress;
  progress.Show(FormatResourceStringValue(m_byPoint ? kLookingForPoint : kLookingForText, m_query.text));
  const RawDataTree& model = m_tree.GetModel();
  return m_byPoint ? model.FindPointReferences(m_query.text, progress) : model.FindString(first, m_query, progress);
}

void CRawDataViewer::OnFindNext() {
  if (m_hits.empty()) return;
  if (!m_byPoint) return FindNextText();
  // With three hits the position runs 0, 1, 2; the next step reaches 3, the number of hits, so the
  // message is shown and the position returns to 0.
  if (++m_hitPosition == m_hits.size()) {
    // Past the last hit the search starts over, and says so.
    PlayFeedbackSound(FeedbackSound::KeyClick);
    MessageBoxById(kSearchStartsOver);
    m_hitPosition = 0;
  }
  SelectHit();
  UpdateButtons();
}

// Steps through the matching entries of the current record before it looks for the next one. If
// row 12 holds the text in three entries, the first two calls go to the second and third of them,
// and the next call searches from row 13. The caller has made sure that there is a hit, which
// front() needs.
void CRawDataViewer::FindNextText() {
  if (m_entryPosition + 1 < m_entries.size()) {
    ++m_entryPosition;
    SelectHit();
    return UpdateButtons();
  }
  RawDataSearchResult next = Search(m_hits.front() + 1);
  if (next.cancelled) return;  // the entry found last stays selected
  if (next.hits.empty()) {
    PlayFeedbackSound(FeedbackSound::KeyClick);
    MessageBoxById(kSearchStartsOver);
    // The search from the top takes in the current record too, so a text that occurs in one record
    // only is found there again. If this search is cancelled, the old hit and its entries stay in
    // force.
    next = Search(0);
    if (next.cancelled) return;
  }
  // The job may have changed so that nothing holds the text any more.
  m_hits = next.hits;
  m_hitPosition = 0;
  m_entries = std::move(next.entries);
  m_entryPosition = 0;
  // When the text is gone, the empty hits make UpdateButtons disable Find Next.
  if (!m_hits.empty()) SelectHit();
  UpdateButtons();
}

// Needs at least one hit. A text hit goes to the very entry that matched, a point hit to the
// record's top entry; both become visits in the history.
void CRawDataViewer::SelectHit() {
  PlayFeedbackSound(FeedbackSound::Success);
  if (!m_byPoint && m_entryPosition < m_entries.size()) {
    return m_tree.SelectEntry(m_hits[m_hitPosition], m_entries[m_entryPosition]);
  }
  m_tree.SelectTopNode(m_hits[m_hitPosition]);
}

void ShowRawDataOfPoint(const JobHandle& job, const CPointRecord& point) {
  // Records behind a point that another screen has open are not to change under it.
  CRawDataViewer viewer(job);
  viewer.SetAllowEditing(false);
  // The viewer opens at the record that the point's horizontal position comes from, or else at
  // that of its height. A point with neither passes an empty id, and the viewer then opens at the
  // last record.
  const CDbId source = point.GetHorizontalSourceId();
  viewer.SetStartRecord(source ? source : point.GetVerticalSourceId());
  // Puts the point's name into the setting that OnFind reads for a search by point name.
  GetSettings().m_rawDataViewer.searchPointName = point.GetName();
  viewer.DoModal();
}

}  // namespace corvane
