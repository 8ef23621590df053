/*
 * Turns a call that a client makes by member number, with an array of loosely typed values, into a
 * call of a CVARNUDoc method, and the outcome into a tDispatchReply. One table, kMembers, gives
 * each member's number, name and parameter types; the name lookups and the checks in Invoke() read
 * it. Invoke() must check a call before Run() picks the method, because the readers in tArguments
 * rely on types already checked. Values given back go into the caller's own array, in the places
 * of the out parameters. A call that does not fit the table is answered by a status, while a
 * method's failure code comes back as an ordinary result, except where a member raises it.
 */
#include "cscore/document/dispatch.h"

#include <algorithm>
#include <array>
#include <new>

#include "cscore/document/document.h"

namespace cscore {
namespace {

/// What a member takes in each place, as the interface declares it.
enum class tParameter {
  Text,        ///< a text, which may be null
  Integer,     ///< a 32-bit integer
  Real,        ///< a double
  Boolean,     ///< a Boolean, as an integer that is 0 or not
  Variant,     ///< any value
  TextOut,     ///< a text given back
  IntegerOut,  ///< an integer given back, to a place the client may leave out
  VariantOut,  ///< a value given back
};

/// The parameters of a member, in their order.
class tParameters {
 public:
  // The table is built at compile time, so a member with more than kMostParameters places would
  // write past m_Places and stop the build.
  constexpr tParameters(std::initializer_list<tParameter> parameters) : m_Count(parameters.size()) {
    std::ranges::copy(parameters, m_Places.begin());
  }
  // Cut to m_Count, since the unused places of the array hold the enumeration's first value, Text,
  // and would otherwise look like real parameters.
  [[nodiscard]] constexpr std::span<const tParameter> Places() const { return {m_Places.data(), m_Count}; }

 private:
  // SelectGeodeticSystem, the longest member, fills all eight places; a longer one needs this
  // raised.
  static constexpr std::size_t kMostParameters = 8;
  std::array<tParameter, kMostParameters> m_Places{};
  std::size_t m_Count;
};

struct tMember {
  tDispatchId m_Id;
  const char* m_Name;
  // Decides in Invoke() which kinds of call the member answers to.
  bool m_IsProperty;
  tParameters m_Parameters;
};

using enum tParameter;

// The interface, in its order: a member's id is its place.
constexpr std::array kMembers{
    tMember{tDispatchId::ResourceDirectory, "ResourceDirectory", true, {}},
    tMember{tDispatchId::EditFile, "EditFile", false, {Text}},
    tMember{tDispatchId::EditFileAndWait, "EditFileAndWait", false, {Text, Text, Text}},
    tMember{tDispatchId::LoadFile, "LoadFile", false, {Text}},
    tMember{tDispatchId::SelectLoadGeodeticSystem,
            "SelectLoadGeodeticSystem",
            false,
            {Text, Text, Integer, Text, Integer, Integer, VariantOut}},
    tMember{tDispatchId::SelectGeodeticSystem,
            "SelectGeodeticSystem",
            false,
            {Text, Text, Integer, Text, Integer, Integer, TextOut, IntegerOut}},
    tMember{tDispatchId::LoadGeodeticSystem, "LoadGeodeticSystem", false, {Text, Text, Integer, VariantOut}},
    tMember{tDispatchId::CreateRecord, "CreateRecord", false, {Text, Variant, Integer, Boolean, TextOut}},
    tMember{tDispatchId::GetSiteNames, "GetSiteNames", false, {}},
    tMember{tDispatchId::GetZoneGroupNames, "GetZoneGroupNames", false, {}},
    tMember{tDispatchId::GetDatumNames, "GetDatumNames", false, {}},
    tMember{tDispatchId::GetGeoidNames, "GetGeoidNames", false, {}},
    tMember{tDispatchId::GetIDispatchForSite, "GetIDispatchForSite", false, {Text}},
    tMember{tDispatchId::GetIDispatchForZoneGroup, "GetIDispatchForZoneGroup", false, {Text}},
    tMember{tDispatchId::GetIDispatchForDatum, "GetIDispatchForDatum", false, {Text}},
    tMember{tDispatchId::GetIDispatchForGeoid, "GetIDispatchForGeoid", false, {Text}},
    tMember{tDispatchId::CreateZCXFile, "CreateZCXFile", false, {Text, Variant}},
    tMember{tDispatchId::SelectLoadGeodeticSystemEx,
            "SelectLoadGeodeticSystemEx",
            false,
            {Text, Text, Integer, Variant, Integer, Integer, VariantOut}},
    tMember{tDispatchId::GetIDispatchForDatumType, "GetIDispatchForDatumType", false, {Text, Integer}},
    tMember{tDispatchId::SetCSIBVersion, "SetCSIBVersion", false, {Real}},
};

// FindMember() indexes the table by number instead of searching it, so numbers must run from 1
// without gaps: ResourceDirectory at place 0 is 1, SetCSIBVersion at place 19 is 20. A member
// inserted or moved without its number fails here at build time.
static_assert(std::ranges::all_of(kMembers, [](const tMember& member) {
  return static_cast<std::size_t>(member.m_Id) == static_cast<std::size_t>(&member - kMembers.data()) + 1;
}));

const tMember* FindMember(tDispatchId id) {
  // Unsigned arithmetic lets one comparison refuse both ends: number 0 wraps round to the largest
  // value, and 21 gives place 20, just past the twenty members.
  const auto place = static_cast<std::size_t>(id) - 1;
  return place < kMembers.size() ? &kMembers[place] : nullptr;
}

// Says whether a value may stand in a place. It must stay in step with the readers of tArguments:
// a type let in here that the matching reader does not handle would make its std::get throw.
bool Accepts(tParameter parameter, const tDispatchValue& value) {
  switch (parameter) {
    case Text:
    // An out place may arrive empty or with an old text, which the handlers overwrite without
    // reading.
    case TextOut:
      return std::holds_alternative<QString>(value) || std::holds_alternative<std::monostate>(value);
    case Integer:
      return std::holds_alternative<std::int32_t>(value);
    case IntegerOut:
      // An empty place is how a client leaves the integer out; IsGiven() must be asked before
      // Integer() reads it.
      return std::holds_alternative<std::int32_t>(value) || std::holds_alternative<std::monostate>(value);
    case Real:
      // An integer is taken for a real too, so a client may pass 2 where 2.0 is meant; Real()
      // converts it.
      return std::holds_alternative<double>(value) || std::holds_alternative<std::int32_t>(value);
    case Boolean:
      return std::holds_alternative<bool>(value) || std::holds_alternative<std::int32_t>(value);
    case Variant:
    case VariantOut:
      // The members check the type of a Variant themselves and answer InvalidArgument when it is
      // wrong.
      return true;
  }
  return false;
}

/// The arguments of one call, read in the member's order after their types were checked.
class tArguments {
 public:
  // Holds only a view of the caller's array, which must outlive this object.
  explicit tArguments(std::span<tDispatchValue> values) : m_Values(values) {}

  /// A text; an empty place is a null text.
  [[nodiscard]] QString Text(std::size_t place) const {
    const auto* text = std::get_if<QString>(&m_Values[place]);
    return text ? *text : QString();
  }
  // Keeps absence apart from emptiness: an empty place or a null text gives no value, while a text
  // of no characters that is not null is passed on as a text.
  [[nodiscard]] std::optional<QString> OptionalText(std::size_t place) const {
    const auto* text = std::get_if<QString>(&m_Values[place]);
    return text && !text->isNull() ? std::optional(*text) : std::nullopt;
  }
  [[nodiscard]] std::int32_t Integer(std::size_t place) const { return std::get<std::int32_t>(m_Values[place]); }
  [[nodiscard]] double Real(std::size_t place) const {
    const tDispatchValue& value = m_Values[place];
    const auto* real = std::get_if<double>(&value);
    return real ? *real : std::get<std::int32_t>(value);
  }
  [[nodiscard]] bool Boolean(std::size_t place) const {
    const tDispatchValue& value = m_Values[place];
    const auto* flag = std::get_if<bool>(&value);
    // Any integer other than 0 counts as true, so both 1 and -1 do.
    return flag ? *flag : std::get<std::int32_t>(value) != 0;
  }
  [[nodiscard]] const tDispatchValue& Value(std::size_t place) const { return m_Values[place]; }
  [[nodiscard]] bool IsGiven(std::size_t place) const {
    return !std::holds_alternative<std::monostate>(m_Values[place]);
  }
  // Const because it changes the caller's array and not the view, which lets the handlers give
  // values back through a const reference.
  void Give(std::size_t place, tDispatchValue value) const { m_Values[place] = std::move(value); }

 private:
  std::span<tDispatchValue> m_Values;
};

/// A window handed over as the interface's 32-bit integer.
WindowHandle WindowOf(std::int32_t window) {
  // Goes through the unsigned type so that a handle with its top bit set is not sign-extended in a
  // wider WindowHandle: -2 becomes 0xFFFFFFFE and not 0xFFFFFFFFFFFFFFFE.
  return static_cast<WindowHandle>(static_cast<std::uint32_t>(window));
}

/// A block given back: an array of bytes, or nothing when there is none.
tDispatchValue BlockValue(const QByteArray& block) {
  return block.isEmpty() ? tDispatchValue() : tDispatchValue(block);
}

/// A list of names given back: nothing when there are none.
tDispatchValue NamesValue(const std::optional<QStringList>& names) {
  // Only a missing list becomes nothing; a list that is present but has no names goes back as an
  // empty list.
  return names ? tDispatchValue(*names) : tDispatchValue();
}

// The unsigned code keeps its bits but is handed over as a signed integer: InvalidArgument,
// 0x80070057, reaches the client as -2147024809.
tDispatchValue Code(tAutomationResult result) {
  return static_cast<std::int32_t>(result);
}

// Lets Run() wrap methods that answer a plain integer in the same way as those that answer a
// tAutomationResult.
tDispatchValue Code(std::int32_t result) {
  return result;
}

// Leaves m_Status at its default, so even a failure code in the result counts as a call that was
// carried out.
tDispatchReply Returning(tDispatchValue result) {
  return {.m_Result = std::move(result)};
}

tDispatchReply Raising(std::int32_t code) {
  return {.m_Status = tDispatchReply::kException, .m_ExceptionCode = code};
}

tDispatchValue SelectGeodeticSystem(CVARNUDoc& document, const tArguments& arguments) {
  QString key;
  std::optional<std::int32_t> unitsWord;
  // The units word goes both ways: the client's value is read before the call and the document's
  // is written back after it. When the place is empty, the document gets a null pointer and the
  // place stays untouched.
  if (arguments.IsGiven(7)) unitsWord = arguments.Integer(7);
  const tAutomationResult result = document.SelectGeodeticSystem(
      arguments.Text(0), arguments.OptionalText(1), WindowOf(arguments.Integer(2)), arguments.Text(3),
      arguments.Integer(4), arguments.Integer(5), key, unitsWord ? &*unitsWord : nullptr);
  // Given back whatever the result, so a failed selection replaces the client's old text as well.
  arguments.Give(6, key);
  if (unitsWord) arguments.Give(7, *unitsWord);
  return Code(result);
}

tDispatchValue SelectLoadGeodeticSystem(CVARNUDoc& document, const tArguments& arguments) {
  QByteArray block;
  const tAutomationResult result =
      document.SelectLoadGeodeticSystem(arguments.Text(0), arguments.OptionalText(1), WindowOf(arguments.Integer(2)),
                                        arguments.Text(3), arguments.Integer(4), arguments.Integer(5), block);
  arguments.Give(6, BlockValue(block));
  return Code(result);
}

tDispatchValue SelectLoadGeodeticSystemEx(CVARNUDoc& document, const tArguments& arguments) {
  // Cleared first, so that the early return below leaves no old block of the client's in the out
  // place.
  arguments.Give(6, tDispatchValue());
  // The first block is an array of bytes, or nothing.
  const tDispatchValue& given = arguments.Value(3);
  QByteArray initial;
  if (const auto* bytes = std::get_if<QByteArray>(&given)) {
    // Nothing and null both leave the first block empty; any other type, such as a text, is
    // refused before the document is called.
    initial = *bytes;
  } else if (!std::holds_alternative<std::monostate>(given) && !std::holds_alternative<tDispatchNull>(given)) {
    return Code(tAutomationResult::InvalidArgument);
  }
  QByteArray block;
  const tAutomationResult result =
      document.SelectLoadGeodeticSystemEx(arguments.Text(0), arguments.OptionalText(1), WindowOf(arguments.Integer(2)),
                                          initial, arguments.Integer(4), arguments.Integer(5), block);
  arguments.Give(6, BlockValue(block));
  return Code(result);
}

tDispatchValue LoadGeodeticSystem(CVARNUDoc& document, const tArguments& arguments) {
  QByteArray block;
  const tAutomationResult result =
      document.LoadGeodeticSystem(arguments.Text(0), arguments.Text(1), arguments.Integer(2), block);
  // A call that yields no block empties the place, so the client never keeps the value it passed
  // in.
  arguments.Give(3, BlockValue(block));
  return Code(result);
}

tDispatchValue CreateRecord(CVARNUDoc& document, const tArguments& arguments) {
  const auto* block = std::get_if<QByteArray>(&arguments.Value(1));
  // The table lets any value into this place, so the type is checked here; on refusal the name's
  // place is left as it came.
  if (!block) return Code(tAutomationResult::InvalidArgument);
  QString name;
  const tAutomationResult result =
      document.CreateRecord(arguments.Text(0), *block, arguments.Integer(2), arguments.Boolean(3), name);
  arguments.Give(4, name);
  return Code(result);
}

/// The one member that raises its failure where the others return it.
tDispatchReply CreateZCXFile(CVARNUDoc& document, const tArguments& arguments) {
  const auto* names = std::get_if<QStringList>(&arguments.Value(1));
  // Both a list of names and a path that is not null are needed; otherwise the document is not
  // called and InvalidArgument is raised.
  const tAutomationResult result = names && !arguments.Text(0).isNull()
                                       ? document.CreateZCXFile(arguments.Text(0), *names)
                                       : tAutomationResult::InvalidArgument;
  if (Failed(result)) return Raising(static_cast<std::int32_t>(result));
  return Returning(Code(result));
}

tDispatchReply Run(CVARNUDoc& document, tDispatchId id, const tArguments& arguments) {
  // The two editing members take a pointer, so that a null text reaches the document as a null
  // pointer; the pointer refers to the local text, which lives until the call returns.
  const QString* path = nullptr;
  QString file;
  switch (id) {
    case tDispatchId::ResourceDirectory:
      return Returning(document.ResourceDirectory());
    case tDispatchId::EditFile:
      file = arguments.Text(0);
      path = file.isNull() ? nullptr : &file;
      return Returning(Code(document.EditFile(path)));
    case tDispatchId::EditFileAndWait:
      file = arguments.Text(0);
      path = file.isNull() ? nullptr : &file;
      return Returning(Code(document.EditFileAndWait(path, arguments.Text(1), arguments.Text(2))));
    case tDispatchId::LoadFile:
      return Returning(Code(document.LoadFile(arguments.Text(0))));
    case tDispatchId::SelectLoadGeodeticSystem:
      return Returning(SelectLoadGeodeticSystem(document, arguments));
    case tDispatchId::SelectGeodeticSystem:
      return Returning(SelectGeodeticSystem(document, arguments));
    case tDispatchId::LoadGeodeticSystem:
      return Returning(LoadGeodeticSystem(document, arguments));
    case tDispatchId::CreateRecord:
      return Returning(CreateRecord(document, arguments));
    case tDispatchId::GetSiteNames:
      return Returning(NamesValue(document.GetSiteNames()));
    case tDispatchId::GetZoneGroupNames:
      return Returning(NamesValue(document.GetZoneGroupNames()));
    case tDispatchId::GetDatumNames:
      return Returning(NamesValue(document.GetDatumNames()));
    case tDispatchId::GetGeoidNames:
      return Returning(NamesValue(document.GetGeoidNames()));
    case tDispatchId::GetIDispatchForSite:
      return Returning(document.GetIDispatchForSite(arguments.Text(0)));
    case tDispatchId::GetIDispatchForZoneGroup:
      return Returning(document.GetIDispatchForZoneGroup(arguments.Text(0)));
    case tDispatchId::GetIDispatchForDatum:
      return Returning(document.GetIDispatchForDatum(arguments.Text(0)));
    case tDispatchId::GetIDispatchForGeoid:
      return Returning(document.GetIDispatchForGeoid(arguments.Text(0)));
    case tDispatchId::CreateZCXFile:
      return CreateZCXFile(document, arguments);
    case tDispatchId::SelectLoadGeodeticSystemEx:
      return Returning(SelectLoadGeodeticSystemEx(document, arguments));
    case tDispatchId::GetIDispatchForDatumType:
      return Returning(document.GetIDispatchForDatumType(arguments.Text(0), arguments.Integer(1)));
    case tDispatchId::SetCSIBVersion:
      return Returning(Code(document.SetCSIBVersion(arguments.Real(0))));
  }
  // Every number in the table has its case above, and Invoke() turns away the others first; a
  // member added to the table without a case ends here.
  return {.m_Status = tDispatchReply::kMemberNotFound};
}

}  // namespace

// Ignores case, so "loadfile" finds LoadFile; a name that is not in the table gives no value.
std::optional<tDispatchId> FindDispatchId(QStringView name) {
  const auto* member = std::ranges::find_if(kMembers, [name](const tMember& each) {
    return name.compare(QLatin1String(each.m_Name), Qt::CaseInsensitive) == 0;
  });
  return member != kMembers.end() ? std::optional(member->m_Id) : std::nullopt;
}

// The reverse lookup; a number outside the table gives a null text.
QString DispatchName(tDispatchId id) {
  const tMember* member = FindMember(id);
  return member ? QString::fromLatin1(member->m_Name) : QString();
}

// The order of the checks settles which answer a call with several mistakes gets: unknown member,
// then wrong kind of call, then count, then types. Nothing in the document runs until all have
// passed.
tDispatchReply Invoke(CVARNUDoc& document, tDispatchId id, tDispatchCall call, std::span<tDispatchValue> arguments) {
  const tMember* member = FindMember(id);
  if (!member) return {.m_Status = tDispatchReply::kMemberNotFound};
  if (call == tDispatchCall::PropertyPut) {
    // Setting the property raises an exception, since the member exists but is read-only; setting
    // a method is answered as if there were no such member.
    return member->m_IsProperty ? Raising(tDispatchReply::kSetNotSupported)
                                : tDispatchReply{.m_Status = tDispatchReply::kMemberNotFound};
  }
  // The reverse is not refused: a property may also be called as a method.
  if (call == tDispatchCall::PropertyGet && !member->m_IsProperty) return {.m_Status = tDispatchReply::kMemberNotFound};
  const std::span<const tParameter> parameters = member->m_Parameters.Places();
  // Out places count too, so SelectGeodeticSystem needs eight values even when the client leaves
  // the units word empty.
  if (arguments.size() != parameters.size()) return {.m_Status = tDispatchReply::kBadParameterCount};
  // Compares place by place, with Accepts() in the role of equality; after it, the readers in
  // tArguments cannot meet a type they do not expect.
  if (!std::ranges::equal(parameters, arguments, Accepts)) return {.m_Status = tDispatchReply::kTypeMismatch};
  try {
    return Run(document, id, tArguments(arguments));
  } catch (const std::bad_alloc&) {
    // What the interface cannot answer as a code of its own reaches the client as an exception.
    return Raising(static_cast<std::int32_t>(tAutomationResult::OutOfMemory));
  }
}

}  // namespace cscore
