// Logger, LoggerHelper (hook, re-entry guard, cross-thread queue) and the log console fpsPrint.
#include "core/logger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/fps_print.h"
#include "core/logger_helper.h"
#include "engine/app/application.h"
#include "engine/app/player_prefs.h"
#include "engine/base/debug.h"
#include "engine/frame/time.h"
#include "engine/scene/world.h"
#include "engine/ui/gui.h"
#include "support/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Records the engine's error lines.
struct ErrorTap {
    std::vector<std::string> errors;
    uint64_t id;
    // The listener captures this, so a tap must stay at its address and must not be copied: a
    // copy's destructor would remove the same id. Assert and Exception lines are not recorded.
    ErrorTap() {
        id = Debug::AddLogListener([this](const std::string& c, const std::string&, LogType t) {
            if (t == LogType::Error) errors.push_back(c);
        });
    }
    ~ErrorTap() { Debug::RemoveLogListener(id); }
};

class Logging : public ::testing::Test {
  protected:
    // m_errorList is static and survives from test to test, so it is emptied here; console output
    // stays off until TearDown.
    void SetUp() override {
        Debug::SetConsoleOutput(false);
        Logger::m_errorList.clear();
    }
    void TearDown() override { Debug::SetConsoleOutput(true); }
    World world{mrv::test::TestWorldOptions()};
};

TEST_F(Logging, FormatsOnlyWithArguments) {
    ErrorTap tap;
    Logger::LogError("a {0}", 1);
    // Without arguments the text is passed through as it is, so braces in a plain message are not
    // treated as placeholders.
    Logger::LogError("a {0}");
    ASSERT_EQ(tap.errors.size(), 2u);
    EXPECT_EQ(tap.errors[0], "a 1");
    EXPECT_EQ(tap.errors[1], "a {0}");
    ASSERT_EQ(Logger::m_errorList.size(), 2u);
    const std::string& line = Logger::m_errorList[0];
    EXPECT_EQ(line.find("clientversion:"), 0u);
    EXPECT_NE(line.find(" platChannel:outnet scenename:Launch debug_build_ver:"), std::string::npos);
    EXPECT_NE(line.find("device:" + Application::deviceModel() + "/" + Application::deviceUniqueIdentifier()),
              std::string::npos);
    // The last six characters are newline, space, a, space, 1, space: the message sits on its own
    // line after the header, padded on both sides.
    EXPECT_EQ(line.substr(line.size() - 6), "\n a 1 ");
}

TEST_F(Logging, AssertAndStackTrace) {
    ErrorTap tap;
    Logger::Assert(true, "fine");
    EXPECT_TRUE(tap.errors.empty());
    Logger::Assert(false, "x={0}", 5);
    ASSERT_EQ(tap.errors.size(), 1u);
    EXPECT_EQ(tap.errors[0], "Assert failed! Message:\nx=5");
    Logger::LogStackTrace("where");
    ASSERT_EQ(tap.errors.size(), 2u);
    EXPECT_EQ(tap.errors[1].rfind("where\r\n", 0), 0u);
    EXPECT_NE(tap.errors[1].find("\r\n "), std::string::npos);  // frames as "<file> <method>", file empty
    // The message's own line break is one, so more than two means at least two further line breaks
    // from the stack frames.
    EXPECT_GT(std::count(tap.errors[1].begin(), tap.errors[1].end(), '\n'), 2);
}

TEST_F(Logging, HookMakesOneMoreErrorPerEngineErrorAndNoLoop) {
    auto helper = LoggerHelper::Instance();
    ErrorTap tap;
    Logger::m_errorList.clear();
    // Debug::Write does not go through Logger, so the one entry in m_errorList comes from the
    // hook, which logs message, space, newline and trace as a new error.
    Debug::Write(LogType::Error, "engine failure", "trace-line");
    // The hook's line is written from inside the event, so listeners may see it first.
    std::sort(tap.errors.begin(), tap.errors.end());
    ASSERT_EQ(tap.errors.size(), 2u);
    EXPECT_EQ(tap.errors[0], "engine failure");
    EXPECT_EQ(tap.errors[1], "engine failure \ntrace-line");
    EXPECT_EQ(Logger::m_errorList.size(), 1u);

    tap.errors.clear();
    Logger::m_errorList.clear();
    // Here Logger adds its own report entry and the hook adds a second, hence two entries and two
    // error lines. Without the re-entry guard the hook's error would trigger the hook again
    // without end.
    Logger::LogError("host failure");
    std::sort(tap.errors.begin(), tap.errors.end());
    ASSERT_EQ(tap.errors.size(), 2u);  // its own line and the hook's, which is not hooked again
    EXPECT_EQ(tap.errors[0], "host failure");
    EXPECT_EQ(tap.errors[1].rfind("host failure \n", 0), 0u);
    EXPECT_EQ(Logger::m_errorList.size(), 2u);

    // Warnings and plain lines are not hooked.
    tap.errors.clear();
    Debug::LogWarning("careful");
    Debug::Log("info");
    EXPECT_TRUE(tap.errors.empty());
    for (auto t : {LogType::Assert, LogType::Exception}) {
        Logger::m_errorList.clear();
        Debug::Write(t, "x", "s");
        EXPECT_EQ(Logger::m_errorList.size(), 1u);
    }
}

TEST_F(Logging, NoHookInTheEditor) {
    // The flag is true only while the helper is created. The write below happens with it false
    // again and still yields one line, so the decision to hook is made at creation and not for
    // each message.
    Application::SetIsEditor(true);
    auto helper = LoggerHelper::Instance();
    Application::SetIsEditor(false);
    ErrorTap tap;
    Debug::Write(LogType::Error, "engine failure", "t");
    EXPECT_EQ(tap.errors.size(), 1u);
    helper->DestroySelf();
    world.Step();
}

TEST_F(Logging, WorkerLinesArriveNextFrameInOrder) {
    auto helper = LoggerHelper::Instance();
    world.Step();
    ErrorTap tap;
    std::thread worker([] {
        for (int i = 0; i < 10; ++i) Logger::LogErrorToMainThread("worker {0}", i);
        Logger::LogToMainThread("dropped");
    });
    // Joining first makes the checks exact: ten errors and one plain line are queued, and no error
    // has been logged, since that waits for the main thread's next step.
    worker.join();
    EXPECT_TRUE(tap.errors.empty());
    EXPECT_EQ(helper->PendingCount(), 11u);
    world.Step();
    std::vector<std::string> own;
    // The hook adds a second error for each line, recognisable by the space and newline between
    // message and trace; those copies are skipped here.
    for (auto& e : tap.errors)
        if (e.find(" \n") == std::string::npos) own.push_back(e);
    ASSERT_EQ(own.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(own[static_cast<size_t>(i)], "worker " + std::to_string(i));
    EXPECT_EQ(helper->PendingCount(), 0u);
}

TEST_F(Logging, ManyWritersWhileTheMainThreadDrains) {
    auto helper = LoggerHelper::Instance();
    // The tap's vector has no lock. That holds only as long as queued lines reach the listeners on
    // this thread, during world.Step().
    ErrorTap tap;
    // Holds the four writers back until all exist, so that their pushes overlap with each other
    // and with the draining steps.
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&go, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 200; ++i) Logger::LogErrorToMainThread("t{0} {1}", t, i);
        });
    go = true;
    for (int f = 0; f < 50; ++f) world.Step();
    for (auto& w : writers) w.join();
    // Lines queued after the last of the 50 steps are still pending; once the writers have
    // finished, one more step must deliver the rest. 4 writers times 200 lines gives 800.
    world.Step();
    int own = 0;
    for (auto& e : tap.errors) own += e.find(" \n") == std::string::npos;
    EXPECT_EQ(own, 800);
}

TEST_F(Logging, EngineErrorOnAWorkerIsCarriedToTheMainThread) {
    auto helper = LoggerHelper::Instance();
    Logger::m_errorList.clear();
    // The hook is triggered on the worker here and must queue its line instead of reporting it:
    // the list stays empty until the step below.
    std::thread([] { Debug::Write(LogType::Error, "worker engine error", "st"); }).join();
    EXPECT_TRUE(Logger::m_errorList.empty());
    world.Step();
    ASSERT_FALSE(Logger::m_errorList.empty());
    EXPECT_NE(Logger::m_errorList[0].find("worker engine error \nst"), std::string::npos);
}

TEST_F(Logging, DisposeEmptiesQueueAndReportLinesStayBounded) {
    auto helper = LoggerHelper::Instance();
    Logger::LogErrorToMainThread("queued");
    helper->Dispose();
    EXPECT_EQ(helper->PendingCount(), 0u);
    for (size_t i = 0; i < LoggerHelper::kMaxReportLines + 50; ++i) Logger::m_errorList.push_back("x");
    world.RunFor(1.1);  // CheckReport runs every second
    EXPECT_EQ(Logger::m_errorList.size(), LoggerHelper::kMaxReportLines);
    // With the helper gone, queued errors are logged at once rather than lost.
    helper->DestroySelf();
    world.Step();
    ErrorTap tap;
    Logger::LogErrorToMainThread("direct");
    // Exactly one line: the hook has gone with the helper, so no second copy follows.
    ASSERT_EQ(tap.errors.size(), 1u);
    EXPECT_EQ(tap.errors[0], "direct");
}

struct TempDir {
    // The process id keeps test processes running at the same time apart. Within one process the
    // path is the same for every Console test, each creating and removing it in turn.
    fs::path path = fs::temp_directory_path() / ("mrv_core_log_" + std::to_string(getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

class Console : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetConsoleOutput(false);
        Application::SetPersistentDataPath(dir.path.string());
        world = std::make_unique<World>();
        console = GameObject::Create("Boot")->AddComponent<fpsPrint>();
        world->Step();
    }
    void TearDown() override {
        // The world goes first, while the temporary folder still exists, as dir is destroyed only
        // after TearDown. debugMode is static and would otherwise carry over into the next test.
        world.reset();
        fpsPrint::debugMode = false;
        Debug::SetConsoleOutput(true);
    }
    TempDir dir;
    std::unique_ptr<World> world;
    Ref<fpsPrint> console;
};

TEST_F(Console, CapturesAndTrims) {
    Debug::Write(LogType::Error, "AsyncUploadManager: Failed to close file archive xyz", "s");
    EXPECT_TRUE(console->Messages().empty());
    EXPECT_TRUE(console->Exceptions().empty());
    Debug::Write(LogType::Log, "AsyncUploadManager: Failed to close file archive",
                 "s");  // only errors are ignored
    EXPECT_EQ(console->Messages().size(), 1u);
    Debug::Write(LogType::Error, "bad", "trace");
    ASSERT_EQ(console->Exceptions().size(), 1u);
    EXPECT_EQ(console->Exceptions()[0], "bad\ntrace");
    auto m = console->Messages();
    // The message list stores the same text behind a line of 60 dashes, while Exceptions() holds
    // it bare.
    EXPECT_EQ(m.back().message, "\n" + std::string(60, '-') + "\nbad\ntrace");
    EXPECT_EQ(m.back().type, LogType::Error);
    Debug::Write(LogType::Assert, "asserted", "");
    EXPECT_EQ(console->Exceptions().size(), 1u);

    while (console->Messages().size() < 201) Debug::Write(LogType::Log, "line", "");
    EXPECT_EQ(console->Messages().size(), 201u);
    Debug::Write(LogType::Log, "next", "");  // more than 200 held: the first 100 go before it is added
    // 201 held, minus 100, plus the new one: 102. At exactly 200 nothing is cut, which is how the
    // loop above reaches 201.
    EXPECT_EQ(console->Messages().size(), 102u);
    // A disabled console hears nothing.
    console->SetEnabled(false);
    Debug::Write(LogType::Log, "unheard", "");
    EXPECT_EQ(console->Messages().size(), 102u);
}

TEST_F(Console, SecondConsoleIsRefused) {
    int multi = 0;
    uint64_t id = Debug::AddLogListener(
        [&](const std::string& c, const std::string&, LogType) { multi += c == "multi instance!"; });
    auto second = GameObject::Create("x")->AddComponent<fpsPrint>();
    Debug::RemoveLogListener(id);
    EXPECT_EQ(multi, 1);
    EXPECT_EQ(fpsPrint::instance, console);
}

TEST_F(Console, HiddenUntilOpenErrorThenDrawsAsSpecified) {
    // This reference dies with the world at the reset below, which is why g is fetched anew from
    // the second world.
    auto& gui = world->gui();
    EXPECT_FALSE(gui.Has(GuiKind::Toggle, "Debug"));
    EXPECT_FALSE(fpsPrint::debugMode);
    fpsPrint::setOpenError();
    // Stored and saved: the next start draws the toggle.
    world.reset();
    world = std::make_unique<World>();
    EXPECT_EQ(PlayerPrefs::GetInt("OpenError"), 1);
    // Cleared by hand so that the true seen after the step must come from the stored OpenError
    // value and not from the static left over.
    fpsPrint::debugMode = false;
    console = GameObject::Create("Boot")->AddComponent<fpsPrint>();
    Debug::Write(LogType::Error, "boom", "st");
    Debug::Write(LogType::Warning, "warn", "");
    Debug::Write(LogType::Warning, "warn", "");
    world->Step();
    auto& g = world->gui();
    EXPECT_TRUE(fpsPrint::debugMode);
    const GuiElement* toggle = g.Find(GuiKind::Toggle, "Debug");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->rect, Rect(1334 / 2.0f, 10, 200, 30));
    // While the window is closed, the exception is drawn straight on the screen, without the
    // dashes and in red; inside the window the same error is green.
    const GuiElement* err = g.Find(GuiKind::Label, "boom\nst");
    ASSERT_TRUE(err);
    EXPECT_EQ(err->color, Color::red());
    EXPECT_EQ(err->fontSize, 18);
    EXPECT_EQ(g.Count(GuiKind::Window), 0);

    g.Click("Debug");
    world->Step();
    const GuiElement* win = g.Find(GuiKind::Window, "LogInfo");
    ASSERT_TRUE(win);
    EXPECT_EQ(win->windowId, 121121);
    EXPECT_EQ(win->rect, Rect(10, 60, 1314, 690));
    const GuiElement* close = g.Find(GuiKind::Button, "关闭日志");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->rect, Rect(10, 10, 1314, 40));
    EXPECT_EQ(close->fontSize, 18);
    std::string sep = "\n" + std::string(60, '-') + "\n";
    ASSERT_TRUE(g.Find(GuiKind::Label, sep + "boom\nst"));
    EXPECT_EQ(g.Find(GuiKind::Label, sep + "boom\nst")->color, Color::green());
    EXPECT_EQ(g.FindAll(GuiKind::Label, sep + "warn\n").size(), 2u);
    EXPECT_EQ(g.Find(GuiKind::Label, sep + "warn\n")->color, Color::yellow());
    EXPECT_EQ(g.Find(GuiKind::Label, sep + "warn\n")->fontSize, 1334 / 50);
    ASSERT_TRUE(g.Find(GuiKind::Button, "Clear"));
    EXPECT_EQ(g.Find(GuiKind::Button, "Clear")->tooltip, "Clear the contents of the console.");
    ASSERT_TRUE(g.Find(GuiKind::Toggle, "Collapse"));
    EXPECT_TRUE(g.Count(GuiKind::DragWindow) == 1);

    g.Click("Collapse");
    world->Step();
    // The second step gives a whole frame drawn after the click was taken.
    world->Step();
    EXPECT_EQ(g.FindAll(GuiKind::Label, sep + "warn\n").size(), 1u);

    g.Click("Clear");
    world->Step();
    EXPECT_TRUE(console->Messages().empty());
    EXPECT_TRUE(console->Exceptions().empty());

    g.Click("关闭日志");
    world->Step();
    world->Step();
    EXPECT_FALSE(console->displayed());
    EXPECT_EQ(g.Count(GuiKind::Window), 0);

    fpsPrint::setCloseError();
    EXPECT_EQ(PlayerPrefs::GetInt("OpenError"), 0);
    world->Step();
    EXPECT_FALSE(g.Has(GuiKind::Toggle, "Debug"));
}

TEST_F(Console, MeasuresFrameRateOnRealTime) {
    console->debug_FPS = true;
    world->SetFrameDelta(0.05);  // 20 frames per second of real time
    world->RunFrames(45);
    EXPECT_NEAR(console->GetCurrFPS(), 20.0f, 0.5f);
    const GuiElement* label = nullptr;
    for (const auto& e : world->gui().elements())
        if (e.kind == GuiKind::Label && e.text.rfind("FPS:", 0) == 0) label = &e;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->fontSize, 30);
    EXPECT_EQ(label->color, Color::yellow());
    // Only the length is compared, so a reading such as 19.98 passes while the two decimals are
    // still required.
    EXPECT_EQ(label->text.size(), std::string("FPS:20.00").size());
    EXPECT_EQ(fpsPrint::FpsColor(9.9f), Color::red());
    EXPECT_EQ(fpsPrint::FpsColor(25), Color::green());
    // Game time scale does not change it.
    Time::SetTimeScale(0.1f);
    // If the counter used scaled time, a frame would last 0.005 s and the reading would be 200.
    world->RunFrames(45);
    EXPECT_NEAR(console->GetCurrFPS(), 20.0f, 0.5f);
}

}  // namespace
