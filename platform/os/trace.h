#pragma once
// Debug output, the counterpart of a debugger's output window: lines go to a
// sink that tests can capture; by default to standard error when TEVORA_TRACE
// is set in the environment, else nowhere.
#include <functional>
#include <string_view>

namespace os {

// Sends one piece of debug text to the sink.
void DebugOutput(std::string_view text);

// Installs the sink for debug text; nullptr restores the default.
void SetDebugOutputSink(std::function<void(std::string_view)> sink);

}  // namespace os
