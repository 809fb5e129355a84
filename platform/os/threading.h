#pragma once
// Facts about the machine's processors, which tests may pretend.
namespace os {

// The number of processors that can run threads (at least 1), or the test value.
unsigned ProcessorCount();

// Makes ProcessorCount() return count; 0 restores the real count.
void SetProcessorCountForTesting(unsigned count);

}  // namespace os
