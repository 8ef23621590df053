#pragma once

#include "cscore/entries/system_entries.h"

namespace cscore {

class tLatLongSiteRecord;

/// A plane or transverse Mercator site that the selection wizard holds outside the database: keyed in by the user,
/// remembered among the recent systems, or the caller's current system handed in as a block. The entry owns its site
/// record, which never joins the database, and turns it into a line of text and back.
class CVARNUTemporarySiteRecord : public CVARNUSiteRecord {
 public:
  /// A new site of the record's kind at the origin with a scale of 1, on `datum`; valid when there is a datum.
  CVARNUTemporarySiteRecord(std::unique_ptr<tLatLongSiteRecord> site, tDatumConversionRecord* datum);
  /// From the text form: its first line, then the description of its datum and geoid. Invalid unless the first
  /// line reads completely.
  CVARNUTemporarySiteRecord(const QString& text, const CVARNUDoc& document);
  /// From a coordinate-system block: a plane or transverse Mercator zone becomes a site of that kind (transverse
  /// Mercator when forced), anything else a transverse Mercator site at the origin. Always valid.
  CVARNUTemporarySiteRecord(QByteArrayView block, const CVARNUDoc& document, bool forceTransverseMercator);

  /// The first line of the text form; empty for a site of another kind.
  QByteArray BuildKey() const override;
  bool IsTemporary() const override { return true; }
  std::shared_ptr<CVARNURecord> CreateEmpty() const override;

  bool IsValid() const { return m_Valid; }

 private:
  CVARNUTemporarySiteRecord() = default;

  void TakeSite(std::unique_ptr<tLatLongSiteRecord> site);
  bool ReadFirstLine(const QString& line);

  bool m_Valid = false;
};

}  // namespace cscore
