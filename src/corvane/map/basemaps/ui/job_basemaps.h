#pragma once

namespace framework {
class CCancelDialog;
}

namespace corvane {

class CCorvaneDoc;

/// Loads every base map of the job that is not loaded yet, in drawing order, each with a progress box that can
/// cancel it. A file that cannot be loaded is reported and its base map taken out of the job; the surveyor may stop
/// there, which leaves those not tried in the job, empty until the job is opened again, as a cancelled load leaves its
/// base map. Every changed record is written at the end.
void LoadJobBasemaps(CCorvaneDoc& document);

/// Keeps the progress box answering; false once the surveyor has cancelled it.
[[nodiscard]] bool BasemapLoadProgress(int percent, framework::CCancelDialog& dialog);

}  // namespace corvane
