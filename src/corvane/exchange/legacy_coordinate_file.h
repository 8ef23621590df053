#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/exchange/existing_points.h"
#include "jobfile/db_id.h"

// The legacy coordinate file of older data collectors: a 38-byte header, then numbered points of 45 bytes each, with
// coordinates in a distance unit that the file does not name. Little-endian throughout.

namespace corvane {

class CSelection;

inline constexpr qsizetype kCr5HeaderSize = 38;
inline constexpr qsizetype kCr5RecordSize = 45;
/// The number of a record that holds no point.
inline constexpr int kCr5EmptyNumber = -1;

/// One record, with its coordinates in metres.
struct Cr5Point {
  int number = kCr5EmptyNumber;
  CLocation location = CLocation::InitNull();
  QString description;
};

/// The number that a point's name gives it in such a file: digits only, six at the most.
[[nodiscard]] std::optional<int> Cr5NumberOf(const QString& name);

/// The bytes of one record, in the file's unit (0 metres, 1 international feet, 2 US survey feet).
[[nodiscard]] QByteArray EncodeCr5Point(const Cr5Point& point, int unit);
[[nodiscard]] Cr5Point DecodeCr5Point(QByteArrayView record, int unit);

/// Writes the job's points into a legacy coordinate file, and reads such a file into the job.
class CCR5File {
 public:
  /// Each point then lies at the place of its number, with empty records in the gaps; otherwise one follows another.
  void SetKeepNumbers(bool keepNumbers) { m_keepNumbers = keepNumbers; }

  /// The job's points, or those of the selection, in the job's distance unit. Points whose names are no numbers are
  /// numbered after the last. The file is replaced only by a complete one; a cancel or a failure leaves it as it was
  /// and answers false.
  [[nodiscard]] bool WriteFromJob(const QString& path, const CSelection* selection) const;

  /// The file's points into the open job, onto the layer, asking about names that the job has. Nothing when the file
  /// cannot be read or is not in order, which the surveyor is told of, or when the surveyor cancels; otherwise the
  /// lines of the summary, the file's first.
  [[nodiscard]] std::optional<QStringList> ImportIntoJob(const QString& path, int unit, const CDbId& layer,
                                                         const AskAboutExistingPoint& ask);

 private:
  bool m_keepNumbers = false;
};

}  // namespace corvane
