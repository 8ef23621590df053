#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CMiniPreviewMapCtrl;
class CStakeToPolylineBaseData;
struct StakeToPolylineValues;

/// Draws the line being staked with its continuations, the rod with `rodIcon`, and the way from the rod to its line
/// point, zoomed by how near the rod has come. It adds to what the map shows: the caller clears it first.
void DrawPolylineGuidance(CMiniPreviewMapCtrl& map, const StakeToPolylineValues& values,
                          const CStakeToPolylineBaseData& data, IconId rodIcon);

}  // namespace corvane
