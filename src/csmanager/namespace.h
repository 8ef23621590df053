#pragma once

#include "cscore/namespace.h"

/// The coordinate-system manager program: the editor of one coordinate-system database file at a time, with its
/// frame, record lists, clipboard and dialogs, over the document and entries of the coordinate-system core.
namespace csmanager {

using namespace cscore;
// The manager's resources are those of the core's module.
using cscore::DialogId;
using cscore::IconId;
using cscore::MenuId;
using cscore::TextId;

}  // namespace csmanager
