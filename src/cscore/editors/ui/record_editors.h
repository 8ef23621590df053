#pragma once

namespace cscore {

/// Makes the record entries of every kind that has an editor open it; once, when the manager starts.
void InstallRecordEditors();

}  // namespace cscore
