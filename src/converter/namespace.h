#pragma once

#include "platform/resource_ids.h"
#include "roadfmt/namespace.h"

/// Exchange XML and RAW text.
namespace converter {

using namespace roadfmt;

using DialogId = ModuleResourceId<ResourceKind::Dialog, ResourceModule::Converter>;
using IconId = ModuleResourceId<ResourceKind::Icon, ResourceModule::Converter>;
using MenuId = ModuleResourceId<ResourceKind::Menu, ResourceModule::Converter>;
using TextId = ModuleResourceId<ResourceKind::Text, ResourceModule::Converter>;

}  // namespace converter
