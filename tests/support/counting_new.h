// Global operator new and delete replaced with counting ones. Linked only into the test
// programs that measure allocations, since the replacement is process-wide.
#pragma once

namespace test_support {

// Calls of any operator new so far.
long Allocations();
// Blocks from operator new not yet given back to operator delete.
long LiveAllocations();

}  // namespace test_support
