#pragma once

#include "cscore/namespace.h"

/// The coordinate-system selection library: it serves the database document to other programs in their own process
/// and lets their users choose a coordinate system in the selection wizard. It carries the document's resources, so
/// its ids are those of the coordinate-system manager's module.
namespace csselect {

using namespace cscore;
using cscore::DialogId;
using cscore::IconId;
using cscore::MenuId;
using cscore::TextId;

}  // namespace csselect
