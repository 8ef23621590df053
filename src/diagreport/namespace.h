#pragma once

#include "platform/namespace.h"

/// The diagnostics report: a program that collects, on a worker thread, a text report on the computer, the system's
/// components and their registrations, the maker's products and settings, shows it, and saves, prints or mails it.
namespace diagreport {

using namespace platform;

}  // namespace diagreport
