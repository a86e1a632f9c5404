/*
 * Checks the rectangles that anchors, pivots, sizes and the canvas scaler produce, then the mesh
 * of a text, and last how an event copes with listeners that change during its Invoke. The layout
 * tests set RectTransform values and read rect() in local units or worldRect() in screen pixels
 * straight away, with no world step between. Changes to the scaler are the exception: they need a
 * canvas update before the new factor can be read. The event test uses no scene at all.
 */
#include <cmath>

#include "test_ui_scene.h"

using namespace engine;

namespace {

class UILayout : public uitest::UIScene {};

TEST_F(UILayout, ScreenSpaceCanvasCoversTheScreenInPixels) {
    auto rt = canvasGo->GetComponent<RectTransform>();
    ASSERT_TRUE(rt);
    Rect r = rt->worldRect();
    EXPECT_FLOAT_EQ(r.x, 0);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 1334);
    EXPECT_FLOAT_EQ(r.height, 750);

    // A centred 200 x 100 child 50 px right of the centre.
    auto child = Node("child", {50, 0}, {200, 100});
    Rect c = child->GetComponent<RectTransform>()->worldRect();
    // The pivot is in the middle, so the left edge is 717 less half the width, which is 617.
    EXPECT_FLOAT_EQ(c.x, 667 + 50 - 100);
    EXPECT_FLOAT_EQ(c.y, 375 - 50);
    EXPECT_FLOAT_EQ(c.width, 200);
}

TEST_F(UILayout, ScalerScaleFactorByMode) {
    // Under MatchWidthOrHeight, 0 follows the width and 1 the height, while 0.5 gives the
    // geometric mean, the square root of 2 x 1. Expand takes the smaller ratio and Shrink the
    // larger. ConstantPixelSize ignores the reference and uses the scaler's own 1.5.
    struct Case {
        CanvasScaler::ScaleMode mode;
        CanvasScaler::ScreenMatchMode match;
        float matchValue;
        float expected;
    };
    // Screen 1334 x 750 against a reference of 667 x 750: width ratio 2, height ratio 1.
    const Case cases[] = {
        {CanvasScaler::ScaleMode::ConstantPixelSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0,
         1.5f},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0,
         2},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1,
         1},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
         0.5f, std::sqrt(2.0f)},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Expand, 0, 1},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, CanvasScaler::ScreenMatchMode::Shrink, 0, 2},
    };
    auto scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->scaleFactor = 1.5f;
    scaler->referenceResolution = {667, 750};
    for (const auto& c : cases) {
        scaler->uiScaleMode = c.mode;
        scaler->screenMatchMode = c.match;
        scaler->matchWidthOrHeight = c.matchValue;
        // The lines above merely set fields on the scaler; this update turns them into a new
        // canvas factor.
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
        // Whatever the scale, the canvas still covers the screen exactly.
        Rect r = canvasGo->GetComponent<RectTransform>()->worldRect();
        EXPECT_NEAR(r.width, 1334, 1e-2f);
        EXPECT_NEAR(r.height, 750, 1e-2f);
        // The local rect is in canvas units, so at factor 2 it is 667 wide while still covering
        // 1334 pixels.
        EXPECT_NEAR(canvasGo->GetComponent<RectTransform>()->rect().width, 1334 / c.expected, 1e-2f);
    }
}

TEST_F(UILayout, StretchedChildFollowsParentAndKeepsAnchoredPositions) {
    auto panel = Node("panel", {0, 0}, {400, 300});
    auto bar = Node("bar", {0, 0}, {0, 20}, panel);
    auto bart = bar->GetComponent<RectTransform>();
    // Stretched across the top edge of the panel, 10 px below it.
    bart->SetAnchorMin({0, 1});
    bart->SetAnchorMax({1, 1});
    bart->SetPivot({0.5f, 1});
    bart->SetAnchoredPosition({0, -10});
    // With x anchors at 0 and 1 the size delta is added to the parent's width, and 0 + 400 gives
    // 400.
    EXPECT_FLOAT_EQ(bart->rect().width, 400);
    auto pr = panel->GetComponent<RectTransform>();
    pr->SetSizeDelta({600, 500});
    EXPECT_FLOAT_EQ(bart->rect().width, 600);
    EXPECT_EQ(bart->anchoredPosition(), Vector2(0, -10));
    Rect w = bart->worldRect();
    Rect pw = pr->worldRect();
    EXPECT_FLOAT_EQ(w.yMax(), pw.yMax() - 10);
    EXPECT_FLOAT_EQ(w.x, pw.x);
}

TEST_F(UILayout, PivotAndSizeHelpers) {
    auto go = Node("r", {0, 0}, {100, 50});
    auto rt = go->GetComponent<RectTransform>();
    rt->SetPivot({0, 1});
    // Moving the pivot leaves the anchored position alone, so the rectangle itself shifts: it now
    // runs right from 0 and down to -50.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
    EXPECT_FLOAT_EQ(rt->rect().x, 0);
    EXPECT_FLOAT_EQ(rt->rect().y, -50);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_FLOAT_EQ(rt->rect().height, 80);
    // The inset is measured from the left edge of the canvas at x = 0, so the node spans 10 to 40.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 30);
    Rect w = rt->worldRect();
    EXPECT_FLOAT_EQ(w.x, 10);
    EXPECT_FLOAT_EQ(w.width, 30);
    // Only the left edge moves; the right one stays at 40 and the width shrinks to 20.
    rt->SetOffsetMin({20, rt->offsetMin().y});
    EXPECT_FLOAT_EQ(rt->worldRect().x, 20);
    EXPECT_FLOAT_EQ(rt->worldRect().xMax(), 40);
}

TEST_F(UILayout, TextMeshFollowsAlignmentAndEffectsSeeIt) {
    auto go = Node("label", {0, 0}, {200, 40});
    auto text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->SetText("ab c");
    text->alignment = TextAnchor::MiddleLeft;
    VertexHelper vh;
    text->GetMesh(vh);
    // A glyph takes four vertices, and the space adds none.
    ASSERT_EQ(vh.currentVertCount(), 12);  // three visible glyphs
    // The rect is 200 wide around a centred pivot, so aligned text touches -100 on the left or 100
    // on the right.
    EXPECT_FLOAT_EQ(vh.vertices()[0].position.x, -100);
    text->alignment = TextAnchor::MiddleRight;
    text->GetMesh(vh);
    EXPECT_FLOAT_EQ(vh.vertices().back().position.x, 100);

    // Takes the mesh out as a plain triangle list, recolours it and puts it back. The list
    // replaces the quads, which is why 18 vertices are expected below and not 12 + 18.
    struct Tint : BaseMeshEffect {
        void ModifyMesh(VertexHelper& v) override {
            std::vector<UIVertex> s;
            v.GetUIVertexStream(s);
            for (auto& x : s) x.color = {255, 0, 0, 255};
            v.AddUIVertexTriangleStream(s);
        }
    };
    go->AddComponent<Tint>();
    text->GetMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 18);  // triangle list: 3 glyphs x 2 triangles x 3
    EXPECT_EQ(vh.vertices()[0].color, Color32(255, 0, 0, 255));
}

TEST(UIEvent, ListenersAddedOrRemovedDuringInvoke) {
    UIEvent<int> ev;
    std::vector<int> calls;
    uint64_t second = 0;
    ev.AddListener([&](int v) {
        calls.push_back(v);
        // The id is captured by reference because the second listener is added after this one,
        // when its id first becomes known.
        ev.RemoveListener(second);  // removed before its turn: not called
        ev.AddListener([&](int w) { calls.push_back(100 + w); });
    });
    second = ev.AddListener([&](int v) { calls.push_back(-v); });
    ev.Invoke(1);
    // Neither -1 nor 101 appears: the removed listener is skipped, and one added during an Invoke
    // has to wait for the next.
    EXPECT_EQ(calls, std::vector<int>({1}));
    // The first listener and the one it added remain.
    EXPECT_EQ(ev.GetListenerCount(), 2);
    ev.RemoveAllListeners();
    ev.Invoke(2);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
