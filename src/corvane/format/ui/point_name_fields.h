#pragma once

#include "corvane/format/ui/field_checks.h"
#include "corvane/jobdata/builders/new_record_data.h"

// Fields of point names in the open job. Each skips a disabled control when saving.

namespace corvane {

/// Trims the name and holds it to the job's naming rules.
void DDV_PointName(CDataExchange& dx, QString& name);

/// Any valid name, of a point or not.
void DDX_PointName(CDataExchange& dx, ControlId id, QString& name);
/// A whole number, even in a job that allows letters.
void DDX_NumericPointName(CDataExchange& dx, ControlId id, QString& name);
void DDX_ExistingPointName(CDataExchange& dx, ControlId id, QString& name);
/// A list such as "1-10,A5" that names at least one point.
void DDX_PointListText(CDataExchange& dx, ControlId id, QString& text);

/// What a field does with a name that is taken or reserved.
enum class TakenName {
  Refuse,
  Accept,
  OfferNextFree,
  /// A reserved name cannot be overwritten, and is refused.
  OfferOverwrite,
  /// The same for a point about to be measured, which Overwrite stores in place of the existing one under records of
  /// its own: a point that the job reads by its records, as a level loop its benchmark, cannot be overwritten so.
  OfferOverwriteByMeasurement,
  /// The next free name is offered for a reserved name too.
  OfferOverwriteOrNextFree,
};

/// The name of a point that is about to be stored.
void DDX_StorePointName(CDataExchange& dx, ControlId id, QString& name, TakenName taken);

/// What a measuring routine can do with a shot to a point that exists, beside overwriting it.
struct ExistingPointOptions {
  bool keepExisting = false;  ///< Keep the shot as a check or an observation of the point.
  bool average = false;       ///< With that, also average the two.
  bool closeLevelLoop = false;
};

/// The name of a point that is about to be measured; `action` receives the surveyor's choice when the point exists.
/// A routine that can add difference notes says so by that action on entry.
void DDX_StorePointNameForRoutine(CDataExchange& dx, ControlId id, QString& name, ExistingPointAction& action,
                                  ExistingPointOptions options);

}  // namespace corvane
