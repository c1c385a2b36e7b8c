// The allocation functions of test_edit fail on request, as a full address space makes them fail: after
// failAllocation(n) the nth allocation from then on made on this thread throws std::bad_alloc (a nothrow form
// gives null); those after it succeed again.
#pragma once

namespace edittest {

// n of 0 asks for no failure.
void failAllocation(long n);
// Whether the asked failure came since failAllocation.
bool allocationFailed();
// Allocations made on this thread since failAllocation.
long allocationsSince();

} // namespace edittest
