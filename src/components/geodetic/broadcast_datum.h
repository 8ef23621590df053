#pragma once

#include <QByteArray>

#include "components/namespace.h"
#include "geodesy/datum.h"

namespace components {

/// The datum of an RTD file: a transformation that a reference network broadcast as RTCM message 1021 or 1022, with
/// the residuals of message 1023. Where the messages lead to physical heights, so does the local height.
/// Null when the contents are damaged.
std::unique_ptr<geodesy::Datum> ReadBroadcastDatum(QByteArrayView rtdFile);

}  // namespace components
