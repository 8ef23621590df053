#pragma once

#include <QString>

#include "components/database/record.h"
#include "oldcsfile/namespace.h"

namespace oldcsfile {

/// The zone kind that an old file's projection name stands for; None for a name the database has no kind of.
components::RecordKind ZoneKindOf(const QString& projection);
/// The old file's name of a zone kind's projection; empty for a kind the format cannot hold.
QString ProjectionOf(components::RecordKind kind);

}  // namespace oldcsfile
