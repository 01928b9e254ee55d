#pragma once
// Build settings of the rewarded advertisements: the unit id of each placement and the service's
// test unit, used for both placements while the build's debug flag is set. Replace them when
// configuring, e.g. -DCMAKE_CXX_FLAGS='-DHL_AD_UNIT_FEVER=\"house/fever-2\"'.
#ifndef HL_AD_UNIT_FEVER
#define HL_AD_UNIT_FEVER "house/lesson-fever"
#endif
#ifndef HL_AD_UNIT_LOGBO
#define HL_AD_UNIT_LOGBO "house/login-bonus"
#endif
#ifndef HL_AD_UNIT_TEST
#define HL_AD_UNIT_TEST "house/test-rewarded"
#endif

namespace hl::AdSettings {
inline constexpr const char* UNITID_FEVER = HL_AD_UNIT_FEVER;
inline constexpr const char* UNITID_LOGBO = HL_AD_UNIT_LOGBO;
inline constexpr const char* TEST_UNITID = HL_AD_UNIT_TEST;
}  // namespace hl::AdSettings
