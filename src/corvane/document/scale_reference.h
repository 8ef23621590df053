#pragma once

namespace corvane {

class CCorvaneDoc;

/// Puts the job's scale back on its projection, computed at the place that the scale was last referred to, and stores
/// it. False when the job could not store it.
[[nodiscard]] bool ResetScaleToProjectLocation(CCorvaneDoc& document);

}  // namespace corvane
