#pragma once

#include "corvane/namespace.h"

namespace corvane {

/// Lets every job be opened from, and merged with, exchange-XML jobs and DC data files.
void RegisterExchangeFileReaders();

}  // namespace corvane
