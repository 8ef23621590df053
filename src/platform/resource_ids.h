#pragma once

#include <compare>
#include <cstdint>

namespace platform {

/// The framework's resources are part of the program's module.
enum class ResourceModule : std::uint8_t { Program, Instruments, Receivers, Transfer, Converter, CsManager };

enum class ResourceKind : std::uint8_t { Text, Dialog, Menu, Icon };

/// Numbers overlap between modules, so an id knows its module. Number 0 means "none".
template <ResourceKind Kind>
struct ResourceId {
  constexpr ResourceId() = default;
  constexpr explicit ResourceId(unsigned idNumber, ResourceModule idModule = ResourceModule::Program)
      : number(idNumber), module(idModule) {}

  constexpr explicit operator bool() const { return number != 0; }
  friend constexpr auto operator<=>(const ResourceId&, const ResourceId&) = default;

  unsigned number = 0;
  ResourceModule module = ResourceModule::Program;
};

using TextId = ResourceId<ResourceKind::Text>;
using DialogId = ResourceId<ResourceKind::Dialog>;
using MenuId = ResourceId<ResourceKind::Menu>;
using IconId = ResourceId<ResourceKind::Icon>;

/// What TextId and its kin mean inside a library with a module of its own, so that there too an id is just its number.
template <ResourceKind Kind, ResourceModule Module>
struct ModuleResourceId : ResourceId<Kind> {
  constexpr ModuleResourceId() = default;
  constexpr explicit ModuleResourceId(unsigned idNumber) : ResourceId<Kind>(idNumber, Module) {}
};

}  // namespace platform
