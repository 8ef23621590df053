#pragma once

// How the curve routines store the points that they compute: one prompt for all of them, then each point under the
// name that its row gives.

#include <span>
#include <vector>

#include <QString>

#include "corvane/core/location.h"
#include "platform/resource_ids.h"

namespace corvane {

class CCorvaneDoc;
class CJobFileDoc;
class CPointRecord;

struct CurvePointToStore {
  QString name;
  CLocation location;
  TextId description;
  bool store = false;
  CPointRecord* stored = nullptr;  ///< Written by StoreCurvePoints.
};

/// Stores the points that are marked, asking once for what the settings want asked besides name and description, and
/// for an elevation when one of them has none and the settings ask for it. False when the surveyor cancels, and then
/// nothing is stored.
[[nodiscard]] bool StoreCurvePoints(std::span<CurvePointToStore> points);

/// The same, but where the settings ask for the description of computed points, that is asked too, starting from the
/// first point's, and the answer goes with every point.
[[nodiscard]] bool StoreComputedPoints(std::span<CurvePointToStore> points);

/// The locations as points to store, named in turn from `firstName` with names that are free in the job.
[[nodiscard]] std::vector<CurvePointToStore> NamedInTurn(const CJobFileDoc& job, std::span<const CLocation> locations,
                                                         const QString& firstName, TextId description, bool store);

/// Whether two of the points to be stored have one name, whatever its case.
[[nodiscard]] bool HasRepeatedName(std::span<const CurvePointToStore> points);

/// After a store: the names that the rows propose next. A row that stored moves on to the next free name after the
/// point last stored that no row holds, and its store flag is cleared; the other rows keep theirs.
void RenewStoreNames(const CCorvaneDoc& job, std::span<CurvePointToStore> points);

/// The names that a page's store rows start with: the next free name at or after `from`, or without it after the
/// point last stored, as every routine proposes; and each next one after the row before.
void ProposeStoreNames(const CCorvaneDoc& job, std::span<QString*> names, const QString& from = {});

}  // namespace corvane
