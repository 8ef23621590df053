/*
 * Carries the values of the geoid kinds through the archive, and cuts a grid path down to its file
 * name.
 */
#include "components/database/geoid_records.h"

#include "components/database/record_archive.h"
#include "platform/files/paths.h"

namespace components {

void GridGeoidRecord::SetGridFile(const QString& path) {
  // Section -1 is what follows the last slash: "geodata/a.bin" gives "a.bin", and a bare name
  // stays whole.
  m_gridFile = platform::NormalizeSeparators(path).section('/', -1);
}

void GridGeoidRecord::Transfer(RecordArchive& archive) {
  archive(m_gridFile);
}

void ConstantSeparationGeoidRecord::Transfer(RecordArchive& archive) {
  archive(m_separation);
}

void SiteCalibratedGeoidRecord::Transfer(RecordArchive& archive) {
  archive(m_transformation);
}

}  // namespace components
