#pragma once

#include "framework/namespace.h"
#include "platform/resource_ids.h"

/// Serial file transfer.
namespace kermit {

using namespace framework;

using DialogId = ModuleResourceId<ResourceKind::Dialog, ResourceModule::Transfer>;
using IconId = ModuleResourceId<ResourceKind::Icon, ResourceModule::Transfer>;
using MenuId = ModuleResourceId<ResourceKind::Menu, ResourceModule::Transfer>;
using TextId = ModuleResourceId<ResourceKind::Text, ResourceModule::Transfer>;

}  // namespace kermit
