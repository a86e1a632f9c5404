// The desktop window's input routing, driven by synthetic events: no window is opened.
#include "host/window_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "kit/input_reader/input.h"

namespace {

using kit::Input;

SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Motion and button events are different members of the SDL union, so the coordinates must go into
// the one that matches `type`. `button` is ignored for motion.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Text longer than the event's fixed buffer is cut to leave its last byte free.
SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// Gives each test its own world with a 400x300 screen, a canvas and an event system. Events go
// straight into `input`, and the results are read from the static Input state and from the UI
// components.
class WindowInputTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 400, kHeight = 300;
    std::unique_ptr<engine::World> world;
    engine::Ref<engine::GameObject> canvasGo;
    engine::Ref<engine::EventSystem> es;
    // Needs the window height because SDL counts y down from the top, while screen points count up
    // from the bottom.
    mrv::WindowInput input{kHeight};

    // The world comes first because the objects are created in it. Input's state is static and
    // outlives a test, so it is cleared here and again in TearDown; otherwise a key left down by
    // one test would steer the next.
    void SetUp() override {
        engine::WorldOptions o;
        o.loadPrefs = false;
        world = std::make_unique<engine::World>(o);
        engine::Screen::SetResolution(kWidth, kHeight);
        Input::ResetAll();
        canvasGo = engine::GameObject::Create("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        world.reset();
        Input::ResetAll();
    }

    // A UI rectangle of the given size at the canvas centre.
    engine::Ref<engine::GameObject> Node(const std::string& name, engine::Vector2 size) {
        auto go = engine::GameObject::Create(name);
        go->transform()->SetParent(canvasGo->transform(), false);
        go->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
        go->AddComponent<engine::Image>();
        return go;
    }
    // A left click at window pixels (x, y).
    void Click(int x, int y) {
        // Handle() returns true to keep running and false to quit, so a click must give true both
        // times.
        EXPECT_TRUE(input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, x, y)));
        EXPECT_TRUE(input.Handle(Mouse(SDL_MOUSEBUTTONUP, x, y)));
    }
};

TEST_F(WindowInputTest, KeysDriveTheAxesTheJumpButtonAndNamedKeys) {
    struct Step {
        SDL_Event event;
        float horizontal, vertical;
    };
    // Arrows and letters feed the same axes, and opposite keys cancel out. Left gives -1, D held
    // with it gives 0, and letting go of Left leaves D's +1. Vertically, W gives 1, Down with it
    // gives 0, and releasing W leaves -1. The last two releases bring both axes back to 0, so no
    // key stays held for the checks after the loop.
    const std::vector<Step> steps = {
        {Key(SDL_KEYDOWN, SDLK_LEFT), -1, 0}, {Key(SDL_KEYDOWN, SDLK_d), 0, 0},
        {Key(SDL_KEYUP, SDLK_LEFT), 1, 0},    {Key(SDL_KEYDOWN, SDLK_w), 1, 1},
        {Key(SDL_KEYDOWN, SDLK_DOWN), 1, 0},  {Key(SDL_KEYUP, SDLK_w), 1, -1},
        {Key(SDL_KEYUP, SDLK_d), 0, -1},      {Key(SDL_KEYUP, SDLK_DOWN), 0, 0},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(input.Handle(steps[i].event));
        EXPECT_EQ(Input::GetAxis(Input::kHorizontal), steps[i].horizontal) << "step " << i;
        EXPECT_EQ(Input::GetAxis(Input::kVertical), steps[i].vertical) << "step " << i;
    }
    input.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
    EXPECT_TRUE(Input::GetButton(Input::kJump));
    EXPECT_TRUE(Input::GetKey("Space"));
    input.Handle(Key(SDL_KEYUP, SDLK_SPACE));
    EXPECT_FALSE(Input::GetButton(Input::kJump));
    input.Handle(Key(SDL_KEYDOWN, SDLK_LSHIFT));
    EXPECT_TRUE(Input::GetKey("LeftShift"));
    input.Handle(Key(SDL_KEYDOWN, SDLK_LEFT));
    EXPECT_TRUE(Input::GetKey("LeftArrow"));
    // A held key's repeats change nothing; its release does.
    input.Handle(Key(SDL_KEYDOWN, SDLK_LEFT, true));
    EXPECT_EQ(Input::GetAxis(Input::kHorizontal), -1);
    input.Handle(Key(SDL_KEYUP, SDLK_LEFT));
    EXPECT_FALSE(Input::GetKey("LeftArrow"));
    EXPECT_EQ(Input::GetAxis(Input::kHorizontal), 0);

    EXPECT_EQ(mrv::KeyName(SDLK_a), "A");
    EXPECT_EQ(mrv::KeyName(SDLK_RIGHT), "RightArrow");
    // Escape and the window's close event are the two inputs here that ask the caller to quit.
    EXPECT_FALSE(input.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input.Handle(quit));
}

TEST_F(WindowInputTest, TheMouseMovesTheReaderPointerInScreenPointsAndClicksTheUI) {
    // The flip is height - 1 - y: the top row 0 becomes 299 and the bottom row 299 becomes 0.
    // Without the -1 the top row would map to 300, one past the screen.
    EXPECT_EQ(mrv::ScreenPoint(10, 0, kHeight).y, kHeight - 1);
    EXPECT_EQ(mrv::ScreenPoint(10, kHeight - 1, kHeight).y, 0);
    // SDL numbers the right button 3, while the reader uses index 1 for it and 0 for the left. The
    // press also carries a position, so the pointer moves without a motion event: y 20 becomes
    // 279.
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 10);
    EXPECT_EQ(Input::mousePosition().y, kHeight - 1 - 20);
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(Input::GetMouseButton(1));
    input.Handle(Mouse(SDL_MOUSEMOTION, 30, 40));
    EXPECT_EQ(Input::mousePosition().x, 30);
    EXPECT_EQ(Input::mousePosition().y, kHeight - 1 - 40);

    // A 100x100 button in the middle of the 400x300 window: a click there reaches it, one in a corner not.
    int clicks = 0;
    // Centred, the button covers x 150 to 250 and y 100 to 200. The click at (5, 5) misses it and
    // the one at (200, 150) hits.
    auto button = Node("button", {100, 100})->AddComponent<engine::Button>();
    button->onClick.AddListener([&] { ++clicks; });
    Click(5, 5);
    EXPECT_EQ(clicks, 0);
    Click(kWidth / 2, kHeight / 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(WindowInputTest, WhileAFieldHasTheKeyboardKeysTypeAndEditInsteadOfPlaying) {
    auto go = Node("input", {200, 40});
    auto label = engine::GameObject::Create("Text");
    label->transform()->SetParent(go->transform(), false);
    label->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 40});
    auto text = label->AddComponent<engine::Text>();
    // The label covers the same 200x40 area as the field, so it is taken out of hit testing and
    // the click lands on the field's own image.
    text->raycastTarget = false;
    auto field = go->AddComponent<engine::InputField>();
    field->textComponent = text;
    std::vector<std::string> ends;
    field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    input.Handle(Text("x"));  // no field has the keyboard: the text goes nowhere
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(mrv::Typing());
    Click(kWidth / 2, kHeight / 2);
    ASSERT_TRUE(mrv::Typing());
    // SDL reports a typed letter twice, as a key press and as text. Only the text event may fill
    // the field: the result is "ab", with no extra letter from the key. Outside a field this key
    // would have pushed the horizontal axis to -1.
    input.Handle(Key(SDL_KEYDOWN, SDLK_a));
    input.Handle(Text("ab"));
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(Input::GetAxis(Input::kHorizontal), 0);  // the key typed, it did not steer
    EXPECT_FALSE(Input::GetKey("A"));
    input.Handle(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(field->text(), "a");
    input.Handle(Key(SDL_KEYDOWN, SDLK_RETURN));
    // Return ends the edit exactly once and passes on the text as it stands after the backspace.
    EXPECT_EQ(ends, std::vector<std::string>({"a"}));
    // Escape quits even while typing.
    EXPECT_FALSE(input.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE)));
}

}  // namespace
