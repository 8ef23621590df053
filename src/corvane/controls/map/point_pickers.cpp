/*
 * Turns a pick of one, two or three job points into a vector of grid locations. One route runs a
 * single map dialog whose mode fits the count; the other runs a description dialog once for each
 * point and looks the chosen name up in the job's database. Both check the count before anything
 * is shown, and either gives all the points asked for or nothing, never a part of them.
 */
#include "corvane/controls/map/point_pickers.h"

#include <algorithm>
#include <array>

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kNeedsElevation{2918};

struct PickerKind {
  TextId title;
  std::uint32_t mode;
};

/// By the number of points.
constexpr std::array kPickers = {
    PickerKind{TextId{1176}, choose_mode::kOnePoint},
    PickerKind{TextId{2454}, choose_mode::kOnePoint | choose_mode::kChooseTwo},
    PickerKind{TextId{2186}, choose_mode::kOnePoint | choose_mode::kChooseThree},
};

// The dialog keeps a single pick in its own member, which may be null, and several picks in the
// map's list. Too few picks give an empty vector; of too many, the first ones count.
std::vector<CPointRecord*> PickedPoints(CChooseFromMap& picker, int count) {
  if (count == 1) return {picker.m_pPickedPoint};
  const auto& chosen = picker.GetMap().m_chosenPoints;
  if (std::ssize(chosen) < count) return {};
  return {chosen.begin(), chosen.begin() + count};
}

/// Names the point, and fails, when an elevation is needed and the point has none.
bool HasElevationIfNeeded(const CPointRecord& point, bool needElevation) {
  if (!needElevation || point.Has3DPosition()) return true;
  MessageBoxText(FormatResourceToString(kNeedsElevation, point.GetName()));
  return false;
}

}  // namespace

std::optional<std::vector<CLocation>> PickPointsFromMap(int count, bool needElevation) {
  if (count < 1 || count > std::ssize(kPickers)) return std::nullopt;
  // The range check above must come first: a count of 0 would wrap to a huge index here. A count
  // of 2 takes the second entry.
  const PickerKind& kind = kPickers[static_cast<std::size_t>(count - 1)];
  CChooseFromMap picker(kind.mode, /*withOkCancel=*/true);
  picker.m_strTitle = LoadResourceString(kind.title);
  if (picker.DoModal() != DialogResult::Ok) return std::nullopt;

  const std::vector<CPointRecord*> points = PickedPoints(picker, count);
  // One null spoils the whole pick, and this also catches a single pick that was never made.
  if (points.empty() || std::ranges::find(points, nullptr) != points.end()) return std::nullopt;
  if (needElevation) {
    // The last point without an elevation is named.
    const auto lacking =
        std::find_if(points.rbegin(), points.rend(), [](const CPointRecord* point) { return !point->Has3DPosition(); });
    // With points A, B and C where B and C have no elevation, the backward search stops at C.
    if (lacking != points.rend()) {
      MessageBoxText(FormatResourceToString(kNeedsElevation, (*lacking)->GetName()));
      return std::nullopt;
    }
  }
  std::vector<CLocation> locations;
  for (const CPointRecord* point : points) locations.push_back(point->GetGridLocation());
  return locations;
}

std::optional<std::vector<CLocation>> PickPointsByDescription(int count, bool needElevation) {
  static constexpr std::array kPrompts = {TextId{3235}, TextId{2319}, TextId{1334}};
  if (count < 1 || count > std::ssize(kPrompts)) return std::nullopt;
  const CJobFileDoc* job = GetJobDocumentSettings();
  if (!job) return std::nullopt;
  std::vector<CLocation> locations;
  // Each turn has a fresh dialog and its own prompt. A cancel in the second turn drops the first
  // point too.
  for (int turn = 0; turn < count; ++turn) {
    CSelectPointByDescription chooser;
    chooser.m_title = LoadResourceString(kPrompts[static_cast<std::size_t>(turn)]);
    if (chooser.DoModal() != DialogResult::Ok) return std::nullopt;
    const CPointRecord* point = job->GetPointDatabase().FindPointByName(chooser.m_chosenName);
    // The elevation is checked within the turn, so a point without one ends the picking before the
    // next prompt, where the map checks after all are picked.
    if (!point || !HasElevationIfNeeded(*point, needElevation)) return std::nullopt;
    locations.push_back(point->GetGridLocation());
  }
  return locations;
}

}  // namespace corvane
