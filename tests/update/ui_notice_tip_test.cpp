// UINoticeTip on a dialog made of engine UI elements, pressed through the event system.
#include "update/ui_notice_tip.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace {

// Drives the notice dialog as a player would: the fixture builds a dialog of engine UI elements, a
// test shows a variant of it, and Press() clicks a button through the event system. The answer is
// then read from the static LastClickIndex, from isDone() and IsShowing(), and from which objects
// are active. A log listener gathers error lines, so tests can check what was reported. SetUp must
// make the world before anything else, because the event system, the tip and the dialog live in
// it.
class NoticeTip : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::WorldOptions o;
        o.loadPrefs = false;
        world = std::make_unique<engine::World>(o);
        // The same size as the dialog's canvas, so the button centres lie on the screen.
        engine::Screen::SetResolution(1334, 750);
        es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        tap = engine::Debug::AddLogListener(
            [this](const std::string& c, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error) errors.push_back(c);
            });
        // The index is static and would otherwise carry the last answer of one test into the next.
        UINoticeTip::LastClickIndex = -1;
        tip = UINoticeTip::Instance();
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture, so it must be gone before the fixture is.
        engine::Debug::RemoveLogListener(tap);
        world.reset();
    }

    engine::Ref<engine::GameObject> Node(const std::string& name,
                                         const engine::Ref<engine::GameObject>& parent,
                                         engine::Vector2 pos = {0, 0}, engine::Vector2 size = {100, 40}) {
        auto go = engine::GameObject::Create(name);
        // With false the local placement is kept and not recomputed to hold the old world
        // position.
        if (parent) go->transform()->SetParent(parent->transform(), false);
        auto rt = go->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go;
    }
    // The dialog as content would ship it: title, message and three buttons left to right.
    engine::Ref<engine::GameObject> MakeDialog() {
        auto dialog = engine::GameObject::Create("NoticeTip");
        auto canvas = Node("Canvas", dialog, {0, 0}, {1334, 750});
        canvas->AddComponent<engine::Canvas>();
        auto bg = Node("BgRoot", canvas);
        // The inner call makes BgParent first and the title goes below it, giving
        // BgRoot/BgParent/WinTitle.
        Node("WinTitle", Node("BgParent", bg))->AddComponent<engine::Text>();
        auto content = Node("ContentRoot", canvas, {0, 0}, {1334, 750});
        Node("NoticeInfo", content)->AddComponent<engine::Text>();
        // Centres fall at -300, 0 and 300 with buttons 200 wide, so 100 units lie between
        // neighbours and a click at one centre cannot hit another.
        float x = -300;
        for (const char* name : {"ButtonOne", "ButtonTwo", "ButtonThree"}) {
            auto holder = Node(name, content, {x, -200}, {200, 80});
            auto button = Node("Button", holder, {0, 0}, {200, 80});
            button->AddComponent<engine::Image>();
            button->AddComponent<engine::Button>();
            Node("text", button)->AddComponent<engine::Text>();
            x += 300;
        }
        return dialog;
    }
    // Clicks a screen position instead of invoking onClick, so a hidden button gets nothing, as in
    // real use.
    void Press(const engine::Ref<engine::Button>& b) {
        es->Click(engine::EventSystem::ScreenCenter(b->gameObject()));
    }

    std::unique_ptr<engine::World> world;
    engine::Ref<engine::EventSystem> es;
    engine::Ref<UINoticeTip> tip;
    uint64_t tap = 0;
    std::vector<std::string> errors;
};

TEST_F(NoticeTip, ShowingWithoutDialogLogsAndIsNeverDone) {
    tip->ShowOneButtonTip("t", "c", "ok", nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "You should set UIGameObject first!");
    // Even an index that looks like an answer must not make the tip done when no dialog was shown.
    UINoticeTip::LastClickIndex = 3;
    EXPECT_FALSE(tip->isDone());
    EXPECT_FALSE(tip->IsShowing());
}

TEST_F(NoticeTip, SettingTheDialogFindsItsPartsAndHidesIt) {
    auto dialog = MakeDialog();
    tip->SetUIGameObject(dialog);
    EXPECT_EQ(tip->UIGameObject(), dialog);
    ASSERT_TRUE(tip->titleText && tip->noticeText && tip->buttonOne && tip->buttonTwo && tip->buttonThree);
    ASSERT_TRUE(tip->buttonOneText && tip->buttonThreeGo);
    EXPECT_FALSE(dialog->activeSelf());

    // The same object again is not searched again.
    auto foundTitle = tip->titleText;
    // Emptied as a marker: if the second call searched again, the title would be filled in.
    tip->titleText = nullptr;
    tip->SetUIGameObject(dialog);
    EXPECT_FALSE(tip->titleText);
    tip->titleText = foundTitle;
}

TEST_F(NoticeTip, TwoButtonsAreLeftAndRightAndTheRightAnswersOne) {
    // The tip holds the dialog's parts from here on, so the buttons can be reached through its
    // fields.
    tip->SetUIGameObject(MakeDialog());
    std::vector<std::string> calls;
    tip->ShowTwoButtonTip(
        "Update", "Download 3 MB?", "Later", "Now", [&] { calls.push_back("left"); },
        [&] { calls.push_back("right"); });
    EXPECT_TRUE(tip->IsShowing());
    EXPECT_EQ(UINoticeTip::LastClickIndex, -1);
    EXPECT_FALSE(tip->isDone());
    EXPECT_TRUE(tip->go->activeSelf());
    EXPECT_TRUE(tip->buttonOneGo->activeSelf());
    // Two buttons use the outer places, one and three, and leave the middle one hidden.
    EXPECT_FALSE(tip->buttonTwoGo->activeSelf());
    EXPECT_TRUE(tip->buttonThreeGo->activeSelf());
    EXPECT_EQ(tip->titleText->text(), "Update");
    EXPECT_EQ(tip->noticeText->text(), "Download 3 MB?");
    EXPECT_EQ(tip->buttonOneText->text(), "Later");
    EXPECT_EQ(tip->buttonThreeText->text(), "Now");

    Press(tip->buttonThree);
    EXPECT_EQ(calls, std::vector<std::string>{"right"});
    // The index counts the buttons shown, not their places: buttonThree is the second of two and
    // answers 1.
    EXPECT_EQ(UINoticeTip::LastClickIndex, 1);
    EXPECT_TRUE(tip->isDone());
    EXPECT_FALSE(tip->IsShowing());
    EXPECT_FALSE(tip->go->activeSelf());
    // Both listeners go with the answer, also that of the button not pressed; left in place, they
    // would run again with the next dialog.
    EXPECT_EQ(tip->buttonOne->onClick.GetListenerCount(), 0);
    EXPECT_EQ(tip->buttonThree->onClick.GetListenerCount(), 0);
}

TEST_F(NoticeTip, IndicesOfTheOneAndThreeButtonVariants) {
    tip->SetUIGameObject(MakeDialog());
    tip->ShowOneButtonTip("t", "c", "OK", nullptr);
    EXPECT_FALSE(tip->buttonOneGo->activeSelf());
    // A single button takes the middle place, yet its answer is 0.
    EXPECT_TRUE(tip->buttonTwoGo->activeSelf());
    EXPECT_EQ(tip->buttonTwoText->text(), "OK");
    Press(tip->buttonTwo);
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);

    int pressed[3] = {};
    for (int i = 0; i < 3; ++i) {
        tip->ShowThreeButtonTip(
            "t", "c", "a", "b", "c", [&] { ++pressed[0]; }, [&] { ++pressed[1]; }, [&] { ++pressed[2]; });
        const engine::Ref<engine::Button> buttons[] = {tip->buttonOne, tip->buttonTwo, tip->buttonThree};
        Press(buttons[i]);
        EXPECT_EQ(UINoticeTip::LastClickIndex, i);
        Press(buttons[i]);  // hidden now: a second press does nothing
    }
    // Six presses but three calls: the second press of each round finds its button hidden. The
    // middle count shows that the calls did not all go to one callback.
    EXPECT_EQ(pressed[0] + pressed[1] + pressed[2], 3);
    EXPECT_EQ(pressed[1], 1);
}

TEST_F(NoticeTip, CallbackThatShowsANewDialogIsResetAway) {
    tip->SetUIGameObject(MakeDialog());
    // The callback runs before the tip clears its state, so the second dialog is wiped along with
    // the first and the answer stays 0.
    tip->ShowOneButtonTip("first", "c", "ok", [&] { tip->ShowOneButtonTip("second", "c", "ok", nullptr); });
    Press(tip->buttonTwo);
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);
    EXPECT_FALSE(tip->IsShowing());
    EXPECT_FALSE(tip->go->activeSelf());
}

TEST_F(NoticeTip, ThrowingCallbackStillRecordsTheAnswer) {
    tip->SetUIGameObject(MakeDialog());
    // The error must stop at the tip: it is logged with its text, and the dialog closes as after a
    // normal answer.
    tip->ShowOneButtonTip("t", "c", "ok", [] { throw std::runtime_error("script fault"); });
    Press(tip->buttonTwo);
    EXPECT_EQ(UINoticeTip::LastClickIndex, 0);
    EXPECT_FALSE(tip->IsShowing());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("script fault"), std::string::npos);
}

TEST_F(NoticeTip, WaitForResponseEndsInTheFrameOfTheAnswerAndHideKeepsState) {
    tip->SetUIGameObject(MakeDialog());
    tip->ShowTwoButtonTip("t", "c", "a", "b", nullptr, nullptr);
    // The coroutine waits across both dialogs shown below, since hiding the first one gives no
    // answer.
    auto waiting = tip->StartCoroutine(tip->WaitForResponse());
    world->RunFrames(3);
    EXPECT_FALSE(waiting->isDone());
    // Hiding switches the object off and no more: the tip still counts as showing, and the index
    // stays at -1.
    tip->HideTip();
    EXPECT_FALSE(tip->go->activeSelf());
    EXPECT_TRUE(tip->IsShowing());
    EXPECT_EQ(UINoticeTip::LastClickIndex, -1);
    tip->ShowTwoButtonTip("t", "c", "a", "b", nullptr, nullptr);
    Press(tip->buttonOne);
    // One frame is enough for the coroutine to notice the answer.
    world->Step();
    EXPECT_TRUE(waiting->isDone());
    EXPECT_FLOAT_EQ(tip->progress(), 0);

    tip->Dispose();
    world->Step();
    EXPECT_FALSE(tip->UIGameObject());
    // The press above left an answer behind, yet a disposed tip no longer reports itself as done.
    EXPECT_FALSE(tip->isDone());
}

}  // namespace
