#pragma once

#include "platform/namespace.h"
#include "platform/resource_ids.h"

/// The coordinate-system manager's database model: its records, their streams, keys and converters; the document
/// over a database file and the entries through which lists, sheets and automation clients reach its records.
namespace cscore {

using namespace platform;

using DialogId = ModuleResourceId<ResourceKind::Dialog, ResourceModule::CsManager>;
using IconId = ModuleResourceId<ResourceKind::Icon, ResourceModule::CsManager>;
using MenuId = ModuleResourceId<ResourceKind::Menu, ResourceModule::CsManager>;
using TextId = ModuleResourceId<ResourceKind::Text, ResourceModule::CsManager>;

}  // namespace cscore
