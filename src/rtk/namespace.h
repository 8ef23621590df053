#pragma once

#include "devices/namespace.h"
#include "platform/resource_ids.h"

/// GNSS receivers.
namespace rtk {

using namespace devices;

using DialogId = ModuleResourceId<ResourceKind::Dialog, ResourceModule::Receivers>;
using IconId = ModuleResourceId<ResourceKind::Icon, ResourceModule::Receivers>;
using MenuId = ModuleResourceId<ResourceKind::Menu, ResourceModule::Receivers>;
using TextId = ModuleResourceId<ResourceKind::Text, ResourceModule::Receivers>;

}  // namespace rtk
