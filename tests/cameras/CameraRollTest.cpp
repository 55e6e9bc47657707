// The camera-roll bridge and the desktop album: reply messages, one save at a time with a queue and a
// time-out, and PNG files that never replace each other and are never left half-written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Png.h"
#include "src/cameras/DesktopAlbum.h"
#include "src/cameras/VeskCamera.h"
#include "tests/support/RecordingAlbum.h"

namespace florimo {
namespace {
using namespace engine;
using namespace Vesk::Camera;
namespace fs = std::filesystem;

// One frame at 60 frames a second. The time-out tests count their seconds in these steps and do
// not wait in real time.
constexpr float RollStep = 1.0f / 60;

// Runs the action and gives back the text of the warnings and errors logged meanwhile. The
// subscriber writes into a local list, so it is removed before the list is returned.
std::vector<std::string> RollWarningsDuring(const std::function<void()>& run) {
    std::vector<std::string> lines;
    const int id = Log::Subscribe([&](const LogEntry& e) {
        if (e.type != LogType::Message) lines.push_back(e.text);
    });
    run();
    Log::Unsubscribe(id);
    return lines;
}

// --- Reply messages ---

struct SaveReplyCase {
    const char* json;
    SaveState expected;
};

TEST(CameraRollReplies, SaveRepliesNameTheirStateAndAnythingMalformedIsFailed) {
    // The Busy reply also carries a payload, which must not disturb the reading of its state. The
    // malformed replies each break a different rule: syntax, key, type of value, name of state or
    // outer shape.
    const SaveReplyCase cases[] = {
        {R"({"status":"Success"})", SaveState::Success},
        {R"({"status":"Denied"})", SaveState::Denied},
        {R"({"status":"Busy","payload":"x"})", SaveState::Busy},
        {R"({"status":"Failed"})", SaveState::Failed},
        {R"(not json at all)", SaveState::Failed},
        {R"({"state":"Success"})", SaveState::Failed},        // no "status"
        {R"({"status":3})", SaveState::Failed},               // not a name
        {R"({"status":"Saved"})", SaveState::Failed},         // no such state
        {R"(["Success"])", SaveState::Failed},                // not an object
        {R"({"status":"Success")", SaveState::Failed},        // cut short
        {"", SaveState::Failed},
    };
    Log::SetEcho(false);
    for (const SaveReplyCase& c : cases) EXPECT_EQ(ParseSaveReply(c.json), c.expected) << c.json;
    Log::SetEcho(true);
}

TEST(CameraRollReplies, LoadRepliesCarryTheirPayloadAndAccessRepliesDefaultToDenied) {
    std::string payload;
    EXPECT_EQ(ParseLoadReply(R"({"status":"Success","payload":"/a/b.png"})", &payload), LoadState::Success);
    EXPECT_EQ(payload, "/a/b.png");
    // Cancelled has a state of its own, so a player who backs out is not told of a failure.
    EXPECT_EQ(ParseLoadReply(R"({"status":"Cancelled"})", &payload), LoadState::Cancelled);
    Log::SetEcho(false);
    // The reply is well formed but its state is unknown, which for a load means Failed.
    EXPECT_EQ(ParseLoadReply(R"({"status":"Lost"})", &payload), LoadState::Failed);
    EXPECT_EQ(ParseAccessReply(R"({"status":"Authorized"})"), AccessState::Authorized);
    EXPECT_EQ(ParseAccessReply(R"({"status":"NotRequested"})"), AccessState::NotRequested);
    // Access has no failed state to fall back on here: a reply that cannot be read counts as a
    // refusal.
    EXPECT_EQ(ParseAccessReply("{"), AccessState::Denied);
    Log::SetEcho(true);
}

// --- The controller ---

class CameraRollBridge : public ::testing::Test {
protected:
    // The host is installed before the first step, so no frame of a test runs without an album.
    CameraRollBridge() {
        album = std::make_shared<test_support::RecordingAlbum>();
        Native::SetHost(album);
        runtime.Step(RollStep);
    }
    // The body runs before the members are destroyed, so the host is taken away while the runtime
    // and the album still exist, and the next test does not inherit it.
    ~CameraRollBridge() override { Native::SetHost(nullptr); }

    // The marker is the whole picture, a single byte, which lets a test tell which photo reached
    // the album. The callback keeps a reference to answers, so that list must outlive the reply.
    void Save(std::vector<SaveState>& answers, uint8_t marker) {
        Controller::Instance().TrySaveToCameraRoll("Florimo", {marker}, [&answers](SaveState s) { answers.push_back(s); });
    }
    // Adding a half rounds to the nearest frame. One second is 60 steps, and a quotient of 59.999
    // would otherwise be cut to 59.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / RollStep + 0.5f); ++i) runtime.Step(RollStep);
    }

    Runtime runtime;
    std::shared_ptr<test_support::RecordingAlbum> album;
};

TEST_F(CameraRollBridge, MakesItsTwoNamedObjectsOnceAndAnswersASaveThroughTheNativeSide) {
    Controller& c = Controller::Instance();
    EXPECT_EQ(&Controller::Instance(), &c);
    GameObject* root = runtime.ActiveScene().Find("VeskCamera");
    ASSERT_NE(root, nullptr);
    // The slash is a path: the native object must be a child of the controller's object, not a
    // second root.
    EXPECT_NE(runtime.ActiveScene().Find("VeskCamera/VeskCameraNative"), nullptr);
    std::vector<SaveState> answers;
    Save(answers, 7);
    // No frame has been stepped since the save, so the request reaches the album within the call
    // itself.
    ASSERT_EQ(album->saves.size(), 1u);
    EXPECT_EQ(album->saves[0].album, "Florimo");
    EXPECT_EQ(album->saves[0].png, std::vector<uint8_t>{7});
    // The album in its starting mode replies at once, so the answer is here without a further step
    // too.
    EXPECT_THAT(answers, ::testing::ElementsAre(SaveState::Success));
    EXPECT_FALSE(c.IsSaving());
    EXPECT_EQ(c.SavedCount(), 1);
}

TEST_F(CameraRollBridge, SavesAskedForWhileOneRunsWaitTheirTurnInOrder) {
    // In this mode the album keeps quiet until the test calls Answer, which holds the first save
    // open while others arrive.
    album->mode = test_support::RecordingAlbum::Mode::AnswerLater;
    std::vector<SaveState> answers;
    Save(answers, 1);
    Save(answers, 2);
    Save(answers, 3);
    ASSERT_EQ(album->saves.size(), 1u);
    // The running save is not part of the queue: three were asked for, one runs and two wait.
    EXPECT_EQ(Controller::Instance().QueuedSaves(), 2u);
    // The reply ends the first save and starts the second within the same call, with no frame in
    // between.
    album->Answer(R"({"status":"Success"})");
    ASSERT_EQ(album->saves.size(), 2u);
    EXPECT_EQ(album->saves[1].png, std::vector<uint8_t>{2});
    // A refusal ends its own save and no more; the third photo must still get its turn.
    album->Answer(R"({"status":"Denied"})");
    album->Answer(R"({"status":"Success"})");
    ASSERT_EQ(album->saves.size(), 3u);
    EXPECT_EQ(album->saves[2].png, std::vector<uint8_t>{3});
    EXPECT_THAT(answers, ::testing::ElementsAre(SaveState::Success, SaveState::Denied, SaveState::Success));
    EXPECT_FALSE(Controller::Instance().IsSaving());
    EXPECT_EQ(Controller::Instance().SavedCount(), 2);
    // Two successes and one refusal: the denied photo is counted as unsaved, and its answer keeps
    // its place in the order.
    EXPECT_EQ(Controller::Instance().UnsavedCount(), 1);
}

TEST_F(CameraRollBridge, AFullQueuePushesOutItsOldestWaitingPhotoAsBusy) {
    album->mode = test_support::RecordingAlbum::Mode::AnswerLater;
    std::vector<SaveState> answers;
    Log::SetEcho(false);
    // One save runs, MaxQueuedSaves wait, and the last finds the queue full, which makes 2 +
    // MaxQueuedSaves in all.
    for (uint8_t i = 1; i <= 2 + Controller::MaxQueuedSaves; ++i) Save(answers, i);
    Log::SetEcho(true);
    // The photo pushed out is answered at once, while the first save is still open, so no caller
    // is left waiting for it.
    EXPECT_THAT(answers, ::testing::ElementsAre(SaveState::Busy));
    EXPECT_EQ(Controller::Instance().QueuedSaves(), Controller::MaxQueuedSaves);
    album->Answer(R"({"status":"Success"})");
    ASSERT_EQ(album->saves.size(), 2u);
    EXPECT_EQ(album->saves[1].png, std::vector<uint8_t>{3});  // 2 was pushed out
}

TEST_F(CameraRollBridge, ABridgeThatNeverAnswersHoldsTheNextSaveOnlyUntilTheTimeOut) {
    album->mode = test_support::RecordingAlbum::Mode::NeverAnswer;
    std::vector<SaveState> answers;
    Save(answers, 1);
    Save(answers, 2);
    // Stops half a second short of the time-out. Both photos must still be without an answer and
    // the second must not have gone out.
    Seconds(Controller::SaveTimeout - 0.5f);
    EXPECT_EQ(album->saves.size(), 1u);
    EXPECT_TRUE(answers.empty());
    // One more second reaches half a second past the limit, so the time-out falls inside the
    // stretch whose warnings are gathered.
    const auto lines = RollWarningsDuring([&] { Seconds(1); });
    // Just one answer, although both photos were asked for together: the second save's time runs
    // from its own start, not from when it joined the queue.
    EXPECT_THAT(answers, ::testing::ElementsAre(SaveState::Failed));
    ASSERT_EQ(album->saves.size(), 2u);  // the waiting photo went to the album
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("did not answer in time")));
    // The flag now belongs to the second save, which this album will not answer either.
    EXPECT_TRUE(Controller::Instance().IsSaving());
}

TEST_F(CameraRollBridge, AMalformedReplyCountsAsFailedAndClearsTheSavingFlag) {
    album->mode = test_support::RecordingAlbum::Mode::AnswerLater;
    std::vector<SaveState> answers;
    Save(answers, 1);
    // The JSON is sound and just the state is unknown, so the reply still ends the save, and the
    // warning quotes the name it did not know.
    const auto lines = RollWarningsDuring([&] { album->Answer(R"({"status":"Whatever"})"); });
    EXPECT_THAT(answers, ::testing::ElementsAre(SaveState::Failed));
    EXPECT_FALSE(Controller::Instance().IsSaving());
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("unknown state 'Whatever'")));
    // Goes straight to the album and not into the queue, which shows that the failed save really
    // was cleared away.
    Save(answers, 2);
    EXPECT_EQ(album->saves.size(), 2u);
}

TEST_F(CameraRollBridge, ALateReplyWithNoSaveRunningIsIgnored) {
    album->mode = test_support::RecordingAlbum::Mode::AnswerLater;
    std::vector<SaveState> answers;
    Save(answers, 1);
    album->Answer(R"({"status":"Success"})");
    Log::SetEcho(false);
    // The save was already closed by the first reply, so this one has no owner. It must neither
    // call the callback again nor raise the count.
    album->Answer(R"({"status":"Success"})");
    Log::SetEcho(true);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(Controller::Instance().SavedCount(), 1);
}

TEST_F(CameraRollBridge, WithNoAlbumInstalledASaveIsAnsweredFailed) {
    // Takes away the album that the fixture installed.
    Native::SetHost(nullptr);
    std::vector<SaveState> answers;
    Log::SetEcho(false);
    Save(answers, 1);
    Log::SetEcho(true);
    // No frame is stepped, so the failure comes at once and does not wait for the time-out.
    EXPECT_THAT(answers, ::testing::ElementsAre(SaveState::Failed));
    EXPECT_FALSE(Controller::Instance().IsSaving());
}

TEST_F(CameraRollBridge, LoadsAreOneAtATimeAndAccessIsGrantedAtOnce) {
    std::vector<LoadState> loads;
    // Neither outcome in this test yields a picture, so the callback expects a null image both
    // times.
    auto onLoad = [&](LoadState s, const std::shared_ptr<Texture2D>& image) {
        loads.push_back(s);
        EXPECT_EQ(image, nullptr);
    };
    Controller::Instance().TryLoadFromCameraRoll(onLoad);
    // Refused while the first load is open. Unlike saves, loads are not queued, so Busy comes
    // before the answer to the first call.
    Controller::Instance().TryLoadFromCameraRoll(onLoad);
    EXPECT_EQ(album->libraryOpened, 1);
    Log::SetEcho(false);
    // The native side reports success, but the file cannot be read, so the caller must be told
    // Failed.
    album->AnswerLoad(R"({"status":"Success","payload":"/nowhere/at/all.png"})");  // a path that is not there
    Log::SetEcho(true);
    EXPECT_THAT(loads, ::testing::ElementsAre(LoadState::Busy, LoadState::Failed));
    std::vector<AccessState> access;
    Controller::Instance().RequestCameraRollSaveAccess([&](AccessState s) { access.push_back(s); });
    EXPECT_THAT(access, ::testing::ElementsAre(AccessState::Authorized));
}

// --- The desktop album ---

class DesktopAlbumFiles : public ::testing::Test {
protected:
    DesktopAlbumFiles() {
        // The test's name and the process number keep tests that run side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("florimo-album-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // Removed and not made again: the album has to make its own folder, and two of the tests
        // below rely on that.
        fs::remove_all(dir);
    }
    ~DesktopAlbumFiles() override { fs::remove_all(dir); }

    [[nodiscard]] std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // A real 4 by 4 picture of 64 bytes that all hold the shade, so the first byte read back tells
    // which photo a file contains.
    static std::vector<uint8_t> Picture(uint8_t shade) {
        std::vector<uint8_t> rgba(4 * 4 * 4, shade);
        return Png::Encode(4, 4, rgba, 3);
    }

    fs::path dir;
};

TEST_F(DesktopAlbumFiles, TwoPhotosInOneSecondMakeTwoWholeFilesAndLeaveNothingElse) {
    DesktopAlbum album((dir / "Florimo").string());
    std::string error;
    const auto a = album.Write(Picture(10), "Florimo", error);
    // Normally written within the same second as the first, when the time in the name is the same
    // and the counter at its end has to tell them apart.
    const auto b = album.Write(Picture(200), "Florimo", error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_NE(*a, *b);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir / "Florimo")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u);  // no temporary file left beside them
    PngImage first, second;
    ASSERT_TRUE(Png::ReadFile(*a, first));
    ASSERT_TRUE(Png::ReadFile(*b, second));
    // Both files are decoded in full and each still shows its own shade, so neither write touched
    // the other.
    EXPECT_EQ(first.rgba[0], 10);
    EXPECT_EQ(second.rgba[0], 200);
    // The prefix, two groups of digits and dashes, then the counter, which the next test relies on
    // when it builds names of its own.
    EXPECT_THAT(fs::path(*a).filename().string(), ::testing::MatchesRegex("Florimo_[0-9-]+_[0-9-]+_[0-9]+\\.png"));
}

TEST_F(DesktopAlbumFiles, AnExistingFileIsNeverReplaced) {
    DesktopAlbum album(dir.string());
    std::string error;
    const auto a = album.Write(Picture(10), "Florimo", error);
    ASSERT_TRUE(a) << error;
    // Another program's file where the next name would go: every counter of this second taken up to 3.
    const std::string stem = a->substr(0, a->rfind('_') + 1);
    // With 2 and 3 taken, the next free name in the same second ends in 4. If the second has
    // passed meanwhile the new name differs anyway, and the checks below hold in both cases.
    for (int n = 2; n <= 3; ++n) std::ofstream(stem + std::to_string(n) + ".png") << "theirs";
    const auto b = album.Write(Picture(20), "Florimo", error);
    ASSERT_TRUE(b) << error;
    std::ifstream theirs(stem + "2.png");
    std::string text((std::istreambuf_iterator<char>(theirs)), std::istreambuf_iterator<char>());
    // The foreign file must keep its bytes, and the first photo is read again below for the same
    // reason.
    EXPECT_EQ(text, "theirs");
    PngImage first;
    ASSERT_TRUE(Png::ReadFile(*a, first));
    EXPECT_EQ(first.rgba[0], 10);
}

TEST_F(DesktopAlbumFiles, AFolderThatCannotBeMadeIsAnsweredFailedAndTheGameGoesOn) {
    fs::create_directories(dir);
    // A plain file in the middle of the path makes creating the folder fail for any user, whereas
    // missing permissions would not stop an administrator.
    std::ofstream(dir / "occupied") << "a file where the folder should be";
    auto host = std::make_shared<DesktopAlbum>((dir / "occupied" / "Florimo").string());
    // Installed before the first step, in the same order as in the bridge fixture, which this test
    // does not use.
    Native::SetHost(host);
    Runtime runtime;
    runtime.Step(RollStep);
    std::vector<SaveState> answers;
    const auto lines = RollWarningsDuring([&] {
        Controller::Instance().TrySaveToCameraRoll("Florimo", Picture(1), [&](SaveState s) { answers.push_back(s); });
        // The file is written aside; the answer comes in a later frame.
        for (int i = 0; i < 500 && answers.empty(); ++i) {
            // The short sleep gives the write real time to finish, and the step lets the frame
            // deliver the answer. 500 rounds wait at least a second in all before the test gives
            // up.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            runtime.Step(RollStep);
        }
    });
    EXPECT_THAT(answers, ::testing::ElementsAre(SaveState::Failed));
    // The log must name the reason, because the caller learns no more than Failed.
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("cannot make the folder")));
    EXPECT_FALSE(Controller::Instance().IsSaving());
    // This fixture does not clear the host itself, so the test has to do it before its folder is
    // removed.
    Native::SetHost(nullptr);
}

TEST_F(DesktopAlbumFiles, ThePicturesDirectoryComesFromTheEnvironmentTheUserDirsFileOrHome) {
    const char* keys[] = {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"};
    std::vector<std::optional<std::string>> saved;
    // Copied into strings, because a later setenv may overwrite what getenv pointed to. An empty
    // optional records that a variable was not set at all, which differs from being set to
    // nothing.
    for (const char* k : keys) saved.push_back(std::getenv(k) ? std::optional<std::string>(std::getenv(k)) : std::nullopt);
    fs::create_directories(dir / "config");
    ::setenv("HOME", dir.c_str(), 1);
    ::unsetenv("XDG_PICTURES_DIR");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // Neither the variable nor the user-dirs file exists yet, so the answer falls back to Pictures
    // under HOME.
    EXPECT_EQ(DesktopAlbum::PicturesDirectory(), dir.string() + "/Pictures");
    // The wanted line stands after a comment and another folder's entry, so the reader has to
    // match the key. It must also replace $HOME, which turns "$HOME/Bilder" into the Bilder folder
    // under the test's directory.
    std::ofstream(dir / "config" / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(DesktopAlbum::PicturesDirectory(), dir.string() + "/Bilder");
    // An album made without a folder uses the pictures directory and puts the album's name below
    // it.
    EXPECT_EQ(DesktopAlbum().FolderFor("Florimo"), dir.string() + "/Bilder/Florimo");
    ::setenv("XDG_PICTURES_DIR", "/elsewhere/pics", 1);
    // The file still names Bilder, so this shows that the variable goes before it.
    EXPECT_EQ(DesktopAlbum::PicturesDirectory(), "/elsewhere/pics");
    Log::SetEcho(false);
    // An album's name becomes part of a path. One that climbs out of the pictures folder is
    // refused with an empty result.
    EXPECT_EQ(DesktopAlbum().FolderFor("../escape"), "");
    Log::SetEcho(true);
    // Puts the environment back by the same index into keys and saved. A variable that was not set
    // before is removed again, so tests that run later see what they would have seen without this
    // one.
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] ? ::setenv(keys[i], saved[i]->c_str(), 1) : ::unsetenv(keys[i]);
}

}  // namespace
}  // namespace florimo
