#pragma once
// The character and costume editors' Save As weighs a typed name with the
// suffix the view adds to it (".chf", ".drf"): to a name without one, and to
// a name with another.
#include <functional>
#include <string>

namespace testsupport {

// Runs press (the window's Save As) and, in the file dialog it brings up,
// types names of 251 to 256 bytes with the suffix the view adds (suffix,
// without its dot): the too-long note shows and Save greys exactly for those
// that do not fit a file name, and Enter saves none of them; a folder's name
// typed then goes into that folder. The dialog is then cancelled; false when
// no file dialog came up.
bool ExpectSaveAsWeighsNamesWithTheViewsSuffix(const std::function<void()>& press, const std::string& suffix);

}  // namespace testsupport
