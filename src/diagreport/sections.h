#pragma once

#include <QString>

#include "diagreport/registry_reader.h"
#include "diagreport/report_builder.h"

// The sections of the report, in the order in which the engine appends them. Each returns its text; those with a
// cancel flag copy the dialog's cancel request into it between their items and return early once it is set.
namespace diagreport {

class CCheckContext;

/// The computer: processor, system, folders, memory, locales, time zone, platform libraries, serial ports and whether
/// the user is an administrator.
[[nodiscard]] QString AppendSystemInformation(const CReportBuilder& report);
/// The free space of the mounted drives.
[[nodiscard]] QString AppendDriveSpace(const CReportBuilder& report);
/// The system's libraries with their versions, dates and sizes.
[[nodiscard]] QString AppendSystemLibraries(const CReportBuilder& report, bool& cancelled);
/// Whether the shared components are registered and work.
[[nodiscard]] QString AppendSharedComponents(const CReportBuilder& report, bool& cancelled);
/// The maker's common files (detailed reports only).
[[nodiscard]] QString AppendCommonFiles(const CReportBuilder& report, bool& cancelled);
/// The maker's installed products.
[[nodiscard]] QString AppendProductsSection(const CReportBuilder& report, bool& cancelled);
/// The maker's registry settings of the machine and the user (detailed reports only).
[[nodiscard]] QString AppendRegistryDump(const CReportBuilder& report, bool& cancelled);

/// One key and everything under it; `label` names the root, such as "HKLM\\".
[[nodiscard]] QString DumpRegistryKey(const CReportBuilder& report, RegistryRoot root, const QString& label,
                                      const QString& keyPath, bool& cancelled);

}  // namespace diagreport
