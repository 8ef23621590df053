#pragma once

#include <cstdint>
#include <functional>

#include "corvane/namespace.h"

namespace platform {
class Menu;
class Window;
}  // namespace platform

// The ways in which the point-set rows add points to their sets. Each asks what it needs, says when nothing fits, and
// gives whether it went ahead; a stored point is one that is not temporary.
namespace corvane {

class CPointRecord;
class CSelection;

namespace point_set {

/// Asks whether a set that is not empty is to be emptied first; No keeps it, and the new points are added.
void OfferToClear(CSelection& set);
/// Adds the job's points that pass the test, in name order; gives how many.
int AddWhere(CSelection& set, const std::function<bool(const CPointRecord&)>& test, bool temporaryToo);
/// The points on the control layer, temporary ones too, or the stored points off it; says when there are none.
void AddByControlLayer(CSelection& set, bool onIt);
/// The set becomes the stored points of a typed list or range; false when the surveyor cancelled.
bool ReplaceByList(CSelection& set, platform::Window* parent);
/// False when the surveyor cancelled.
bool AddByDescription(CSelection& set);
bool AddByCode(CSelection& set);
/// The stored points with a position within a distance of a centre that has one; false when the surveyor cancelled or
/// the centre is no point of the job.
bool AddByDistance(CSelection& set, platform::Window* parent);
/// Picks on the map into the set itself, with the picker's pick mode.
void PickOnMap(CSelection& set, std::uint32_t mode);

/// Binds the commands that every point-set row offers alike: all points, on and off the control layer, by description
/// and by code. Each that changed the set is followed by `changed`.
void BindSharedCommands(platform::Window& row, CSelection& set, const std::function<void()>& changed);
/// Greys those of them that would find nothing.
void EnableSharedCommands(platform::Menu& menu);

}  // namespace point_set
}  // namespace corvane
