#include "corvane/document/job_companion.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "corvane/document/job_document.h"

namespace corvane {
namespace {

struct RegisteredCompanion {
  const char* area;
  JobCompanionFactory make;  ///< Empty once the kind is withdrawn.
};

/// Only ever appended to, so that a document's companions stand in the same order as these; a withdrawn kind keeps
/// its place.
[[nodiscard]] std::vector<RegisteredCompanion>& Registry() {
  static std::vector<RegisteredCompanion> registry;
  return registry;
}

[[nodiscard]] RegisteredCompanion* FindRegistered(const char* area) {
  std::vector<RegisteredCompanion>& registry = Registry();
  const auto found = std::ranges::find_if(
      registry, [area](const RegisteredCompanion& each) { return std::strcmp(each.area, area) == 0; });
  return found == registry.end() ? nullptr : &*found;
}

}  // namespace

bool RegisterJobCompanion(const char* area, JobCompanionFactory factory) {
  RegisteredCompanion* registered = FindRegistered(area);
  if (!registered) {
    Registry().push_back({area, std::move(factory)});
    return true;
  }
  if (registered->make) return false;
  registered->make = std::move(factory);
  return true;
}

void WithdrawJobCompanion(const char* area) {
  if (RegisteredCompanion* registered = FindRegistered(area)) registered->make = nullptr;
}

std::vector<JobCompanion*> CCorvaneDoc::Companions() const {
  const std::vector<RegisteredCompanion>& registry = Registry();
  // The companions are the document's own, made on its first call after their registration.
  auto& self = const_cast<CCorvaneDoc&>(*this);
  m_companions.resize(registry.size());
  std::vector<JobCompanion*> companions;
  companions.reserve(m_companions.size());
  for (std::size_t i = 0; i < registry.size(); ++i) {
    std::unique_ptr<JobCompanion>& companion = m_companions[i];
    if (!registry[i].make) {
      companion.reset();
      continue;
    }
    if (!companion) companion = registry[i].make(self);
    companions.push_back(companion.get());
  }
  return companions;
}

}  // namespace corvane
