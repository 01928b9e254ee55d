/*
 * Starts a server over freshly written temporary folders and checks over HTTP which files it
 * lists, which it hands out and which it refuses. The fixture writes the files, then starts the
 * server with two resource roots, then makes the account whose social id goes with the list
 * request. That list gives a base url and, for each file, a type and a name; joined in that order
 * they form the address to fetch. The last tests fetch the announced web pages, raise one page's
 * version through a test control and ask for an unknown endpoint.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

namespace fs = std::filesystem;

// A content folder of its own: two groups, an override file, an unsafe name, a hidden file,
// a link pointing outside, and a secret beside the resources that must never be served.
class ResourceTest : public ::testing::Test {
 protected:
  // Each byte follows from its index alone, so a second call gives the same content and the tests
  // can compare against it without keeping a copy. The 17 bytes past 3 MiB make 3145745 in all, so
  // a tail lost after the last full block would show.
  static std::string Big() {
    std::string data(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919) >> 3);
    return data;
  }

  // Everything is on disk before the server starts, so the tests hold whether it scans the folders
  // at start or on request. The account comes last because making it needs a running server.
  ResourceTest() {
    const std::string root = content_.path() + "/resources";
    WriteFile(root + "/home/bg_home.jpg", "background");
    WriteFile(root + "/home/chara_home.png", "character");
    WriteFile(root + "/home/bad name.png", "unsafe");
    WriteFile(root + "/home/.hidden", "hidden");
    WriteFile(root + "/story01/big.bin", Big());
    WriteFile(content_.path() + "/secret.txt", "TOPSECRET");
    fs::create_symlink(content_.path() + "/secret.txt", root + "/home/link.png");
    WriteFile(extra_.path() + "/extra/more.ogg", "more");
    WriteFile(extra_.path() + "/home/bg_home.jpg", "shadowed");  // the first root wins
    WriteFile(content_.path() + "/resources.json", R"({"list": [
        {"name": "bg_home.jpg", "version": 42},
        {"name": "../evil.png", "type": "home", "size": 3, "version": 1}]})");
    // A fixed time, so the version taken from it is known.
    timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    // Both times are set, access first and modification second. This file has no entry in
    // resources.json, so the list test can expect 1700000000 as its version.
    utimensat(AT_FDCWD, (root + "/home/chara_home.png").c_str(), times, 0);
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--faults", "--content", content_.path(), "--resources", extra_.path()});
    api_ = std::make_unique<Api>(*server_);
    account_ = NewAccount(*api_);
  }

  // The path starts with a slash and no account header is sent. The result is empty when no
  // response came, so callers assert it before they read status or body.
  httplib::Result Fetch(const std::string& path) { return server_->Client().Get(path.c_str()); }

  // Members are destroyed in reverse order, so the server goes before the two folders it serves
  // from. Keep the folders declared above it.
  TempDir content_;
  TempDir extra_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<Api> api_;
  Account account_;
};

// The size of 10 for bg_home.jpg is the length of "background"; the copy in the second root holds
// 8 bytes, so a wrong winner would show here.
TEST_F(ResourceTest, ListNamesEverySafeFileWithTheServersOwnBaseUrl) {
  Answer list = api_->Get("api/resource/list.json", account_.social_id);
  ASSERT_TRUE(list.ok()) << list.body;
  EXPECT_EQ(list.data()["url"], server_->base() + "content");
  std::map<std::string, json> byName;
  for (const json& entry : list.data()["list"]) byName[entry["name"]] = entry;

  EXPECT_EQ(byName["bg_home.jpg"]["type"], "home");
  EXPECT_EQ(byName["bg_home.jpg"]["size"], 10);
  EXPECT_EQ(byName["bg_home.jpg"]["version"], 42);
  EXPECT_EQ(byName["chara_home.png"]["version"], 1700000000);
  EXPECT_EQ(byName["big.bin"]["type"], "story01");
  EXPECT_EQ(byName["big.bin"]["size"], static_cast<int64_t>(Big().size()));
  EXPECT_EQ(byName["more.ogg"]["type"], "extra");
  EXPECT_EQ(byName["../evil.png"]["type"], "home");  // listed by the override file, for tests
  // count() is used because operator[] would insert an empty entry for an absent name, and the
  // loop below would then fail on its missing keys.
  EXPECT_FALSE(byName.count("bad name.png"));
  EXPECT_FALSE(byName.count(".hidden"));
  for (const auto& [name, entry] : byName) {
    for (const char* key : {"name", "type", "size", "version", "is_download"}) {
      EXPECT_TRUE(entry.contains(key)) << name << " " << key;
    }
  }
}

TEST_F(ResourceTest, FilesAreServedAtUrlTypeName) {
  std::string url = api_->Get("api/resource/list.json", account_.social_id).data()["url"];
  std::string prefix = url.substr(url.find('/', std::string("http://").size()));
  struct Case {
    std::string path, body;
  };
  for (const Case& c : std::vector<Case>{{prefix + "/home/bg_home.jpg", "background"},
                                         {prefix + "/extra/more.ogg", "more"},
                                         {prefix + "/story01/big.bin", Big()}}) {
    auto result = Fetch(c.path);
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, 200) << c.path;
    EXPECT_EQ(result->body.size(), c.body.size()) << c.path;
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing megabytes of binary
    // data.
    EXPECT_TRUE(result->body == c.body) << c.path;
  }
}

// Each path must get a response, just not a 200, and the body is searched too, so an error page
// that leaked the file's text would also fail.
TEST_F(ResourceTest, HostilePathsAreRefused) {
  for (const char* path :
       {"/content/home/link.png", "/content/../secret.txt", "/content/home/..%2F..%2Fsecret.txt",
        "/content/%2E%2E/secret.txt", "/content/..%2F/secret.txt", "/content/home/.hidden",
        "/content/home/bg_home.jpg%00.txt", "/content/home/%2Fetc%2Fpasswd",
        "/content/home//etc/passwd", "/content/home/bad%20name.png", "/content/home/missing.png",
        "/content/home/..", "/content/../evil.png", "/secret.txt", "/content/secret.txt"}) {
    auto result = Fetch(path);
    ASSERT_TRUE(result) << path;
    EXPECT_NE(result->status, 200) << path;
    EXPECT_EQ(result->body.find("TOPSECRET"), std::string::npos) << path;
  }
}

TEST_F(ResourceTest, PagesAreServedAsHtmlWithTheirMessages) {
  Answer pages = api_->Get("api/resource/init.json");
  ASSERT_TRUE(pages.ok());
  std::vector<std::string> names;
  for (const json& page : pages.data()) {
    names.push_back(page["name"]);
    EXPECT_EQ(page["ver"], 1);
    std::string url = page["url"];
    ASSERT_EQ(url.rfind(server_->base(), 0), 0u) << url;
    // The base ends in a slash, as the list test's url shows, so cutting it off removes that slash
    // and it has to be put back.
    auto result = Fetch("/" + url.substr(server_->base().size()));
    ASSERT_TRUE(result) << url;
    EXPECT_EQ(result->status, 200) << url;
    EXPECT_EQ(result->get_header_value("Content-Type").rfind("text/html", 0), 0u);
    EXPECT_EQ(result->body.rfind("<!DOCTYPE html>", 0), 0u) << url;
    EXPECT_NE(result->body.find("</html>"), std::string::npos) << url;
    if (page["name"] == "faq") {
      EXPECT_NE(result->body.find("href=\"heartline:inquiry\""), std::string::npos);
      EXPECT_NE(result->body.find("href=\"heartline:close\""), std::string::npos);
    }
  }
  // The comparison includes the order, so a page added, dropped or moved fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"agreement", "privacy", "faq", "shikin", "tokusyo"}));

  // A raised version is announced (tests of the terms popup need it).
  api_->Control("_pages", {{"name", "privacy"}, {"ver", 2}});
  Answer raised = api_->Get("api/resource/init.json");
  for (const json& page : raised.data()) {
    EXPECT_EQ(page["ver"], page["name"] == "privacy" ? 2 : 1);
  }
  for (const char* path : {"/webview/news/list.htm", "/webview/errand/index.html",
                           "/webview/helps/plays.json?parent=11&child=1111"}) {
    auto result = Fetch(path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << path;
  }
}

TEST_F(ResourceTest, UnknownEndpointsAre404) {
  auto result = Fetch("/api/nothing.json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 404);
}

}  // namespace
}  // namespace hltest
