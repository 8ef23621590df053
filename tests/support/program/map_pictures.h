#pragma once

namespace test {

/// Has pictures of the program's screens wait until every map in view has drawn the view and the data as they are,
/// rather than show what it drew before.
void WaitForMapsInPictures();

}  // namespace test
