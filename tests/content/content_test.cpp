// The built-in content as the game will read it: every picture decodes with the real decoder at the
// size the index promises, the resource list matches the files, the sounds open, and the text
// merge keeps fragment order and refuses a key defined twice.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Checks the built content against its own lists, and the text merge against small sample folders.
// The BuiltContent tests share an index and a resource list, parsed once for the suite, and
// compare them with the files on disk, opening pictures and sounds through the SDL libraries. They
// need the content target built first. The TextMerge tests run the Python script from the source
// tree instead, each time into a fresh folder, and judge it by exit status, messages and the
// merged file.
const fs::path kContent = fs::path(HL_BINARY_DIR) / "content";
const fs::path kScript = fs::path(HL_SOURCE_DIR) / "tools" / "content" / "make_content.py";
const fs::path kData = fs::path(HL_TEST_DATA_DIR);

json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    // A fatal assertion cannot be used in a function that returns a value. An unreadable file is
    // therefore recorded as a failure here, and the parse of the empty stream then throws.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return json::parse(in);
}

struct RunResult {
    // Stays -1 when the command could not be started, and is set to -1 when it did not exit
    // normally, so neither can pass for a real exit code.
    int status = -1;
    std::string output;  // standard output and standard error together
};

RunResult RunMerge(const fs::path& textDir, const fs::path& out) {
    std::string cmd = "/usr/bin/python3 '" + kScript.string() + "' --texts-only --text-dir '" +
                      textDir.string() + "' --out '" + out.string() + "' 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p) != nullptr) r.output += buf;
    // pclose waits for the command and gives a wait status, not the exit code; script exit 1 must
    // be unpacked before it can be compared with 1.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

fs::path FreshDir(const std::string& name) {
    // The process id separates test runs that overlap. The folder is emptied first, so a file
    // found in it later was written by this run; callers remove it themselves.
    fs::path d = fs::temp_directory_path() / ("hl_content_test_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

class BuiltContent : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The parsed files are static because each test
    // gets a fixture object of its own.
    static void SetUpTestSuite() {
        ASSERT_TRUE(fs::exists(kContent / "MainContent" / "index.json"))
            << "build the hl_content target first";
        index = ReadJson(kContent / "MainContent" / "index.json");
        resources = ReadJson(kContent / "LocalResource.json");
    }
    static json index;
    static json resources;
};
json BuiltContent::index;
json BuiltContent::resources;

TEST_F(BuiltContent, EveryPictureIsListedWithItsFileSizeAndDecodesAtItsIndexedSize) {
    std::map<std::string, json> listed;
    for (const auto& e : resources.at("list")) {
        // emplace keeps the first entry and answers false for a repeated name, which is how a
        // double listing shows.
        EXPECT_TRUE(listed.emplace(e.at("name").get<std::string>(), e).second) << "listed twice: " << e.at("name");
    }
    // With an empty list the loop below would pass without checking a thing.
    ASSERT_FALSE(index.at("pictures").empty());
    // Equal counts, together with the lookup of each picture below, leave no room for a resource
    // entry without a picture, as long as the index names are distinct.
    EXPECT_EQ(listed.size(), index.at("pictures").size());
    for (const auto& p : index.at("pictures")) {
        const std::string name = p.at("name");
        SCOPED_TRACE(name);
        const fs::path file = kContent / "MainContent" / name;
        auto it = listed.find(name);
        ASSERT_NE(it, listed.end()) << "not in LocalResource";
        EXPECT_EQ(it->second.at("type"), "main");
        EXPECT_EQ(it->second.at("is_download"), false);
        EXPECT_EQ(it->second.at("version"), 1);
        EXPECT_EQ(it->second.at("size").get<std::uintmax_t>(), fs::file_size(file));

        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, p.at("width").get<int>());
        EXPECT_EQ(s->h, p.at("height").get<int>());
        SDL_FreeSurface(s);

        const auto& b = p.at("border");
        // Opposite borders may meet but not overlap: 10 left and 10 right need a width of at least
        // 20.
        EXPECT_LE(b.at("left").get<int>() + b.at("right").get<int>(), p.at("width").get<int>());
        EXPECT_LE(b.at("bottom").get<int>() + b.at("top").get<int>(), p.at("height").get<int>());
    }
}

TEST_F(BuiltContent, MainContentHoldsOnlyIndexedFiles) {
    std::map<std::string, int> known;
    for (const auto& p : index.at("pictures")) known[p.at("name")] = 1;
    for (const auto& s : index.at("sounds")) known[s.at("name")] = 1;
    // Goes from disk to index, the reverse of the other tests, to find files nobody lists. The
    // index does not list itself, so it is skipped.
    for (const auto& entry : fs::directory_iterator(kContent / "MainContent")) {
        const std::string name = entry.path().filename().string();
        if (name == "index.json") continue;
        EXPECT_TRUE(known.count(name)) << "unindexed file " << name;
    }
}

TEST_F(BuiltContent, EverySoundOpensAsAnOggClip) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_NE(Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG, 0) << Mix_GetError();
    // The device must be open before a clip is loaded, because SDL_mixer converts each clip to the
    // device's format while loading. The shutdown below goes in reverse order.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    ASSERT_FALSE(index.at("sounds").empty());
    for (const auto& s : index.at("sounds")) {
        const std::string name = s.at("name");
        SCOPED_TRACE(name);
        Mix_Chunk* c = Mix_LoadWAV((kContent / "MainContent" / name).c_str());
        ASSERT_NE(c, nullptr) << Mix_GetError();
        EXPECT_GT(c->alen, 0u);
        Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(TextMerge, KeepsFragmentOrderByFileNameAndEntriesAsWritten) {
    fs::path out = FreshDir("ok");
    RunResult r = RunMerge(kData / "texts_ok", out);
    ASSERT_EQ(r.status, 0) << r.output;
    json merged = ReadJson(out / "LocalizeText.json");
    const auto& items = merged.at("item");
    // Fatal, because the loop below indexes four items.
    ASSERT_EQ(items.size(), 4u);
    const char* order[] = {"first_a", "first_b", "second_a", "second_b"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(items[i].at("key"), order[i]);
    // the merge copies texts as written; the "<br>" rule belongs to the lookup
    EXPECT_EQ(items[2].at("English"), "Two<br>lines");
    EXPECT_EQ(items[2].at("Japanese"), "二行");
    fs::remove_all(out);
}

// A key defined in two fragments must be reported with the key and both file names, so that a
// writer can find the clash.
TEST(TextMerge, RefusesBadFragmentsWithAMessageNamingTheFiles) {
    struct Case {
        const char* dir;
        std::vector<std::string> mentions;
    } cases[] = {
        {"texts_dup", {"shared_key", "alpha.json", "beta.json"}},
        {"texts_bad", {"broken.json", "no text key"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        fs::path out = FreshDir(c.dir);
        RunResult r = RunMerge(kData / c.dir, out);
        EXPECT_EQ(r.status, 1) << r.output;
        for (const auto& m : c.mentions) EXPECT_NE(r.output.find(m), std::string::npos) << r.output;
        // A refused merge must leave no output behind that a later step could take for a good one.
        EXPECT_FALSE(fs::exists(out / "LocalizeText.json"));
        fs::remove_all(out);
    }
}

}  // namespace
