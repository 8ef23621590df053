#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// The kinds of file from which a job can be started, into which it can take data, or which it can link, by their
/// extensions, whatever their case.
enum class JobFileKind { Job, LegacyJob, DcFile, ExchangeXml, Other };

[[nodiscard]] JobFileKind GetJobFileKind(const QString& path);

}  // namespace corvane
