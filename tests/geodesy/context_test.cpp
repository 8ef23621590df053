/*
 * Checks coordinate system contexts at three levels: the binary block they are read from and
 * written to, the conversions they make, and the integer handles that stand for them.
 * HandWrittenBlock spells a block out byte by byte, so reading and writing are held against
 * something the code under test did not produce. Open and Create wrap the two ways to a context,
 * from a block and from a definition. The handle tests share one table and one list of search
 * directories, so each closes all its handles before the next test begins.
 */
#include "geodesy/csib.h"
#include "platform/files/bytes.h"
#include "platform/files/home.h"
#include "support/geodesy/geodesy_kit.h"

namespace geodesy {
namespace {

using test::Apart;

Bytes ToBytes(const QByteArray& bytes) {
  return {bytes.begin(), bytes.end()};
}

/// A UTM zone on a Molodensky datum, with a constant geoid and a horizontal adjustment.
QByteArray HandWrittenBlock(std::endian order, double version) {
  platform::ByteWriter writer(order);
  const auto numbers = [&writer](std::initializer_list<double> values) {
    for (const double value : values) writer.Write<double>(value);
  };
  // A bar stands for a NUL, because a QByteArray made from a string literal ends at the first real
  // NUL. Text is the same in both byte orders; numbers go through the writer, which orders their
  // bytes.
  const auto text = [&writer](QByteArray bytes) { writer.WriteBytes(bytes.replace('|', '\0')); };
  text("MWK CSIB");
  numbers({version});
  // Each item is a name and an auxiliary text, both ended by a NUL: "UTM" and nothing, "32 North"
  // and "aux", "Quarry" and nothing.
  text("UTM||32 North|aux|Quarry||");
  numbers({0, 0, 0});
  text("\1\1||ED50||Hayford||");
  numbers({6378388, 6356911.946, -87, -98, -121});
  text("\x0E||");
  // Latitude of origin, central meridian, false northing, false easting and scale. Parameters are
  // numbered from 0 in this order, so the handle test below finds 500000 at number 3.
  numbers({0, ToRadians(9), 0, 500000, 0.9996});
  text("||||||||||\3||Flat||");
  numbers({48.5});
  text("\1||");
  // The adjustment's origin, its shift north and east, its rotation in radians and its scale.
  // Version 1.1 counts the origin's easting with the false easting of 500000 included, version 1.0
  // without it, so 520000 and 20000 name the same origin.
  numbers({5300000, version == 1.0 ? 20000.0 : 520000.0, 3, 4, 0.001, 1.0001});
  text("|");
  if (version == 1.0) return writer.Bytes();
  text("|");
  numbers({0.8, 0.1, 0.9, 0.2});
  text("\3\2\1\1\2\1\3||||");
  // The loop runs over the literal's whole array, its closing NUL included, so seven units are
  // written for six characters and the string needs no separate terminator. Eighteen zero bytes
  // follow, the terminators of nine empty 16-bit strings.
  for (const char16_t unit : u"Bru\u0308ch") writer.Write<char16_t>(unit);
  text(QByteArray(9 * 2, '|'));
  return writer.Bytes();
}

Result<tCsibContext> Open(const QByteArray& block) {
  return tCsibContext::Open(ToBytes(block), test::LocateInHome);
}

tCsibContext Create(const tCsibDefinition& definition) {
  auto context = tCsibContext::Create(definition, test::LocateInHome);
  EXPECT_EQ(context.GetStatus(), Status::Ok);
  return std::move(*context);
}

TEST(Block, OpensInEitherByteOrderAndIsWrittenBackInOurs) {
  for (const std::endian order : {std::endian::little, std::endian::big}) {
    const auto context = Open(HandWrittenBlock(order, 1.1));
    ASSERT_TRUE(context);
    const tCsibDefinition& system = context->Definition();
    // The expectations assume a little-endian machine: only there is the big-endian block the
    // swapped one, and only there does WriteBlock, which writes in the machine's own order, give
    // back the little-endian bytes.
    EXPECT_EQ(context->WasSwapped(), order == std::endian::big);
    EXPECT_EQ(system[Item::Zone].auxText, "aux");
    EXPECT_EQ(system[Item::Ellipsoid].name, "Hayford");
    EXPECT_EQ(system[Item::Site].unicodeName, u"Bru\u0308ch");
    EXPECT_EQ(system[DisplaySetting::EastingDirection], kSouthOrWest);
    EXPECT_EQ(system.extent, (Extent{0.8, 0.1, 0.9, 0.2}));
    EXPECT_EQ(test::ToByteArray(*context->WriteBlock(true)), HandWrittenBlock(std::endian::little, 1.1));
  }
}

TEST(Block, AdjustmentOriginsCountFromTheFalseOriginOnlyInTheFirstVersion) {
  for (const double version : {1.0, 1.1}) {
    const auto context = Open(HandWrittenBlock(std::endian::little, version));
    const GridPoint adjusted = *context->ApplyHorizontalAdjustment({5301000, 20000});
    // The point lies 1000 m north of the origin. Scaled by 1.0001 that is 1000.1 m, turned by
    // 0.001 radians, and then the origin and the shifts of 3 and 4 m are added.
    EXPECT_LT(Apart(adjusted, {5300003 + 1000.1 * std::cos(0.001), 20004 + 1000.1 * std::sin(0.001)}), 1e-8);
    EXPECT_LT(Apart(*context->RemoveHorizontalAdjustment(adjusted), {5301000, 20000}), 1e-8);
    EXPECT_EQ(context->ApplyVerticalAdjustment({}).GetStatus(), Status::NoVerticalAdjustment);
  }
}

TEST(Block, RefusesWhatItCannotReadOrHold) {
  const QByteArray block = HandWrittenBlock(std::endian::little, 1.1);
  // Every shorter length is tried, also the one at which a block of version 1.0 would be complete:
  // the header says 1.1, so the rest must be there.
  for (qsizetype size = 0; size < block.size(); ++size)
    EXPECT_EQ(Open(block.first(size)).GetStatus(), Status::MalformedBlock);
  EXPECT_EQ(Open(HandWrittenBlock(std::endian::little, 11)).GetStatus(), Status::UnsupportedVersion);
  EXPECT_EQ(Open(test::ToByteArray(*WriteBlock({}, kFieldBlockVersion))).GetStatus(), Status::UnsupportedVersion);
  // The replacement changes every match, and the display settings near the end hold the same pair
  // of bytes, but the status must be that of the datum method. In the next check 0x13 is 19, one
  // past the last kind that the test below goes through.
  EXPECT_EQ(Open(QByteArray(block).replace("\1\1", 2, "\1\6", 2)).GetStatus(), Status::UnknownDatumMethod);
  EXPECT_EQ(Open(QByteArray(block).replace("\x0E\0\0", 3, "\x13\0\0", 3)).GetStatus(), Status::UnknownProjectionKind);

  EXPECT_EQ(tCsibContext::Create({.verticalAdjustment = VerticalAdjustment{}}, test::LocateInHome).GetStatus(),
            Status::NoProjection);
  EXPECT_EQ(WriteBlock({.ground = {.scale = 1.0001}}, kEngineBlockVersion).GetStatus(), Status::UnsupportedVersion);
  tCsibDefinition wordy;
  wordy[Item::Site].name.assign(127, 'x');
  EXPECT_EQ(WriteBlock(wordy, kEngineBlockVersion).GetStatus(), Status::ValueOutOfRange);
}

TEST(Block, CarriesEveryMethodByReferenceAndEmbedded) {
  const GridHeader header{.north = 1, .east = 1, .rowSpacing = 1, .columnSpacing = 1};
  const SiteTransformation site{{4e6, 1e6, 4.8e6}, {{1, 2, 3}, {1e-5, 2e-5, 3e-5}, 1.0001}};
  // The sizes and counts of the format, by the number of the kind or method.
  constexpr std::size_t kHead = 2 + 50;
  // A kind that is missing from tails adds nothing to the common head, and one missing from counts
  // has five parameters. The arrays after them are indexed by datum and geoid method, where 0 is
  // none.
  const std::map<int, std::size_t> tails{{1, 16}, {4, 17}, {8, 11}, {10, 24}, {13, 80}, {15, 4}, {16, 1}};
  const std::map<int, std::size_t> counts{{1, 6}, {4, 8}, {8, 13}, {10, 8}, {11, 6}, {13, 15}, {15, 10}, {16, 6}};
  const std::size_t datumSizes[] = {0, 24, 2, 56, 4}, datumCounts[] = {0, 3, 17, 7, 5};
  const std::size_t geoidSizes[] = {0, 4 + 2, 4 + 56, 4 + 8}, geoidCounts[] = {0, 2, 7, 1};
  const std::size_t bareSize = Create({}).WriteBlock(true)->size();

  // The kind modulo 5 and modulo 4 picks the datum and geoid methods, so eighteen rounds also go
  // through all of those.
  for (int kind = 1; kind <= 18; ++kind) {
    SCOPED_TRACE(kind);
    const QString files[] = {test::WriteFile("g", test::ToByteArray(test::MakeGrid(header, std::plus()))),
                             test::WriteFile("r", "1 2 3\n2\n1 0 0\n2 1 1\n0\n1\n5 0 0\n")};
    const tCsibContext context = Create({.datum = {DatumMethod(kind % 5), site.helmert, "r", {}, {"g"}, {"g"}},
                                         .projection = {.kind = ProjectionKind(kind),
                                                        .head = {{0.5, 0.2}, {1, 2}, 0.9},
                                                        .parallels = StandardParallels{0.6, 0.4},
                                                        .centralLine = {.azimuth = 0.3},
                                                        .calibration = site,
                                                        .northShiftGrid = {"g"},
                                                        .eastShiftGrid = {"g"}},
                                         .geoid = {GeoidMethod(kind % 4), {"g"}, site, 7},
                                         .verticalAdjustment = VerticalAdjustment{{1, 2}, 3, 4, 5},
                                         .localHelmert = LocalHelmert{site.helmert, site.helmert}});
    const Bytes named = *context.WriteBlock(true);
    const Bytes embedded = *context.WriteBlock(false);
    // The file names are one letter long, so each takes 2 bytes with its NUL. The vertical
    // adjustment is five doubles and the local Helmert two sets of seven. For kind 13 the sum
    // above the bare size is 56 + 52 + 80 + 6 + 42 + 114 = 350 bytes.
    EXPECT_EQ(named.size(), bareSize + datumSizes[kind % 5] + kHead + (tails.contains(kind) ? tails.at(kind) : 0) +
                                geoidSizes[kind % 4] + (2 + 40) + (2 + 112));
    EXPECT_EQ(context.ListProjectionParameters().size(), counts.contains(kind) ? counts.at(kind) : 5);
    EXPECT_EQ(context.ListDatumParameters().size(), datumCounts[kind % 5]);
    EXPECT_EQ(context.ListGeoidParameters().size(), geoidCounts[kind % 4]);

    // With the files gone, the embedded block can open only from the grids it carries. It has to
    // keep the file names as well, or the block by reference could not come out the same again.
    for (const QString& file : files) QFile::remove(file);
    const auto reopened = Open(test::ToByteArray(embedded));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(*reopened->WriteBlock(false), embedded);
    EXPECT_EQ(*reopened->WriteBlock(true), named);
  }
}

TEST(Block, DoesNotEmbedALargeGrid) {
  const GridHeader header{.north = 80, .east = 250, .rowSpacing = 1, .columnSpacing = 1};
  const tCsibContext context = Create({.geoid = {GeoidMethod::Grid, {"large", test::MakeGrid(header, std::plus())}}});
  EXPECT_EQ(context.WriteBlock(false).GetStatus(), Status::GridTooLargeToEmbed);
}

TEST(Context, GoesToLocalAndBackByHeightOrByElevation) {
  auto context = Open(HandWrittenBlock(std::endian::little, 1.1));
  const tGeodeticPosition wgs84{ToRadians(48), ToRadians(9.5), 400};
  // The separation is taken from the WGS 84 height, not from the height above the local ellipsoid:
  // 400 - 48.5 = 351.5 m.
  EXPECT_EQ(context->Wgs84ToLocal(wgs84)->elevation, 400 - 48.5);

  context->SetLocalHelmert({{{1, 2, 3}, {1e-6, 0, 2e-6}, 1.000001}, {{0, 0, 0.5}}});
  // The second set of the local Helmert acts on the elevation. Its shift of 0.5 m along the
  // earth's axis lifts a point by 0.5 times the sine of its latitude, about 0.37 m at 48 degrees.
  EXPECT_NEAR(*context->Wgs84ToLocal(wgs84)->elevation, 400 - 48.5 + 0.5 * std::sin(wgs84.latitude), 1e-4);
  for (const GeoidMethod geoid : {GeoidMethod::Constant, GeoidMethod::None}) {
    ASSERT_EQ(context->SetGeoid({.method = geoid, .separation = 48.5}), Status::Ok);
    const tGeodeticPosition local = *context->Wgs84ToLocal(wgs84);
    // The second start has no height, only an elevation, so the height of 400 m must be recovered
    // from that.
    for (const auto& given : {local, tGeodeticPosition{local.latitude, local.longitude, {}, local.elevation}}) {
      const auto back = context->LocalToWgs84(given);
      EXPECT_LT(Apart(back->Place(), wgs84.Place()), 1e-5);
      EXPECT_NEAR(*back->height, 400, 1e-5);
    }
  }
  EXPECT_EQ(context->LocalToWgs84({}).GetStatus(), Status::ConversionNeedsHeight);
}

TEST(Context, CombinedFactorUsesTheFixedRadiusOrTheMeanOne) {
  ProjectionParameters projection{.kind = ProjectionKind::TransverseMercator, .head = {.scaleFactor = 0.9996}};
  // At the equator the radii of curvature are b²/a and a, and their geometric mean is exactly b,
  // which makes the expected factor simple.
  EXPECT_NEAR(*Create({.projection = projection}).GetCombinedScaleFactor({0, 0, 1000}),
              0.9996 * kWgs84.b / (kWgs84.b + 1000), 1e-15);
  projection.fixedRadius = 6e6;
  // Here the height is left out and the elevation of 1000 m takes its place.
  EXPECT_NEAR(*Create({.projection = projection}).GetCombinedScaleFactor({0, 0, {}, 1000}), 0.9996 * 6000 / 6001,
              1e-15);
  EXPECT_EQ(Create({.projection = projection}).GetCombinedScaleFactor({}).GetStatus(),
            Status::CombinedFactorNeedsHeight);
  EXPECT_EQ(Create({}).GetCombinedScaleFactor({}).GetStatus(), Status::NoProjection);
}

TEST(Handles, AreFiveAndAreReused) {
  for (CsibHandle handle = 0; handle < 5; ++handle) EXPECT_EQ(*csibCreateForEllipsoid(true, kWgs84), handle);
  EXPECT_EQ(csibCreateFromDefinition({}).GetStatus(), Status::NoFreeContext);
  EXPECT_EQ(csibClose(2), Status::Ok);
  EXPECT_EQ(csibClose(2), Status::ContextNotOpen);
  EXPECT_EQ(csibGeodeticToGrid(5, {}).GetStatus(), Status::BadHandle);
  // This failure must not use up slot 2, which was just freed: the block opened next still gets
  // handle 2.
  EXPECT_EQ(csibCreateFromDefinition({.datum = {DatumMethod(7)}}).GetStatus(), Status::UnknownDatumMethod);

  EXPECT_EQ(*csibOpenBlock(ToBytes(HandWrittenBlock(std::endian::little, 1.1))), 2);
  EXPECT_EQ(std::get<double>(*csibGetProjectionParameter(2, 3)), 500000);
  EXPECT_EQ(csibGetDatumParameter(2, 3).GetStatus(), Status::ValueOutOfRange);
  EXPECT_EQ((*csibGetContext(2))->SetDisplaySetting(DisplaySetting::HorizontalUnit, 14), Status::ValueOutOfRange);
  csibCloseAll();
}

TEST(Handles, SearchTheDirectoriesInOrderAndKeepToTheExtent) {
  const GridHeader header{.south = -20, .north = 20, .west = -30, .east = 30, .rowSpacing = 10, .columnSpacing = 10};
  test::WriteFile("second/geoid.ggf", test::ToByteArray(test::MakeGrid(header, [](double, double) { return 2; })));
  // Were this folder searched before "second", or its file read at all, the grid could not be
  // opened.
  test::WriteFile("third/geoid.ggf", "never opened");
  const std::filesystem::path home = platform::HomeFolder().toStdString();
  csibSetSearchDirectories({home / "first", home / "second", home / "third"});
  const CsibHandle handle = *csibCreateFromDefinition({.geoid = {GeoidMethod::Grid, {"geoid.ggf"}}});
  EXPECT_EQ(csibHeightToElevation(handle, {0, 0, 10})->elevation, 8);

  const Extent overGreenwich{-0.1, ToRadians(-10), 0.1, ToRadians(10)};
  (*csibGetContext(handle))->SetExtent(overGreenwich);
  EXPECT_NEAR(csibGetExtent(handle)->west, overGreenwich.west, 1e-15);
  // The extent runs from 10 degrees west to 10 east, so a longitude on either side of zero must
  // count as inside.
  for (const double longitude : {-5, 5}) EXPECT_TRUE(csibWgs84ToLocal(handle, {0, ToRadians(longitude), 0}));
  EXPECT_EQ(csibWgs84ToLocal(handle, {0, ToRadians(20), 0}).GetStatus(), Status::OutsideExtent);
  csibCloseAll();
}

// A block from a device whose file names have no case names the grid in other capitals than the folder spells it.
TEST(Handles, FindAGridNamedInOtherCapitals) {
  const GridHeader header{.south = -20, .north = 20, .west = -30, .east = 30, .rowSpacing = 10, .columnSpacing = 10};
  test::WriteFile("capitals/geoid.ggf", test::ToByteArray(test::MakeGrid(header, [](double, double) { return 3; })));
  csibSetSearchDirectories({std::filesystem::path(platform::HomeFolder().toStdString()) / "capitals"});
  // A folder in the stored name is dropped, even when written with a backslash. The whole file
  // name must still match, so "GEOID.GG" finds nothing.
  for (const char* name : {"GEOID.GGF", "Geoid.ggf", "other\\GEOID.GGF"}) {
    SCOPED_TRACE(name);
    const Result<CsibHandle> handle = csibCreateFromDefinition({.geoid = {GeoidMethod::Grid, {name}}});
    ASSERT_TRUE(handle);
    EXPECT_EQ(csibHeightToElevation(*handle, {0, 0, 10})->elevation, 7);
    EXPECT_EQ(csibClose(*handle), Status::Ok);
  }
  EXPECT_FALSE(csibCreateFromDefinition({.geoid = {GeoidMethod::Grid, {"GEOID.GG"}}}));
  csibCloseAll();
}

// A geoid grid whose nodes hold the largest float, as a damaged or a foreign file may, gives no elevation, where the
// separation of 3e38 m was taken and the point stood that far below the ellipsoid.
TEST(Handles, AGeoidGridOfSeparationsNoGeoidHasIsRefused) {
  const GridHeader header{.south = -20, .north = 20, .west = -30, .east = 30, .rowSpacing = 10, .columnSpacing = 10};
  for (const double node : {3e38, -1001.0}) {
    SCOPED_TRACE(node);
    test::WriteFile("damaged/geoid.ggf",
                    test::ToByteArray(test::MakeGrid(header, [node](double, double) { return node; })));
    csibSetSearchDirectories({std::filesystem::path(platform::HomeFolder().toStdString()) / "damaged"});
    const CsibHandle handle = *csibCreateFromDefinition({.geoid = {GeoidMethod::Grid, {"geoid.ggf"}}});
    // The handle was created without complaint; the nodes are judged when a separation is taken
    // from them, by size in either direction.
    EXPECT_EQ(csibHeightToElevation(handle, {0, 0, 10}).GetStatus(), Status::GridFileUnreadable);
    csibCloseAll();
  }
}

}  // namespace
}  // namespace geodesy
