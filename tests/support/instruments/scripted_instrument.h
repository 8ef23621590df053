#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include <QStringList>

#include "instruments/guarded.h"
#include "instruments/stored_settings.h"
#include "support/instruments/instrument_kit.h"

namespace test {

/// A circle reading and a zenith angle in radians, and a slope distance in metres.
struct Sighting {
  double m_circle = 0;
  double m_zenith = 1.5707963267948966;
  double m_distance = platform::kUnset;
};

/// Everything about a ScriptedInstrument that a test can set or look at.
struct ScriptedState {
  std::map<instruments::InstCaps, std::uint32_t> m_caps;
  bool m_reachable = true;       ///< Whether its port opens and its link is up.
  bool m_holding = false;        ///< While set, measurements, turns and searches do not end unless they are cancelled.
  bool m_holdingSearch = false;  ///< The same for searches alone.
  bool m_holdingShots = false;   ///< The same for measurements alone.
  bool m_holdingTurns = false;   ///< The same for turns to angles alone.
  std::optional<double> m_minimumZenith;
  bool m_refusesTurns = false;  ///< Its turns end without moving, as one that the instrument answers with an error.

  Sighting m_pointing;
  std::optional<Sighting> m_target;  ///< The prism. A distance is measured only when the telescope is on it.
  /// The distance to what the telescope sees off the prism, measured without a reflector; none where it sees nothing.
  std::function<std::optional<double>(const Sighting&)> m_surface;
  bool m_locked = false;
  bool m_distanceMeterOn = false;
  std::deque<std::variant<Sighting, instruments::InstError>> m_script;
  std::deque<Sighting> m_keyedShots;

  instruments::CEdmMode m_edmMode{"Standard"};
  std::vector<instruments::CEdmMode> m_edmModes{{"Standard", false}, {"Tracking", true}};
  instruments::TargetTypes m_targetType = instruments::TargetTypes::Prism;
  bool m_reportsTargetType = true;  ///< Whether it can say which kind of target it measures to.
  int m_targetId = -1;
  bool m_takesTargetIds = true;
  std::optional<instruments::ReflectorlessRange> m_reflectorlessRange;
  std::optional<double> m_reflectorlessDeviation;
  std::optional<QString> m_reflectorlessName;
  std::optional<instruments::PrecisionSettings> m_reportedPrecisions;
  std::optional<instruments::Tilts> m_tilts;
  bool m_compensatorOn = true;
  int m_plummetLevel = 1;
  std::optional<double> m_magneticDeclination;  ///< In degrees, of a rangefinder that applies one to its azimuths.
  instruments::CStatusData m_status;
  std::optional<instruments::CStakeoutData> m_stakeout;

  std::optional<int> m_linkType;  ///< Of an instrument that can be reached over several kinds of link.
  bool m_usesBridge = false;      ///< Whether its radio link goes through the Bluetooth bridge.
  int m_refusedLinkType = -1;

  QStringList m_commands;  ///< The names of the operations that it has been given, in order.
  /// What the program had told it of the place of each measurement in a set, as the measurement was taken.
  std::vector<instruments::InstRepetition> m_repetitionAtShots;
  std::vector<int> m_turnModes;  ///< Of each TurnTo, in order.
};

/// For the tests of screens and routines: the active instrument, a total station that needs no port and sees what the
/// test tells it to. Its circle can be set, and a motorised one turns, flips, searches and follows the prism.
class ScriptedInstrument {
 public:
  enum class Kind { Mechanical, Servo, Robotic };

  static constexpr auto kName = "Scripted";
  static constexpr int kOwnBrand = 100;

  /// Under the id of a real brand, it takes that driver's place in the lists.
  explicit ScriptedInstrument(Kind kind = Kind::Mechanical, int brand = kOwnBrand);
  ~ScriptedInstrument();

  operator instruments::InstrumentHandle() const { return instruments::iGetInstrument(kName); }
  InstrumentLibrary& Library() { return m_library; }

  /// The surveyor sights the prism by hand.
  void AimAt(const Sighting& prism);
  /// The prism moves, and the telescope follows if it is locked on.
  void MovePrismTo(const Sighting& prism);
  /// Each of these is used up by one shot, in order, before the telescope's own pointing counts again.
  void QueueShot(const Sighting& prism);
  void QueueFailure(instruments::InstError error);
  /// The surveyor presses the instrument's own key, which record mode waits for.
  void PressMeasureKey(const Sighting& prism);

  /// Its link drops between operations, and it says so as a robotic instrument's link does, on its own thread.
  void DropLink();
  void SetCaps(instruments::InstCaps query, std::uint32_t answer = 1);
  void Change(const std::function<void(ScriptedState&)>& change) { m_state->Update(change); }
  [[nodiscard]] ScriptedState State() const { return m_state->Get(); }
  [[nodiscard]] int Count(const QString& command) const { return static_cast<int>(State().m_commands.count(command)); }

 private:
  std::shared_ptr<instruments::Guarded<ScriptedState>> m_state;
  TestDriver m_driver;
  InstrumentLibrary m_library;
};

}  // namespace test
