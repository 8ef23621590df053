#include "converter/library/conversion_output.h"

#include "platform/files/file.h"

namespace converter {

namespace {

/// What a converter that was killed while it wrote left beside the target goes before the next one writes there.
QString NameBesideAfterLeftovers(const QString& target) {
  RemoveLeftoversBeside(target);
  return UniqueNameBeside(target);
}

}  // namespace

ConversionOutput::ConversionOutput(QString target)
    : m_target(std::move(target)), m_path(NameBesideAfterLeftovers(m_target)) {}

ConversionOutput::~ConversionOutput() {
  // Only the unfinished copy beside the target; the target itself is untouched.
  if (!m_inPlace) (void)RemoveFile(m_path);
}

bool ConversionOutput::TakeTargetsPlace() {
  File file;
  m_inPlace = file.Open(m_path, OpenMode::Read) && file.Sync() && file.Close() && MoveFileOver(m_path, m_target);
  return m_inPlace;
}

}  // namespace converter
