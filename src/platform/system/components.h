#pragma once

#include <any>
#include <functional>
#include <memory>

#include <QString>

// Components are created by program identifier, such as "Morwick.Core.Geodetic.CoordinateTransformer", so that their
// users know only an interface. Identifiers ignore case.
namespace platform {

template <typename Interface>
using ComponentFactory = std::function<std::shared_ptr<Interface>()>;

namespace detail {
void StoreComponentFactory(const QString& programId, std::any factory);
std::any FindComponentFactory(const QString& programId);
}  // namespace detail

/// Replaces an earlier factory of that identifier.
template <typename Interface>
void RegisterComponent(const QString& programId, ComponentFactory<Interface> factory) {
  detail::StoreComponentFactory(programId, std::move(factory));
}

/// Null if nothing is registered under the identifier with this interface.
template <typename Interface>
std::shared_ptr<Interface> CreateComponent(const QString& programId) {
  const std::any stored = detail::FindComponentFactory(programId);
  const auto* factory = std::any_cast<ComponentFactory<Interface>>(&stored);
  return factory && *factory ? (*factory)() : nullptr;
}

}  // namespace platform
