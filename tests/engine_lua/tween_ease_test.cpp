// The eases as the scripts read them: sample points, the shape parameters, and the ends of every curve.
#include <cmath>
#include <string>

#include "lua_fixture.h"

namespace {

// Evaluates the easing curves straight from Lua, without running a tween or a frame. One test
// compares single points with values worked out in C++; the other sweeps the named eases inside a
// Lua chunk and checks both ends. Both go through EaseValue, which takes the ease, the time and
// optional shape numbers.
class EaseLua : public EngineLuaTest {};

// Each row is pasted between the parentheses of the call, so a third or fourth number reaches the
// ease as a shape parameter. InBack at 0.5 with overshoot 0 gives 0.25 * (1 * 0.5 - 0) = 0.125;
// with the default it dips to about -0.088.
TEST_F(EaseLua, SamplePoints) {
    const struct {
        const char* call;  // arguments of CS.Tweening.Tweens.EaseValue
        double expected;
    } cases[] = {
        {"E.Linear, 0.25", 0.25},
        {"E.InQuad, 0.5", 0.25},
        {"E.OutQuad, 0.5", 0.75},
        {"E.Unset, 0.5", 0.75},  // the library's default ease
        {"E.InOutQuad, 0.25", 0.125},
        {"E.InOutQuad, 0.75", 0.875},
        {"E.InCubic, 0.5", 0.125},
        {"E.OutCubic, 0.5", 0.875},
        {"E.InOutCubic, 0.25", 0.0625},
        {"E.InQuart, 0.5", 0.0625},
        {"E.OutQuart, 0.5", 0.9375},
        {"E.InOutQuart, 0.75", 0.96875},
        {"E.InQuint, 0.5", 0.03125},
        {"E.InOutQuint, 0.75", 0.984375},
        {"E.InSine, 0.5", 1 - std::sqrt(0.5)},
        {"E.OutSine, 0.5", std::sqrt(0.5)},
        {"E.InOutSine, 0.25", (1 - std::sqrt(0.5)) / 2},
        {"E.InExpo, 0.5", 0.03125},
        {"E.OutExpo, 0.5", 0.96875},
        {"E.InOutExpo, 0.25", 0.015625},
        {"E.InCirc, 0.5", 1 - std::sqrt(0.75)},
        {"E.OutCirc, 0.5", std::sqrt(0.75)},
        {"E.InBack, 0.5", 0.25 * (2.70158 * 0.5 - 1.70158)},
        {"E.OutBack, 0.5", 1 - 0.25 * (2.70158 * 0.5 - 1.70158)},
        {"E.InBack, 0.5, 0", 0.125},  // no overshoot: a cubic
        {"E.OutBounce, 0.5", 0.765625},
        {"E.InBounce, 0.5", 0.234375},
        {"E.InOutBounce, 0.25", 0.1171875},
        {"E.OutElastic, 0.5, 1, 0.3", 1.015625},
        {"E.InElastic, 0.5, 1, 0.3", -0.015625},
        {"E.Flash, 1/3, 2, 0", 1},  // two blinks: up, down, up
        {"E.Flash, 2/3, 2, 0", 0},
        {"E.Flash, 2/3, 2, 1", 2 / 3.0},   // full damping: the dip only comes down to the time line
        {"E.Flash, 1/3, 2, -1", 1 / 3.0},  // growing blinks: the first peak is low
        {"E.Zero, 0.99", 0},
        {"E.Linear, 1.5", 1},  // t is clamped
        {"E.Linear, -1", 0},
    };
    // The rows name their ease through this global, so it must be set before the first call.
    Run("E = CS.Tweening.Ease");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Eval hands back text, hence the stod. The tolerance leaves room for inputs such as 1/3
        // that have no exact binary form.
        EXPECT_NEAR(std::stod(Eval(std::string("CS.Tweening.Tweens.EaseValue(") + c.call + ")")), c.expected,
                    1e-5);
    }
}

TEST_F(EaseLua, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The seen table rejects two names sharing a value, and the last assert ties the list to the
    // enum: 38 names need Custom to be 37. Two amplitudes are tried because shape may bend a curve
    // but must not move its ends.
    Run(R"(
        local names = {'Unset', 'Linear', 'InSine', 'OutSine', 'InOutSine', 'InQuad', 'OutQuad', 'InOutQuad',
            'InCubic', 'OutCubic', 'InOutCubic', 'InQuart', 'OutQuart', 'InOutQuart', 'InQuint', 'OutQuint',
            'InOutQuint', 'InExpo', 'OutExpo', 'InOutExpo', 'InCirc', 'OutCirc', 'InOutCirc', 'InElastic',
            'OutElastic', 'InOutElastic', 'InBack', 'OutBack', 'InOutBack', 'InBounce', 'OutBounce',
            'InOutBounce', 'Flash', 'InFlash', 'OutFlash', 'InOutFlash', 'Zero', 'Custom'}
        local seen = {}
        for _, n in ipairs(names) do
            local e = CS.Tweening.Ease[n]
            assert(e ~= nil and not seen[e], n)
            seen[e] = true
            for _, amp in ipairs({1.70158, 3}) do
                local a = CS.Tweening.Tweens.EaseValue(e, 0, amp)
                local b = CS.Tweening.Tweens.EaseValue(e, 1, amp)
                assert(math.abs(a) < 1e-6 and math.abs(b - 1) < 1e-6, n .. ': ' .. a .. ' .. ' .. b)
            end
        end
        assert(CS.Tweening.Ease.Custom == #names - 1)
    )");
}

}  // namespace
