#pragma once
// Build-time configuration of the client: which game server, which version numbers, the store
// pages, the support mailbox and the save-file key. Values marked "build definition" can be replaced
// when configuring, e.g. -DCMAKE_CXX_FLAGS='-DHL_URL_PRODUCTION=\"https://...\"'.
#include <cstdint>


// Build definitions with their defaults.
#ifndef HL_URL_DEVELOP
#define HL_URL_DEVELOP "http://127.0.0.1:8080/"
#endif
#ifndef HL_URL_PRODUCTION
#define HL_URL_PRODUCTION "https://api.heartline.example/"
#endif
#ifndef HL_APP_VERSION
#define HL_APP_VERSION "1.0.0"
#endif
#ifndef HL_APP_BUILD
#define HL_APP_BUILD "1"
#endif
// The save-file key: 32 ASCII characters, set when configuring (cmake -DHL_SAVE_KEY=...). A build
// that changes it can no longer read files written with the old one. Nothing at run time changes it.
#ifndef HL_SAVE_KEY
#define HL_SAVE_KEY "q7vxr2lwzet4nudy8kgoahs0fjcb6mi1"
#endif

namespace hl {

struct BuildSettings {
  // Whether this is a debug build is AppManager::isDebug (a build setting read by one source only).
  // Reported as the app's version and build number when isDebug.
  static constexpr const char* debugVer = "1.0.0";
  static constexpr const char* debugBuildver = "1";
  // The installed package's version and build number; desktop builds have no package manager to ask.
  static constexpr const char* releaseVer = HL_APP_VERSION;
  static constexpr const char* releaseBuildver = HL_APP_BUILD;

  // Game-server base URLs; request paths are appended directly, so both end in "/".
  static constexpr const char* URL_DEVELOP = HL_URL_DEVELOP;
  static constexpr const char* URL_PRODUCTION = HL_URL_PRODUCTION;
  // The app's pages in the stores (the version alert opens the Android one).
  static constexpr const char* URL_STORE_ANDROID = "https://store.heartline.example/android";
  static constexpr const char* URL_STORE_IOS = "https://store.heartline.example/ios";

  // Credentials of the optional HTTP Basic header; the header is sent only when both are set.
  static constexpr const char* BASIC_USER = "";
  static constexpr const char* BASIC_PASS = "";

  static constexpr const char* CONTACT_ADDRESS = "support@heartline.example";
  static constexpr const char* NEW_LINE_STRING = "\n";
  // The store's licence public key (Base64); filled in by the store integration.
  static constexpr const char* PUBLIC_KEY = "";

  // Save-file cipher.
  static constexpr const char* EncryptKey = HL_SAVE_KEY;
  static constexpr int32_t EncryptPasswordCount = 16;
  static constexpr const char* PasswordChars =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
};

static_assert(sizeof(HL_SAVE_KEY) - 1 == 32, "HL_SAVE_KEY must be 32 ASCII characters");

}  // namespace hl
