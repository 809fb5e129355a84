#pragma once
// Counts the program's heap allocations through operator new: a benchmark
// that links allocation_counter.cpp replaces the global operator new and
// delete with ones that count and pass on to malloc and free. Allocations
// made with malloc itself (C libraries, the GL driver) are not seen.
namespace bench {

// operator new calls since the program started, from every thread.
long AllocationCount();

}  // namespace bench
