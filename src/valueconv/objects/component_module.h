#pragma once

#include <span>

#include <QString>

#include "valueconv/result.h"

// The value converter component as a whole: its classes in the order of registration, their program identifiers and
// registry entries, and the count of live objects and server locks that says whether the library may be unloaded.
namespace valueconv {

/// Counts as one live object of the component for as long as it exists.
class LiveObject {
 public:
  LiveObject();
  ~LiveObject();
  LiveObject(const LiveObject&) = delete;
  LiveObject& operator=(const LiveObject&) = delete;
};

/// True when no object of the component lives and no server lock is held.
[[nodiscard]] bool CanUnloadNow();
/// True takes a server lock, false gives one back.
void LockServer(bool lock);

enum class ThreadingModel { Both, Apartment };

/// One class of the component.
struct ComponentClass {
  /// The class's name, such as "RealConverter".
  QStringView name;
  /// As the registration writes it, the third group in lower case.
  QStringView classId;
  /// Version-independent; the versioned one adds ".1".
  QStringView programId;
  /// Such as "RealConverter Class".
  QStringView friendlyName;
  ThreadingModel threading;
  /// The toolbox picture of an edit control; 0 for a converter.
  int toolboxBitmap;
  /// Makes the class creatable by the program identifier, or no longer.
  void (*publish)(const QString& programId, bool available);
};

/// The converters, then the edit controls, in the order of registration.
[[nodiscard]] std::span<const ComponentClass> ComponentClasses();
[[nodiscard]] QString VersionedProgramId(const ComponentClass& componentClass);

/// The registry tree under which the classes are registered: the machine root's class registrations.
inline constexpr QStringView kClassesRoot = u"Software\\Classes";
inline constexpr QStringView kTypeLibraryId = u"{460815CB-F76E-11d2-8811-00104B1571AA}";

/// Makes every class creatable by both its program identifiers and writes its registry entries: the two program
/// identifiers and the class key, which is made anew. The first failed write ends the registration.
Result RegisterServer();
/// Takes the classes' program identifiers and class keys away again; failures are passed over.
Result UnregisterServer();

}  // namespace valueconv
