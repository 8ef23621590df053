#pragma once

#include <functional>

#include <QString>

#include "support/surveyor.h"

namespace corvane {
class COpticalInstrumentsControl;
}

namespace test {

/// Runs the program settings' command and turns to the instruments page, whose list the script works; the settings
/// are then left with Cancel.
void OnTheInstrumentsPage(Surveyor& surveyor, const std::function<void(corvane::COpticalInstrumentsControl&)>& script);

/// Taps the settings button on the bar of the instrument of that name.
void OpenSettingsOf(const corvane::COpticalInstrumentsControl& list, const QString& name);

/// Opens the settings of the instrument of that name from the instruments page; the script works them and must close
/// them.
void EditInstrument(Surveyor& surveyor, const QString& name, const Surveyor::Script& script);

}  // namespace test
