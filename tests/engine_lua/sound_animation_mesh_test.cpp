// Sound, animation and UI meshes as scripts reach them: a mesh effect's read-modify-write pass over a
// VertexHelper, the by-reference vertex read, AudioClip:GetData bounded by what the clip holds, and
// playables of a destroyed graph answering IsNull, and connections that would close a loop.
#include "lua_fixture.h"

namespace {

class SoundAnimationMeshLua : public EngineLuaTest {};

TEST_F(SoundAnimationMeshLua, VertexStreamKeepsWholeTrianglesAndVertexReadsBothWays) {
    Run(R"(
        E = CS.Engine
        vh = E.VertexHelper()
        for i = 0, 4 do vh:AddVert(E.Vector3(i, 0, 0), E.Color32(255, 255, 255, 255), E.Vector2(0, 0)) end
        vh:AddTriangle(0, 1, 2)
        vh:AddTriangle(1, 9, 3)  -- 9: no such vertex
        vh:AddTriangle(2, 3, 4)
    )");
    // The bad triangle is left out whole; the one after it keeps its own vertices.
    EXPECT_EQ(Eval(R"((function()
        local s = vh:GetUIVertexStream()
        local xs = {}
        for _, v in ipairs(s) do xs[#xs + 1] = tostring(math.floor(v.position.x)) end
        return table.concat(xs, " ")
    end)())"),
              "0 1 2 2 3 4");
    // vh:PopulateUIVertex(v, i) hands the filled vertex back; vh:PopulateUIVertex(i) too.
    EXPECT_EQ(Eval("math.floor(vh:PopulateUIVertex(E.UIVertex(), 3).position.x)"), "3");
    EXPECT_EQ(Eval("math.floor(vh:PopulateUIVertex(4).position.x)"), "4");
    EXPECT_EQ(Eval("vh:PopulateUIVertex(E.UIVertex(), 7).color.a"), "255");  // out of range: as passed
    Run(R"(
        local s = vh:GetUIVertexStream()
        s[1].color = E.Color32(10, 20, 30, 40)
        vh:AddUIVertexTriangleStream(s)
    )");
    EXPECT_EQ(Eval("vh.currentVertCount .. ' ' .. vh.currentIndexCount"), "6 6");
    EXPECT_EQ(Eval("vh:PopulateUIVertex(0).color.a"), "40");
}

TEST_F(SoundAnimationMeshLua, ClipGetDataStopsAtTheClipsEnd) {
    Run(R"(
        clip = CS.Engine.AudioClip.Create("tone", 4, 2, 8000)
        assert(clip:SetData({1, 2, 3, 4, 5, 6, 7, 8}, 0))
    )");
    EXPECT_EQ(Eval("table.concat(clip:GetData(1, 2), ',')"), "3.0,4.0,5.0,6.0");
    EXPECT_EQ(Eval("#clip:GetData(3)"), "2");
    // A count past the end, however large, gives the frames that exist (no huge buffer).
    EXPECT_EQ(Eval("#clip:GetData(2, 2147483647)"), "4");
    EXPECT_EQ(Eval("#clip:GetData(5)"), "0");
    EXPECT_EQ(Eval("#clip:GetData(-1, 2)"), "0");
    EXPECT_EQ(Eval("clip:SetData({9}, 5)"), "false");
}

TEST_F(SoundAnimationMeshLua, PlayablesOfADestroyedGraphAreNull) {
    Run(R"(
        E = CS.Engine
        g = E.PlayableGraph.Create("g")
        mixer = E.AnimationMixerPlayable.Create(g, 1)
        clip = E.AnimationClipPlayable.Create(g, E.AnimationClip("c"))
        assert(g:Connect(clip, 0, mixer, 0))
    )");
    EXPECT_EQ(Eval("tostring(mixer:IsNull()) .. ' ' .. tostring(mixer:IsValid())"), "false true");
    Run("g:Destroy()");
    EXPECT_EQ(Eval("tostring(mixer:IsNull()) .. ' ' .. tostring(clip:IsNull()) .. ' ' .. "
                   "tostring(CS.IsNull(mixer))"),
              "true true true");
    EXPECT_EQ(Eval("mixer:IsValid() and 'valid' or 'invalid'"), "invalid");
    EXPECT_EQ(Eval("E.AnimationMixerPlayable.Create(g, 1)"), "nil");
}

// A loop of mixers with weights would make every evaluation recurse without end: Connect refuses it.
TEST_F(SoundAnimationMeshLua, ConnectRefusesLoops) {
    Run(R"(
        E = CS.Engine
        go = E.GameObject("actor")
        g = E.PlayableGraph.Create("g")
        out = E.AnimationPlayableOutput.Create(g, "Animation", go)
        a = E.AnimationMixerPlayable.Create(g, 2)
        b = E.AnimationMixerPlayable.Create(g, 2)
        c = E.AnimationMixerPlayable.Create(g, 1)
        out:SetSourcePlayable(a)
        for i = 0, 1 do a:SetInputWeight(i, 1); b:SetInputWeight(i, 1) end
        c:SetInputWeight(0, 1)
    )");
    EXPECT_EQ(Eval("tostring(g:Connect(b, 0, a, 0)) .. tostring(g:Connect(b, 0, a, 1)) .. "
                   "tostring(g:Connect(c, 0, b, 0))"),
              "truetruetrue");  // b feeds both ports of a: shared inputs are fine
    EXPECT_EQ(Eval("tostring(g:Connect(a, 0, c, 0)) .. tostring(g:Connect(b, 0, c, 0))"), "falsefalse");
    EXPECT_EQ(Eval("c:GetInput(0)"), "nil");
    Run("clip = E.AnimationClip('x'); clip:SetCurve('', E.Transform, 'm_LocalPosition.x', "
        "E.AnimationCurve.Constant(0, 1, 7))");
    EXPECT_EQ(Eval("tostring(g:Connect(E.AnimationClipPlayable.Create(g, clip), 0, c, 0))"), "true");
    Run("g:Evaluate(0.1)");
    EXPECT_EQ(Eval("math.floor(go.transform.localPosition.x + 0.5)"), "7");
}

}  // namespace
