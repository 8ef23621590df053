#include "corvane/document/job_companion.h"

#include <cstring>
#include <vector>

#include "corvane/document/job_document.h"

namespace corvane {
namespace {

struct RegisteredCompanion {
  const char* area;
  JobCompanionFactory make;
};

/// Only ever appended to, so that a document's companions stand in the same order as these.
[[nodiscard]] std::vector<RegisteredCompanion>& Registry() {
  static std::vector<RegisteredCompanion> registry;
  return registry;
}

}  // namespace

void RegisterJobCompanion(const char* area, JobCompanionFactory factory) {
  std::vector<RegisteredCompanion>& registry = Registry();
  const auto isArea = [area](const RegisteredCompanion& each) { return std::strcmp(each.area, area) == 0; };
  if (std::ranges::none_of(registry, isArea)) registry.push_back({area, std::move(factory)});
}

std::vector<JobCompanion*> CCorvaneDoc::Companions() const {
  const std::vector<RegisteredCompanion>& registry = Registry();
  // The companions are the document's own, made on its first call after their registration.
  auto& self = const_cast<CCorvaneDoc&>(*this);
  while (m_companions.size() < registry.size()) m_companions.push_back(registry[m_companions.size()].make(self));
  std::vector<JobCompanion*> companions;
  companions.reserve(m_companions.size());
  for (const std::unique_ptr<JobCompanion>& companion : m_companions) companions.push_back(companion.get());
  return companions;
}

}  // namespace corvane
