/*
 * Keeps a fixed table of contexts and a list of search directories, both shared by the whole
 * process, and lets callers reach a context by a small integer handle. A new context is built with
 * a file locator that copies the directories, and Keep then moves it into the first free slot,
 * whose index becomes the handle. Directories must therefore be set before a context is created,
 * as later changes do not reach it. Operations go through Call, which turns a bad handle into a
 * status before it invokes the context's member. Closing empties the slot, and a later context can
 * get the same handle.
 */
#include "geodesy/csib.h"

#include <algorithm>
#include <cctype>

namespace geodesy {
namespace {

// An empty optional is a free slot, and the position in the array is the handle.
std::array<std::optional<tCsibContext>, kContextCount> contexts;
std::vector<std::filesystem::path> searchDirectories;

// The error_code overload makes a path that cannot be examined count as no file, where the other
// overload would throw.
bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool EqualIgnoringCase(std::string_view left, std::string_view right) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // a plain char above 127 can have.
  const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  return std::ranges::equal(left, right, {}, lower, lower);
}

/// The file of that name in the directory, as the directory spells it: blocks come from devices whose file names have
/// no case, and name "geoid.ggf" as "GEOID.GGF".
std::optional<std::filesystem::path> FindInDirectory(const std::filesystem::path& directory, const std::string& name) {
  // The exact spelling goes first: it saves the scan and wins over a file that differs only in
  // case.
  if (std::filesystem::path exact = directory / name; IsFile(exact)) return exact;
  std::error_code error;
  // A directory that is missing or cannot be read sets the error and ends the loop, so the caller
  // goes on to its next directory instead of getting an exception.
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    if (EqualIgnoringCase(entry->path().filename().string(), name) && IsFile(entry->path())) return entry->path();
  }
  return std::nullopt;
}

// The lambda owns a copy of the directories, so a context's locator outlives changes to the global
// list. Where a name has no separator, find_last_of gives npos, and npos + 1 wraps to 0, which
// keeps the whole name.
FileLocator SearchAsNowSet() {
  return [directories = searchDirectories](const std::string& name) -> std::optional<std::filesystem::path> {
    // The name is passed on unchanged and without a check that the file exists; opening it has to
    // find that out.
    if (directories.empty()) return name;
    // Names come from blocks, so only their last part is used.
    const std::string bareName = name.substr(name.find_last_of("/\\") + 1);
    for (const std::filesystem::path& directory : directories) {
      if (std::optional<std::filesystem::path> path = FindInDirectory(directory, bareName)) return path;
    }
    return std::nullopt;
  };
}

// The context is already built, or has failed, when it arrives here. A full table is reported
// first, so NoFreeContext hides any failure of the creation itself.
Result<CsibHandle> Keep(Result<tCsibContext> context) {
  const auto free = std::find(contexts.begin(), contexts.end(), std::nullopt);
  if (free == contexts.end()) return Status::NoFreeContext;
  if (!context) return context.GetStatus();
  *free = std::move(*context);
  return static_cast<CsibHandle>(free - contexts.begin());
}

// Takes a member function pointer or a lambda, both through std::invoke. The return type is the
// operation's own, which must be constructible from a Status so that a handle's failure can be
// returned in its place. The operation sees a const context and cannot change it.
template <class Operation, class... Arguments>
auto Call(CsibHandle handle, Operation operation, const Arguments&... arguments)
    -> std::invoke_result_t<Operation, const tCsibContext&, const Arguments&...> {
  const auto context = csibGetContext(handle);
  if (!context) return context.GetStatus();
  return std::invoke(operation, **context, arguments...);
}

// Builds the whole list anew to give one entry, so reading n parameters builds it n times. A
// method without parameters gives an empty list, for which index 0 is already out of range.
Result<MethodParameter> ParameterAt(CsibHandle handle, std::vector<MethodParameter> (tCsibContext::*list)() const,
                                    std::size_t index) {
  return Call(handle, [&](const tCsibContext& context) -> Result<MethodParameter> {
    const std::vector<MethodParameter> parameters = (context.*list)();
    if (index >= parameters.size()) return Status::ValueOutOfRange;
    return parameters[index];
  });
}

}  // namespace

void csibSetSearchDirectories(const std::vector<std::filesystem::path>& directories) {
  searchDirectories = directories;
}

const std::vector<std::filesystem::path>& csibGetSearchDirectories() {
  return searchDirectories;
}

Result<CsibHandle> csibCreateFromDefinition(const tCsibDefinition& definition) {
  return Keep(tCsibContext::Create(definition, SearchAsNowSet()));
}

// Everything but these two members keeps the defaults of tCsibDefinition.
Result<CsibHandle> csibCreateForEllipsoid(bool gridsByReference, const Ellipsoid& ellipsoid) {
  return csibCreateFromDefinition({.gridsByReference = gridsByReference, .ellipsoid = ellipsoid});
}

Result<CsibHandle> csibOpenBlock(std::span<const std::uint8_t> block) {
  return Keep(tCsibContext::Open(block, SearchAsNowSet()));
}

// Closing the same handle twice gives ContextNotOpen the second time. Pointers got from
// csibGetContext must not be used after this.
Status csibClose(CsibHandle handle) {
  const Status status = csibGetContext(handle).GetStatus();
  if (status == Status::Ok) contexts[static_cast<std::size_t>(handle)].reset();
  return status;
}

void csibCloseAll() {
  for (auto& context : contexts) context.reset();
  searchDirectories.clear();
}

Result<tCsibContext*> csibGetContext(CsibHandle handle) {
  // The handle is signed, so the negative values need their own test before the cast to an index.
  // Valid handles are 0 to 4.
  if (handle < 0 || handle >= kContextCount) return Status::BadHandle;
  auto& context = contexts[static_cast<std::size_t>(handle)];
  if (!context) return Status::ContextNotOpen;
  // The pointer leads into the static table, so opening or closing other contexts does not move
  // it.
  return &*context;
}

Result<Bytes> csibWriteBlock(CsibHandle handle, bool gridsByReference) {
  return Call(handle, &tCsibContext::WriteBlock, gridsByReference);
}

std::size_t csibGetBlockSize(CsibHandle handle, bool gridsByReference) {
  // The size is found by writing the whole block, which costs as much as csibWriteBlock; that
  // function also tells why a block could not be written.
  const auto block = csibWriteBlock(handle, gridsByReference);
  return block ? block->size() : 0;
}

Result<Extent> csibGetExtent(CsibHandle handle) {
  return Call(handle, [](const tCsibContext& context) -> Result<Extent> {
    const auto [south, west, north, east] = context.Definition().extent;
    // Folding can leave west greater than east: an extent from 170 to 190 degrees comes out as 170
    // to -170, across the 180 degree meridian. Callers must not take west < east for granted.
    return Extent{south, FoldLongitude(west), north, FoldLongitude(east)};
  });
}

Result<bool> csibIsInsideExtent(CsibHandle handle, const tGeodeticPosition& position) {
  // IsInsideExtent gives a plain bool, so it is wrapped here to let Call return a status as well.
  return Call(handle, [&](const tCsibContext& context) { return Result(context.IsInsideExtent(position.Place())); });
}

Result<MethodParameter> csibGetDatumParameter(CsibHandle handle, std::size_t index) {
  return ParameterAt(handle, &tCsibContext::ListDatumParameters, index);
}

Result<MethodParameter> csibGetProjectionParameter(CsibHandle handle, std::size_t index) {
  return ParameterAt(handle, &tCsibContext::ListProjectionParameters, index);
}

Result<MethodParameter> csibGetGeoidParameter(CsibHandle handle, std::size_t index) {
  return ParameterAt(handle, &tCsibContext::ListGeoidParameters, index);
}

// From here on the functions only pair a handle with a member of tCsibContext; failures of the
// operation itself come back unchanged through Call.
Result<tGeodeticPosition> csibWgs84ToLocal(CsibHandle handle, const tGeodeticPosition& wgs84) {
  return Call(handle, &tCsibContext::Wgs84ToLocal, wgs84);
}

Result<tGeodeticPosition> csibLocalToWgs84(CsibHandle handle, const tGeodeticPosition& local) {
  return Call(handle, &tCsibContext::LocalToWgs84, local);
}

Result<tGridPosition> csibGeodeticToGrid(CsibHandle handle, const tGeodeticPosition& local) {
  return Call(handle, &tCsibContext::GeodeticToGrid, local);
}

Result<tGeodeticPosition> csibGridToGeodetic(CsibHandle handle, const tGridPosition& grid) {
  return Call(handle, &tCsibContext::GridToGeodetic, grid);
}

Result<tGeodeticPosition> csibElevationToHeight(CsibHandle handle, const tGeodeticPosition& position) {
  return Call(handle, &tCsibContext::ElevationToHeight, position);
}

Result<tGeodeticPosition> csibHeightToElevation(CsibHandle handle, const tGeodeticPosition& position) {
  return Call(handle, &tCsibContext::HeightToElevation, position);
}

Result<GridPoint> csibApplyHorizontalAdjustment(CsibHandle handle, const GridPoint& point) {
  return Call(handle, &tCsibContext::ApplyHorizontalAdjustment, point);
}

Result<GridPoint> csibRemoveHorizontalAdjustment(CsibHandle handle, const GridPoint& point) {
  return Call(handle, &tCsibContext::RemoveHorizontalAdjustment, point);
}

Result<tGridPosition> csibApplyVerticalAdjustment(CsibHandle handle, const tGridPosition& grid) {
  return Call(handle, &tCsibContext::ApplyVerticalAdjustment, grid);
}

Result<tGridPosition> csibRemoveVerticalAdjustment(CsibHandle handle, const tGridPosition& grid) {
  return Call(handle, &tCsibContext::RemoveVerticalAdjustment, grid);
}

Result<tGeodeticPosition> csibApplyLocalHelmert(CsibHandle handle, const tGeodeticPosition& local) {
  return Call(handle, &tCsibContext::ApplyLocalHelmert, local);
}

Result<tGeodeticPosition> csibRemoveLocalHelmert(CsibHandle handle, const tGeodeticPosition& local) {
  return Call(handle, &tCsibContext::RemoveLocalHelmert, local);
}

Result<double> csibGetPointScaleFactor(CsibHandle handle, const tGeodeticPosition& local) {
  return Call(handle, &tCsibContext::GetPointScaleFactor, local);
}

Result<double> csibMeasureScaleFactor(CsibHandle handle, const tGeodeticPosition& local) {
  return Call(handle, &tCsibContext::MeasureScaleFactor, local);
}

Result<double> csibGetCombinedScaleFactor(CsibHandle handle, const tGeodeticPosition& local) {
  return Call(handle, &tCsibContext::GetCombinedScaleFactor, local);
}

Result<double> csibGetGridNorthAzimuth(CsibHandle handle, const tGeodeticPosition& local) {
  return Call(handle, &tCsibContext::GetGridNorthAzimuth, local);
}

}  // namespace geodesy
