#pragma once

#include "devices/namespace.h"
#include "platform/resource_ids.h"

/// Total stations, levels and rangefinders.
namespace instruments {

using namespace devices;

using DialogId = ModuleResourceId<ResourceKind::Dialog, ResourceModule::Instruments>;
using IconId = ModuleResourceId<ResourceKind::Icon, ResourceModule::Instruments>;
using MenuId = ModuleResourceId<ResourceKind::Menu, ResourceModule::Instruments>;
using TextId = ModuleResourceId<ResourceKind::Text, ResourceModule::Instruments>;

}  // namespace instruments
