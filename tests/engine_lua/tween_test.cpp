// Tweens, sequences and their settings as the scripts use them, on the virtual clock (0.02 s a frame).
#include <string>

#include "engine/base/debug.h"
#include "lua_fixture.h"

namespace {

// Drives tweens from Lua scripts and reads the results back as text. A test builds its tweens with
// Run, moves the virtual clock a whole number of frames, then compares script values through Eval
// or Num. The helpers share one Lua variable v, so tweens made by num write to the same place, and
// a test that needs a known start sets v back to 0 first. Expected values follow from frames x
// 0.02 s divided by the duration.
class TweenLua : public EngineLuaTest {
  protected:
    // Linear easing keeps the expected numbers simple proportions: a quarter of the time gives a
    // quarter of the way. A test that needs another ease sets it itself.
    TweenLua() {
        Run(R"(
            T = CS.Tweening
            E = CS.Engine
            T.Tweens.defaultEaseType = T.Ease.Linear
            v = 0
            function num(to, d) return T.Tweens.To(function() return v end, function(x) v = x end, to, d) end
            function near(a, b) return math.abs(a - b) < 1e-4 end
        )");
    }
    void Frames(int n) { world.RunFrames(n); }
    // Eval returns text, so an expression giving nil or a boolean makes std::stod throw instead of
    // passing as a number.
    double Num(const std::string& expr) { return std::stod(Eval(expr)); }
};

TEST_F(TweenLua, ValueTweenRunsOnTheFrameClockAndKillsItselfAtTheEnd) {
    Run("t = num(10, 1)");
    EXPECT_EQ(Eval("T.Tweens.TotalPlayingTweens()"), "1");
    // 25 frames x 0.02 s = 0.5 s, half of the 1 s tween, so v is half of 10.
    Frames(25);
    EXPECT_NEAR(Num("v"), 5, 1e-4);
    EXPECT_NEAR(Num("t:Elapsed()"), 0.5, 1e-4);
    EXPECT_NEAR(Num("t:ElapsedPercentage()"), 0.5, 1e-4);
    // Frame 49 is at 0.98 s, the last one on which the tween must still be alive.
    Frames(24);
    EXPECT_EQ(Eval("t:IsActive()"), "true");
    Frames(1);  // the 50th frame reaches 1 s despite float frame times
    EXPECT_EQ(Eval("v"), "10.0");
    EXPECT_EQ(Eval("t:IsActive()"), "false");
    EXPECT_EQ(Eval("T.Tweens.TotalPlayingTweens()"), "0");
    // Other value kinds and the default ease (OutQuad).
    Run(R"(
        T.Tweens.defaultEaseType = T.Ease.OutQuad
        p = E.Vector3(0, 0, 0)
        T.Tweens.To(function() return p end, function(x) p = x end, E.Vector3(4, 8, -4), 0.2)
        c = E.Color(0, 0, 0, 1)
        T.Tweens.To(function() return c end, function(x) c = x end, E.Color(1, 1, 1, 0), 0.2)
    )");
    // Half way through 0.2 s, OutQuad gives 1 - (1 - 0.5)^2 = 0.75. So 4, 8, -4 become 3, 6, -3,
    // and alpha going from 1 to 0 stands at 0.25.
    Frames(5);
    EXPECT_EQ(Eval("tostring(p)"), "(3.00, 6.00, -3.00)");
    EXPECT_EQ(Eval("string.format('%.2f %.2f', c.r, c.a)"), "0.75 0.25");
}

TEST_F(TweenLua, LoopTypes) {
    // 0 -> 10 over 10 frames, three loops.
    const struct {
        // Pasted into the script as a member of T.LoopType, so it must be spelled as there.
        const char* type;
        int frames;
        double value;
        // Whole loops finished by then. Frame 12 is 2 frames into the second loop: Restart gives
        // 2, Yoyo 10 - 2 = 8, Incremental 10 + 2 = 12. At frame 25 the third loop is half done,
        // and Yoyo runs forward again. At frame 30 all three rest at the end of the third loop.
        int completed;
    } cases[] = {
        {"Restart", 12, 2, 1},  {"Yoyo", 12, 8, 1},  {"Incremental", 12, 12, 1},
        {"Restart", 25, 5, 2},  {"Yoyo", 25, 5, 2},  {"Incremental", 25, 25, 2},
        {"Restart", 30, 10, 3}, {"Yoyo", 30, 10, 3}, {"Incremental", 30, 30, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " after " + std::to_string(c.frames));
        // Without SetAutoKill(false) the 30-frame cases would kill the tween before CompletedLoops
        // is read. The Kill below then clears it away, so that it cannot write v during the next
        // case.
        Run(std::string("v = 0 t = num(10, 0.2):SetLoops(3, T.LoopType.") + c.type + "):SetAutoKill(false)");
        Frames(c.frames);
        EXPECT_NEAR(Num("v"), c.value, 1e-3);
        EXPECT_EQ(Eval("t:CompletedLoops()"), std::to_string(c.completed));
        Run("t:Kill()");
    }
    // Two yoyo loops come back to the start; endless loops never complete.
    Run(R"(
        v = 0
        y = num(10, 0.2):SetLoops(2, T.LoopType.Yoyo)
        w = 0
        e = T.Tweens.To(function() return w end, function(x) w = x end, 10, 0.2):SetLoops(-1)
    )");
    Frames(20);
    EXPECT_NEAR(Num("v"), 0, 1e-3);
    EXPECT_EQ(Eval("y:IsActive()"), "false");
    EXPECT_EQ(Eval("e:Duration()"), "-1.0");
    // 20 + 205 = 225 frames at 10 a loop is 22 loops and a half. Stopping mid-loop keeps the count
    // clear of rounding at a loop boundary.
    Frames(205);
    EXPECT_EQ(Eval("e:IsActive()"), "true");
    EXPECT_EQ(Eval("e:CompletedLoops()"), "22");
    Run("e:Complete()");  // nothing for endless loops
    EXPECT_EQ(Eval("e:IsActive()"), "true");
}

TEST_F(TweenLua, CallbacksComeInOrderAndAFailingOneIsLogged) {
    // A loop is 0.04 s, or two frames, so the two loops fill the four frames run below. On a frame
    // that ends a loop the update callback comes before the step, and on the last one complete and
    // kill follow the step.
    Run(R"(
        log = {}
        local function rec(s) return function() log[#log + 1] = s end end
        t = num(1, 0.04):SetLoops(2):OnPlay(rec('play')):OnStart(rec('start')):OnUpdate(rec('u'))
            :OnStepComplete(rec('step')):OnComplete(rec('complete')):OnKill(rec('kill'))
        bad = num(1, 0.02):OnComplete(function() error('boom') end)
    )");
    Frames(4);
    EXPECT_EQ(Eval("table.concat(log, ' ')"), "play start u u step u u step complete kill");
    EXPECT_EQ(Eval("bad:IsActive()"), "false");  // the failure did not stop the tween's end
}

TEST_F(TweenLua, SequenceTimelineInFrames) {
    // Prepend moves everything already placed 0.1 s later. That leaves w at 0 to 0.1, x at 0.1 to
    // 0.3, the gap callback at 0.4, y at 0.4 to 0.6 and z at 0.4 to 0.5. The callback inserted at
    // 0.1 ends up at 0.2, and the whole lasts 0.6 s.
    Run(R"(
        pos = {w = 0, x = 0, y = 0, z = 0}
        local function axis(k, to, d)
            return T.Tweens.To(function() return pos[k] end, function(x) pos[k] = x end, to, d)
        end
        calls = {}
        frame = 0
        s = T.Tweens.Sequence()
            :Append(axis('x', 1, 0.2))
            :AppendInterval(0.1)
            :AppendCallback(function() calls[#calls + 1] = 'gap@' .. frame end)
            :Append(axis('y', 1, 0.2))
            :Join(axis('z', 2, 0.1))
            :InsertCallback(0.1, function() calls[#calls + 1] = 'mid@' .. frame end)
            :Prepend(axis('w', 1, 0.1))
            :OnComplete(function() calls[#calls + 1] = 'done@' .. frame end)
        assert(T.Tweens.TotalPlayingTweens() == 1)  -- the children belong to the sequence
        assert(math.abs(s:Duration() - 0.6) < 1e-6)
    )");
    // The script's counter goes up before the frame runs, so a callback records the number of the
    // frame it fires in: 0.2 s is frame 10.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Run("frame = frame + 1");
            Frames(1);
        }
    };
    step(5);  // 0.1 s: the prepended tween is done, x not yet moving
    EXPECT_EQ(Eval("string.format('%.2f %.2f', pos.w, pos.x)"), "1.00 0.00");
    step(5);  // 0.2 s
    EXPECT_EQ(Eval("string.format('%.2f', pos.x)"), "0.50");
    step(10);  // 0.4 s: x done, the gap ran, the callbacks fired where they sit
    EXPECT_EQ(Eval("string.format('%.2f %.2f %.2f', pos.x, pos.y, pos.z)"), "1.00 0.00 0.00");
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "mid@10 gap@20");
    step(5);  // 0.5 s: z (joined, 0.1 s) is done, y half way
    EXPECT_EQ(Eval("string.format('%.2f %.2f', pos.y, pos.z)"), "0.50 2.00");
    step(5);
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "mid@10 gap@20 done@30");
    EXPECT_EQ(Eval("s:IsActive()"), "false");
    // A started sequence takes no more children; a tween cannot sit in two sequences.
    Run(R"(
        local a = num(1, 1)
        local s1 = T.Tweens.Sequence():Append(a)
        local s2 = T.Tweens.Sequence():Append(a)
        assert(s2:Duration() == 0)
    )");
}

TEST_F(TweenLua, SequenceLoopsReplayChildrenAndCallbacks) {
    Run(R"(
        n = 0
        s = T.Tweens.Sequence():Append(num(10, 0.1)):AppendCallback(function() n = n + 1 end)
            :SetLoops(3, T.LoopType.Restart)
    )");
    // A loop is 5 frames, so the callback at its end has run once and v is 2 frames into the
    // replay, at 4.
    Frames(7);  // loop 2, 0.04 s in
    EXPECT_NEAR(Num("v"), 4, 1e-3);
    EXPECT_EQ(Eval("n"), "1");
    // Frame 15 ends the third loop. The callback sits exactly on that end and still has to run,
    // which makes n 3.
    Frames(8);
    EXPECT_EQ(Eval("n"), "3");
    EXPECT_NEAR(Num("v"), 10, 1e-3);
    Run("v = 0 y = T.Tweens.Sequence():Append(num(10, 0.1)):SetLoops(2, T.LoopType.Yoyo)");
    // Five frames forward to 10, then two back at 2 a frame: 6.
    Frames(7);
    EXPECT_NEAR(Num("v"), 6, 1e-3);  // on the way back
    Frames(3);
    EXPECT_NEAR(Num("v"), 0, 1e-3);
}

TEST_F(TweenLua, ControlAndDelay) {
    Run("t = num(10, 0.2):SetDelay(0.1):SetAutoKill(false) started = nil t:OnStart(function() started = true "
        "end)");
    Frames(5);
    EXPECT_EQ(Eval("started"), "true");  // the delay ended on frame 5: the tween starts, at 0
    EXPECT_EQ(Eval("v"), "0.0");
    Frames(5);
    EXPECT_NEAR(Num("v"), 5, 1e-3);
    Run("t:Pause()");
    Frames(5);
    EXPECT_NEAR(Num("v"), 5, 1e-3);
    // A paused tween is left out of the playing count, though it still exists and can be moved by
    // Goto.
    EXPECT_EQ(Eval("T.Tweens.TotalPlayingTweens()"), "0");
    // The position does not include the delay: 0.15 of 0.2 s gives 7.5, where counting the 0.1 s
    // delay would give 2.5. Goto leaves the tween paused.
    Run("t:Goto(0.15)");
    EXPECT_NEAR(Num("v"), 7.5, 1e-3);
    EXPECT_EQ(Eval("t:IsPlaying()"), "false");
    Run("t:Play()");
    // Only 0.05 s is left and three frames are 0.06 s, so the value has to stop at 10. With
    // auto-kill off the finished tween can still be rewound and restarted below.
    Frames(3);
    EXPECT_NEAR(Num("v"), 10, 1e-3);
    EXPECT_EQ(Eval("t:IsComplete()"), "true");
    Run("t:Rewind()");
    EXPECT_EQ(Eval("v"), "0.0");
    Run("t:Restart(false)");  // no delay this time
    Frames(5);
    EXPECT_NEAR(Num("v"), 5, 1e-3);
    Run("t:Complete()");
    EXPECT_EQ(Eval("v"), "10.0");
}

TEST_F(TweenLua, FrameTasksWaitForTweensAndTimers) {
    // The timer is due at 0.06 / 0.02 = frame 3 and the tween ends on frame 5. The second task
    // polls the first one's isDone, and its mark shows that it notices on the same frame the tween
    // ends.
    Run(R"(
        marks = {}
        local runner = E.GameObject('runner'):AddComponent(E.Camera)  -- any behaviour runs frame tasks
        local t = num(1, 0.1)
        T.Tweens.After(0.06, function() marks[#marks + 1] = 'timer@' .. E.Time.frameCount end)
        local wait = runner:StartCoroutine(t:WaitForCompletion())
        runner:StartCoroutine(function()
            while not wait.isDone do coroutine.yield() end
            marks[#marks + 1] = 'tween@' .. E.Time.frameCount
        end)
    )");
    world.RunFrames(8);
    EXPECT_EQ(Eval("table.concat(marks, ' ')"), "timer@3 tween@5");
}

TEST_F(TweenLua, IdsTargetsParamsAndDefaults) {
    // The number 7 and the string '7' are different ids, so Kill(7) ends b alone. Play and
    // KillTweens find a by its target, the transform. That leaves c as the single tween for
    // KillAll to count.
    Run(R"(
        go = E.GameObject('mover')
        a = go.transform:TweenMoveX(5, 1):SetId('walk')
        b = num(1, 1):SetId(7)
        c = num(1, 1):SetId('7')
        assert(T.Tweens.Pause('walk') == 1 and not a:IsPlaying())
        assert(T.Tweens.Kill(7) == 1 and not b:IsActive() and c:IsActive())
        assert(T.Tweens.Play(go.transform) == 1 and a:IsPlaying())
        assert(go.transform:KillTweens() == 1 and not a:IsActive())
        assert(T.Tweens.KillAll() == 1)

        params = T.TweenParams():SetLoops(2, T.LoopType.Yoyo):SetDelay(0.04):SetId('p')
            :OnComplete(function() doneP = true end)
        p1 = num(10, 0.1):SetAs(params)
        assert(p1:Loops() == 2 and near(p1.delay, 0.04) and p1.id == 'p')
        T.Tweens.defaultAutoPlay = T.AutoPlay.None
        idle = num(3, 0.1)
        T.Tweens.defaultAutoPlay = T.AutoPlay.All
    )");
    // 0.04 s of delay and two loops of 0.1 s make 0.24 s, exactly 12 frames.
    Frames(12);
    EXPECT_EQ(Eval("doneP"), "true");
    EXPECT_NEAR(Num("v"), 0, 1e-3);  // the yoyo came back; the idle tween never moved
    EXPECT_EQ(Eval("idle:IsPlaying()"), "false");
}

TEST_F(TweenLua, UpdateTypesAndTimeScale) {
    Run(R"(
        vals = {n = 0, l = 0, f = 0, u = 0, m = 0}
        local function on(k, d)
            return T.Tweens.To(function() return vals[k] end, function(x) vals[k] = x end, 1, d)
        end
        on('n', 1)
        on('l', 1):SetUpdate(T.UpdateType.Late)
        on('f', 1):SetUpdate(T.UpdateType.Fixed)
        on('u', 1):SetUpdate(true)
        on('m', 1):SetUpdate(T.UpdateType.Manual)
        E.Time.timeScale = 0.5
    )");
    // Ten frames are 0.2 s of real time but 0.1 s at half time scale. Only the tween set with
    // SetUpdate(true) ignores the scale and reaches 0.20.
    Frames(10);
    EXPECT_EQ(Eval("string.format('%.2f %.2f %.2f %.2f', vals.n, vals.l, vals.f, vals.u)"),
              "0.10 0.10 0.10 0.20");
    EXPECT_EQ(Eval("vals.m"), "0");  // never written
    // The manual step is used as given, untouched by E.Time.timeScale. The tween time scale is
    // doubled only after it, so m lands on 0.25.
    Run("T.Tweens.ManualUpdate(0.25, 0.25) T.Tweens.timeScale = 2");
    EXPECT_EQ(Eval("vals.m"), "0.25");
    // n gains 0.2 x 0.5 x 2 = 0.2 and u gains 0.2 x 2 = 0.4: the tweens' own scale applies to the
    // unscaled one too.
    Frames(10);
    EXPECT_EQ(Eval("string.format('%.2f %.2f', vals.n, vals.u)"), "0.30 0.60");
}

TEST_F(TweenLua, DestroyedTargetsEndTheirTweens) {
    Run(R"(
        go = E.GameObject('doomed')
        killed = 0
        t = go.transform:TweenMove(E.Vector3(10, 0, 0), 1):OnKill(function() killed = killed + 1 end)
        s = T.Tweens.Sequence():Append(go.transform:TweenScale(3, 1)):Append(num(1, 1))
        other = num(5, 0.2):SetTarget(go)
    )");
    Frames(5);
    Run("E.Object.Destroy(go)");
    Frames(3);
    EXPECT_EQ(Eval("t:IsActive()"), "false");
    // This tween would have run until frame 10 and only 8 have passed, so it is the destroyed
    // target that ended it.
    EXPECT_EQ(Eval("other:IsActive()"), "false");
    EXPECT_EQ(Eval("killed"), "1");
    EXPECT_EQ(Eval("s:IsActive()"), "true");  // the sequence goes on without its lost child
    // The sequence is 2 s long, 100 frames in all, so this runs past its end. Its second child
    // brings v to 1 whatever the killed tween left there.
    Frames(100);
    EXPECT_NEAR(Num("v"), 1, 1e-3);
    EXPECT_EQ(Eval("T.Tweens.TotalActiveTweens()"), "0");
}

TEST_F(TweenLua, CustomCurvesAndLogBehaviour) {
    Run(R"(
        a = 0
        T.Tweens.To(function() return a end, function(x) a = x end, 1, 0.2):SetEase(function(t) return t * t end)
        local curve = E.AnimationCurve()
        curve:AddKey(0, 0)
        curve:AddKey(1, 2)
        b = 0
        T.Tweens.To(function() return b end, function(x) b = x end, 1, 0.2):SetEase(curve)
        bad = T.Tweens.To(function() return 0 end, function() end, 1, 0.2):SetEase(function() error('no') end)
    )");
    world.RunFrames(5);
    // The function receives the linear progress, 0.5 here, and its result is used as the eased
    // progress: 0.5 x 0.5 = 0.25.
    EXPECT_NEAR(Num("a"), 0.25, 1e-4);
    EXPECT_GT(Num("b"), 0.5);                   // the curve overshoots the linear half way
    EXPECT_EQ(Eval("bad:IsActive()"), "true");  // a failing curve is logged once and the tween goes on linear

    std::vector<std::string> warnings;
    auto id =
        engine::Debug::AddLogListener([&](const std::string& text, const std::string&, engine::LogType t) {
            // Keeps only warnings that begin with the tween prefix, so other log output cannot
            // upset the counts below.
            if (t == engine::LogType::Warning && text.find("Tweens:") == 0) warnings.push_back(text);
        });
    Run(R"(
        local function doomed()
            local go = E.GameObject('x')
            go.transform:TweenMoveX(1, 1)
            E.Object.Destroy(go)
        end
        doomed()
    )");
    world.RunFrames(2);
    EXPECT_TRUE(warnings.empty());  // safe mode: ended quietly
    Run("T.Tweens.Init(false, true, T.LogBehaviour.Verbose); (function() local go = E.GameObject('y') "
        "go.transform:TweenMoveX(1, 1) E.Object.Destroy(go) end)()");
    world.RunFrames(2);
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Tweens: a tween's target was destroyed: the tween is killed");
    Run("T.Tweens.logBehaviour = T.LogBehaviour.ErrorsOnly T.Tweens.useSafeMode = false; (function() "
        "local go = E.GameObject('z') go.transform:TweenMoveX(1, 1) E.Object.Destroy(go) end)()");
    world.RunFrames(2);
    // Still the one warning from the Verbose step: under ErrorsOnly a third destroyed target adds
    // none.
    EXPECT_EQ(warnings.size(), 1u);
    engine::Debug::RemoveLogListener(id);
}

}  // namespace
