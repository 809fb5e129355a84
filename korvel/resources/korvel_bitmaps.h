#pragma once
// Registers every Korvel bitmap resource with the ui layer (once per process;
// calling it again changes nothing).

namespace korvel::res {

void RegisterKorvelBitmaps();

}  // namespace korvel::res
