#pragma once

#include <QString>

#include "corvane/document/job_companion.h"
#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class CJobFileDoc;

/// The name that GNSS collection proposes first in the job: its next free point name, unless that is a name of the kind
/// that bases and correction stations are stored under, when numbering starts again at the next free name after "1".
[[nodiscard]] QString GetGnssCollectionStartName(const CJobFileDoc& job);
/// The same after a given name: the job's next free point name after it, or after "1" when that is a name of a base or
/// a correction station.
[[nodiscard]] QString GetGnssCollectionNameAfter(const CJobFileDoc& job, const QString& last);
/// The name under which a GNSS screen stores its next point: after the last GNSS point, or, before the job has one,
/// after the point stored last, so that a job opened again does not go on into the series last in name order.
[[nodiscard]] QString GetGnssStoreNameAfterLast(const CCorvaneDoc& job);
/// The name under which a GNSS collection that a survey's start or the feature collection opens proposes its first
/// point: after the job's last GNSS point, as the data collection goes on, rather than after the point last in name
/// order; the start name when there is none, or when the base now stands on that point.
[[nodiscard]] QString GetGnssRoverStartName(const CCorvaneDoc& job);
/// The name proposed in the job for a point staked with GNSS: the stake naming rule's name for the design point, or,
/// where that rule proposes the next free name and it is a base's or a correction station's, the next free name after
/// "1".
[[nodiscard]] QString MakeGnssStakePointName(const CCorvaneDoc& job, const QString& designName);
/// Whether the name begins as the names of bases and correction stations do, in either case.
[[nodiscard]] bool IsReservedGnssStartName(const QString& name);
/// The point that the job's GNSS screens number on from: the one whose GNSS observation or GNSS offset was stored last,
/// leaving out the base, the GNSS copies of points and the references stored under an offset's name; empty when there
/// is none.
[[nodiscard]] QString FindLastGnssPointName(const CCorvaneDoc& job);

/// A job opened again numbers its GNSS points on from its last one, as it did while it was open, rather than from
/// whatever was stored after it or in another job.
class GnssPointNumbering final : public JobCompanion {
 public:
  explicit GnssPointNumbering(CCorvaneDoc& job) : m_job(job) {}

  /// Makes every document number its GNSS points on from its own.
  static void Register();

  void JobOpened() override;

 private:
  CCorvaneDoc& m_job;
};

}  // namespace corvane
