#pragma once
// The values of Korvel's settings that the program tests set and read, in the
// store of the TEVORA_HOME the test and the programs share.
#include <gtest/gtest.h>

#include "korvel/shell/app_profile.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"

namespace testsupport {

inline korvel::shell::AppProfile KorvelProfile() {
  korvel::shell::AppProfile profile;
  profile.SetRegistryKey(korvel::shell::kProfileRegistryKey, os::Utf8ToCp932(korvel::shell::kAppTitleUtf8));
  return profile;
}

// 1 while Korvel runs (or after it was ended by force), 0 after a clean end,
// 0xFFFF before its first start.
inline int ForcedTerminationValue() {
  return KorvelProfile().GetProfileInt(korvel::shell::kSettingsSection, korvel::shell::kForcedTerminationValue,
                                       0xFFFF);
}

// The state of a user who has started Korvel before: no first-run notice.
inline void MarkKorvelStartedBefore() {
  ASSERT_TRUE(KorvelProfile().WriteProfileInt(korvel::shell::kSettingsSection, korvel::shell::kFirstExecValue, 0));
}

}  // namespace testsupport
