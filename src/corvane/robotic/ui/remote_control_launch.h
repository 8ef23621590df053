#pragma once

#include <QString>

// The ways into the remote control and its turn dialog from other screens and from the main menu.
namespace corvane {

class JobHandle;

/// For the remote-control button of a backsight screen: connects the instrument and opens the remote control, aimed
/// at the backsight with the backsight's own target current, or at the next point of the job to be measured. An
/// instrument that is not operated from the target gets the error sound. The point name, when given, names what is
/// measured.
void RunBacksightRemoteControl(const JobHandle& job, bool toBacksight, const QString& pointName = {});

/// The turn dialog, on the angles of the last shot that the instrument reported.
void RunTurnFromLastShot(const JobHandle& job);

/// The main menu's remote control: the remote control itself for a robotic instrument that locks on to the prism,
/// the turn dialog for a motorised one, and a message for any other.
void RunRemoteControlCommand(const JobHandle& job);

}  // namespace corvane
