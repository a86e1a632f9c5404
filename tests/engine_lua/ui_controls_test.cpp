// The built-in UI controls as the scripts drive them: input fields focused and validated from Lua, scroll
// positions set by script, and the canvas scale a scaler gives. Typing, clicks and the wheel come from the
// event system, as the host's input reader sends them.
#include "engine/app/application.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "lua_fixture.h"

namespace {

// Drives script-made UI controls and reads the results back through Lua. The constructor builds an
// event system and a canvas and leaves root, canvas and Node as Lua globals, because a chunk
// cannot see the locals of an earlier one. A test then sets up controls with Run, sends typing or
// wheel input through es from C++, and compares the strings that Eval returns. Input goes to the
// focused field or to what lies under the point, so the order of steps matters.
class UiControlsLua : public EngineLuaTest {
  protected:
    UiControlsLua() {
        // The size is set before the canvas is made and puts the screen centre at (667, 375),
        // where the scroll test turns the wheel.
        engine::Screen::SetResolution(1334, 750);
        es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        Run(R"(
            local E = CS.Engine
            root = E.GameObject("Canvas")
            canvas = root:AddComponent(E.Canvas)
            function Node(name, w, h)
                local go = E.GameObject(name)
                go.transform:SetParent(root.transform, false)
                local rt = go:AddComponent(E.RectTransform)
                rt.sizeDelta = E.Vector2(w, h)
                return go, rt
            end
        )");
    }
    engine::Ref<engine::EventSystem> es;
};

TEST_F(UiControlsLua, FieldFocusedByScriptTakesTypingThroughItsValidator) {
    Run(R"(
        local E = CS.Engine
        first = Node("first", 300, 40):AddComponent(E.InputField)
        second = Node("second", 300, 40):AddComponent(E.InputField)
        ended = {}
        first.onEndEdit:AddListener(function(s) ended[#ended + 1] = s end)
        -- digits pass unchanged, letters come out upper-case, anything else is dropped (nil)
        first.onValidateInput = function(text, index, ch)
            if ch:match("%d") then return ch end
            if ch:match("%a") then return ch:upper() end
        end
        first:ActivateInputField()
        assert(first.isFocused)
    )");
    es->TypeText("a1-b ?2");
    // The validator sees one character at a time: a becomes A, 1 stays, the dash, space and
    // question mark give nil, b becomes B and 2 stays.
    EXPECT_EQ(Eval("first.text"), "A1B2");
    // Focusing the other field moves the typing there and ends the first edit.
    Run("second:ActivateInputField()");
    es->TypeText("xy");
    EXPECT_EQ(Eval("second.text .. '|' .. first.text"), "xy|A1B2");
    EXPECT_EQ(Eval("first.isFocused"), "false");
    // A second onEndEdit would read A1B2,A1B2 here.
    EXPECT_EQ(Eval("table.concat(ended, ',')"), "A1B2");
    // A field that is not interactable takes no focus.
    Run("first.interactable = false; first:ActivateInputField()");
    EXPECT_EQ(Eval("first.isFocused"), "false");
    es->TypeText("z");
    // The refused activation left the focus on second, so z lands after xy.
    EXPECT_EQ(Eval("second.text"), "xyz");
}

TEST_F(UiControlsLua, NilTextClearsTextsAndFields) {
    Run(R"(
        local E = CS.Engine
        local go = Node("field", 300, 40)
        field = go:AddComponent(E.InputField)
        label = Node("label", 300, 40):AddComponent(E.Text)
        field.textComponent = label
        changes = 0
        field.onValueChanged:AddListener(function() changes = changes + 1 end)
        field.text = 42
    )");
    // The cases share one field and run in order, so the counts build up: 42 set above made one
    // change, nil makes the second, and SetTextWithoutNotify adds none. Statements sit in a
    // function called on the spot so that each case is an expression.
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        {"field.text .. '|' .. label.text .. '|' .. changes", "42|42|1"},
        {"(function() field.text = nil; return field.text .. '|' .. label.text .. '|' .. changes end)()",
         "||2"},
        {"(function() field:SetTextWithoutNotify('q'); field:SetTextWithoutNotify(nil); return changes "
         "end)()",
         "2"},
        {"(function() label.text = 'hi'; label.text = nil; return label.text end)()", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Eval(c.code), c.expected);
    }
}

TEST_F(UiControlsLua, PositionSettersMoveContentWhoseDragIsLocked) {
    Run(R"(
        local E = CS.Engine
        local go = Node("scroll", 200, 100)
        go:AddComponent(E.Image)  -- what the wheel hits
        view = go:AddComponent(E.ScrollRect)
        local content = E.GameObject("content")
        content.transform:SetParent(go.transform, false)
        crt = content:AddComponent(E.RectTransform)
        crt.sizeDelta = E.Vector2(600, 500)
        view.content = crt
        view.horizontal, view.vertical = false, false
        moves = 0
        view.onValueChanged:AddListener(function() moves = moves + 1 end)
        view.verticalNormalizedPosition = 1
        view.horizontalNormalizedPosition = 0
    )");
    EXPECT_EQ(Eval("tostring(view.normalizedPosition) .. ' ' .. moves"), "(0.00, 1.00) 2");
    // Content of 600 by 500 in a view of 200 by 100 overflows by 400 on both axes; half of that,
    // 200, is the shift from the centre that lines up the left and top edges.
    EXPECT_EQ(Eval("tostring(crt.anchoredPosition)"), "(200.00, -200.00)");
    // The locks still hold for the player's wheel.
    es->Scroll({667, 375}, {0, -3});
    EXPECT_EQ(Eval("tostring(crt.anchoredPosition) .. ' ' .. moves"), "(200.00, -200.00) 2");
    Run("view.vertical = true");
    es->Scroll({667, 375}, {0, -3});
    // Only y moves, by 3 for the wheel's -3, since horizontal is still locked.
    EXPECT_EQ(Eval("tostring(crt.anchoredPosition) .. ' ' .. moves"), "(200.00, -197.00) 3");
}

TEST_F(UiControlsLua, CanvasScaleNeverFoldsToZero) {
    Run("scaler = root:AddComponent(CS.Engine.CanvasScaler)");
    // The cases share one scaler, so 0 and -3 must give 1 and not just keep the 2 of the first
    // case.
    const struct {
        const char* factor;
        const char* expected;
    } cases[] = {
        {"2", "2.0 (2.00, 2.00, 1.00)"}, {"0", "1.0 (1.00, 1.00, 1.00)"}, {"-3", "1.0 (1.00, 1.00, 1.00)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        // The forced update puts the factor into the root's localScale before Eval reads it.
        Run(std::string("scaler.scaleFactor = ") + c.factor + "; CS.Engine.Canvas.ForceUpdateCanvases()");
        EXPECT_EQ(Eval("canvas.scaleFactor .. ' ' .. tostring(root.transform.localScale)"), c.expected);
    }
}

}  // namespace
