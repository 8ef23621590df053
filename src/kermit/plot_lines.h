#pragma once

#include <QByteArray>

#include "kermit/namespace.h"

// A plot file (".PL5") travels in the syntax of the peer's plotter: "PR,5,9" here is "PT 5-9" there. An emptied line
// is one that the other side has no use for, and is dropped.
namespace kermit {

[[nodiscard]] QByteArray PlotToRemote(QByteArrayView line);
[[nodiscard]] QByteArray PlotToLocal(QByteArrayView line);

}  // namespace kermit
