/*
 * Fills a CSelection with points found by layer, description, code, distance, a typed list or a
 * pick on the map. The commands that search by a property share AddWhere, which runs a test over
 * the job's points and counts the hits, and they call OfferToClear before they add. The bool
 * results tell the row whether to report a change, and BindSharedCommands ties them to the row's
 * controls and its callback.
 */
#include "corvane/controls/points/point_set_commands.h"

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/features/point_code_summaries.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_list_iterator.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/quick_access_map.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/selection.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/ui/menu.h"

namespace corvane::point_set {
namespace {

constexpr ControlId kAllPoints{32840};
constexpr ControlId kOnControlLayer{32841};
constexpr ControlId kOffControlLayer{32839};
constexpr ControlId kByDescription{32842};
constexpr ControlId kByCode{33280};

constexpr TextId kClearFirst{1178};
constexpr TextId kPickTitle{1179};
constexpr TextId kNoneFound{1513};
constexpr TextId kNoDescriptionMatch{2323};
constexpr TextId kDescriptionPrompt{2604};
constexpr TextId kCodePrompt{3444};
constexpr TextId kNoCodeMatch{6374};

// Null while no job is open, so each caller tests it before use.
CJobFileDoc* Job() {
  return GetJobDocumentSettings();
}

bool IsStored(const CPointRecord& point) {
  return !point.IsTemporary();
}

/// What the surveyor types into a prompter of that kind; nothing on Cancel.
std::optional<QString> Ask(PromptKind kind, TextId prompt) {
  CPrompter prompter(kind);
  prompter.m_strPrompt = LoadResourceString(prompt);
  // Cancel is kept apart from an empty answer: OK on an empty field gives an empty string, which
  // the callers then search for.
  if (prompter.DoModal() != DialogResult::Ok) return std::nullopt;
  return prompter.m_strValue;
}

}  // namespace

void OfferToClear(CSelection& set) {
  if (set.GetCount() > 0 && MessageBoxByIdType(kClearFirst, MessageStyle::YesNo) == DialogResult::Yes) set.Clear();
}

// Counts the points that pass, including those already in the set. A result of 0 therefore means
// that nothing fitted, not that nothing was new.
int AddWhere(CSelection& set, const std::function<bool(const CPointRecord&)>& test, bool temporaryToo) {
  int added = 0;
  if (const CJobFileDoc* job = Job()) {
    for (CPointRecord* point : job->GetPointDatabase().Points()) {
      if ((!temporaryToo && !IsStored(*point)) || !test(*point)) continue;
      set.SetSelected(*point, true);
      ++added;
    }
  }
  return added;
}

void AddByControlLayer(CSelection& set, bool onIt) {
  OfferToClear(set);
  // Comparing with onIt lets one test serve both commands: with false it passes the points that
  // are off the layer.
  const auto test = [onIt](const CPointRecord& point) { return point.IsOnControlLayer() == onIt; };
  if (AddWhere(set, test, /*temporaryToo=*/onIt) == 0) MessageBoxById(kNoneFound);
}

/// Takes the points of a line's text, with its arcs, as the line would join them; a text that makes no line is
/// refused with its fault, and nothing is taken.
void AddPointsOfLineText(CSelection& set, CJobFileDoc& job, const QString& text) {
  // The line is a local helper that works out which points the text joins and in what order. It is
  // discarded at the end, and only the selection keeps the result.
  CPolyRecord line(job, PolyKind::Polyline);
  if (const PointListResult result = line.BuildFromText(job, text); result != PointListResult::Built) {
    MessageBoxById(PointListFault(result));
    return;
  }
  // GetNextPoint moves this position on with each call and gives null after the last point.
  int position = 0;
  while (CPointRecord* point = line.GetNextPoint(position)) {
    if (IsStored(*point)) set.SetSelected(*point, true);
  }
}

bool ReplaceByList(CSelection& set, platform::Window* parent) {
  CPointList list(parent);
  if (list.DoModal() != DialogResult::Ok) return false;
  // The old set is given up only after OK. From here on the result is true even if no point is
  // found, because the set has changed and the row must hear of it.
  set.Clear();
  CJobFileDoc* job = Job();
  if (!job) return true;
  // The list dialog is the line rows' too, so the text may be a line's with arcs between its points.
  if (list.m_strText.contains(u'(')) {
    AddPointsOfLineText(set, *job, list.m_strText);
    return true;
  }
  CPointListIterator points(job->GetPointDatabase(), list.m_strText);
  while (CPointRecord* point = points.NextPoint()) {
    if (IsStored(*point)) set.SetSelected(*point, true);
  }
  return true;
}

// The description is asked for before the offer to clear, so that Cancel leaves the set untouched.
bool AddByDescription(CSelection& set) {
  const std::optional<QString> description = Ask(PromptKind::Description, kDescriptionPrompt);
  if (!description) return false;
  OfferToClear(set);
  const auto matches = [&](const CPointRecord& point) {
    // The whole description has to match, apart from case: "fence" finds "FENCE" but not "FENCE
    // POST".
    return point.GetDescription().compare(*description, Qt::CaseInsensitive) == 0;
  };
  if (AddWhere(set, matches, /*temporaryToo=*/false) == 0) {
    MessageBoxText(FormatResourceToString(kNoDescriptionMatch, *description));
  }
  return true;
}

bool AddByCode(CSelection& set) {
  const std::optional<QString> code = Ask(PromptKind::Text, kCodePrompt);
  if (!code) return false;
  OfferToClear(set);
  CCorvaneDoc* job = GetJobDocument();
  int added = 0;
  if (job) {
    // The feature records are collected once, ahead of the pass, and looked up for each point,
    // instead of being gathered anew for every one.
    const QuickAccessMap links = job->CollectLinkedRecords(RecordType::Feature);
    added = AddWhere(
        set,
        [&](const CPointRecord& point) {
          CUserCodeAndLineworkCommandStringsPair codes;
          // A point without stored codes cannot match.
          if (!GetStoredFeatureCodes(*job, links, &point, codes)) return false;
          // One matching code is enough: a point with the codes "EP" and "FH" is found by "fh".
          return std::ranges::any_of(codes, [&](const UserCodeAndCommand& item) {
            return item.code.compare(*code, Qt::CaseInsensitive) == 0;
          });
        },
        /*temporaryToo=*/false);
  }
  if (added == 0) MessageBoxText(FormatResourceToString(kNoCodeMatch, *code));
  // Also true when nothing matched, since the set may have been emptied on the way.
  return true;
}

bool AddByDistance(CSelection& set, platform::Window* parent) {
  CSelectByDistanceDlg dialog(parent);
  if (dialog.DoModal() != DialogResult::Ok) return false;
  OfferToClear(set);
  const CJobFileDoc* job = Job();
  const CPointRecord* centre = job ? job->GetPointDatabase().FindPointByName(dialog.m_centre) : nullptr;
  if (!centre) return false;
  // A point without a horizontal position has no distance from the centre, nor has any point from a centre without
  // one: such points are never taken.
  if (!centre->HasHorizontal()) return true;
  const CLocation from = centre->GetGridLocation();
  // The sign of the distance is dropped, so -25 reaches as far as 25. The limit itself counts as
  // within reach, and so does the centre, at distance 0, if it is a stored point.
  const double reach = std::abs(dialog.m_distance);
  AddWhere(
      set,
      [&](const CPointRecord& point) {
        return point.HasHorizontal() && from.HorizontalDistanceTo(point.GetGridLocation()) <= reach;
      },
      /*temporaryToo=*/false);
  return true;
}

void PickOnMap(CSelection& set, std::uint32_t mode) {
  CChooseFromMap picker(mode, /*withOkCancel=*/false);
  picker.m_strTitle = LoadResourceString(kPickTitle);
  // The picker shares the set's selection bit, so that each pick changes the set itself.
  picker.m_selection = set;
  picker.DoModal();
}

// The handlers hold the set by reference, so it must live as long as the row can send clicks. The
// callback is copied into each handler and need not outlive this call.
void BindSharedCommands(platform::Window& row, CSelection& set, const std::function<void()>& changed) {
  row.OnClick(kAllPoints, [&set, changed] {
    // This command adds to the set without offering to clear it.
    set.SelectAllOfKind(RecordKind::Point);
    changed();
  });
  for (const bool onIt : {true, false}) {
    // onIt is captured by value, so each of the two handlers keeps its own setting after the loop
    // has ended.
    row.OnClick(onIt ? kOnControlLayer : kOffControlLayer, [&set, changed, onIt] {
      AddByControlLayer(set, onIt);
      changed();
    });
  }
  row.OnClick(kByDescription, [&set, changed] {
    // A cancelled prompt gives false, and the row then reports nothing.
    if (AddByDescription(set)) changed();
  });
  row.OnClick(kByCode, [&set, changed] {
    if (AddByCode(set)) changed();
  });
}

void EnableSharedCommands(platform::Menu& menu) {
  const CJobFileDoc* job = Job();
  // Stops at the first point that fits, and gives false without a job, so that the entries are
  // greyed then.
  const auto anyPoint = [&](bool onControlLayer) {
    if (!job) return false;
    return std::ranges::any_of(job->GetPointDatabase().Points(),
                               [&](const CPointRecord* point) { return point->IsOnControlLayer() == onControlLayer; });
  };
  menu.EnableItem(kAllPoints, job && job->GetRecordDatabase().GetRecordCount(RecordKind::Point) > 0);
  menu.EnableItem(kOnControlLayer, anyPoint(true));
  menu.EnableItem(kOffControlLayer, anyPoint(false));
}

}  // namespace corvane::point_set
