#pragma once

// Small steps with the active instrument that the setup screens share. Each tells the surveyor why it fails.

namespace instruments {
struct CShotData;
}

namespace corvane {

/// Whether the telescope is on face 1, by an angles-only shot. A shot that fails counts as face 1.
[[nodiscard]] bool IsInstrumentFace1();
/// The program's shot with the active instrument, keyed in on a manual one, reduced with the setup in force.
[[nodiscard]] bool TakeReducedShot(instruments::CShotData& shot);
/// Turns a motorised instrument and waits until it stands, under the action dialog. False when the turn could not
/// start.
bool TurnInstrumentTo(double circle, double zenith);
/// Turns the telescope over to the other face, under the action dialog. False when the instrument refused.
[[nodiscard]] bool ChangeFaceShowingAction();

}  // namespace corvane
