/*
 * Sends synthetic clicks, drags and typed text through the event system and checks which objects
 * react, in what order and how often. Nodes are placed relative to the middle of their parent,
 * while pointer positions are screen pixels with the canvas centre at (667, 375). Listeners write
 * into local counters and vectors, which the tests read right after the input call. Only a scroll
 * position changed behind the scroll view's back needs a world step before it is reported.
 */
#include <string>
#include <vector>

#include "test_ui_scene.h"

using namespace engine;

namespace {

// Adds nothing to the shared scene; a type of its own gives these tests their own suite name.
class UIEvents : public uitest::UIScene {};

TEST_F(UIEvents, ClickReachesTheTopmostButtonOnly) {
    int below = 0, above = 0;
    auto b1 = MakeButton("below", {0, 0}, {200, 100});
    auto b2 = MakeButton("above", {50, 0}, {200, 100});  // later sibling: drawn on top
    b1->onClick.AddListener([&] { ++below; });
    b2->onClick.AddListener([&] { ++above; });
    // The lower button spans x 567 to 767 and the upper one 617 to 817, so 587 hits the lower
    // alone and 687 hits both.
    es->Click({667 - 80, 375});  // only the lower button is there
    es->Click({667 + 20, 375});  // both overlap here
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
    es->Click({10, 10});  // nothing there
    EXPECT_EQ(below + above, 2);
}

TEST_F(UIEvents, ClickNeedsPressAndReleaseOverTheSameButtonWhileInteractable) {
    int clicks = 0;
    auto b = MakeButton("b", {0, 0}, {100, 100});
    b->onClick.AddListener([&] { ++clicks; });
    // The centre is taken once, while the button is active, and the same point serves every later
    // press.
    Vector2 c = EventSystem::ScreenCenter(b->gameObject());
    es->PointerDown(c);
    es->PointerUp({10, 10});  // released elsewhere
    EXPECT_EQ(clicks, 0);
    b->SetInteractable(false);
    es->Click(c);
    EXPECT_EQ(clicks, 0);
    b->SetInteractable(true);
    // An inactive object is not hit at all, whereas the case before was hit but refused the click.
    b->gameObject()->SetActive(false);
    es->Click(c);
    EXPECT_EQ(clicks, 0);
    b->gameObject()->SetActive(true);
    es->Click(c);
    EXPECT_EQ(clicks, 1);
    // The click that counted also made the button the selected object.
    EXPECT_TRUE(b->hasSelection());
}

TEST_F(UIEvents, ClickOnAChildGraphicBubblesToTheButton) {
    int clicks = 0;
    auto b = MakeButton("b", {0, 0}, {300, 100});
    b->onClick.AddListener([&] { ++clicks; });
    auto label = Node("label", {0, 0}, {100, 40}, b->gameObject());
    label->AddComponent<Text>()->SetText("OK");
    // A child is drawn over its parent, so the label is the object hit although the button is what
    // reacts.
    EXPECT_EQ(es->ObjectAt(EventSystem::ScreenCenter(label)), label);
    es->Click(EventSystem::ScreenCenter(label));
    EXPECT_EQ(clicks, 1);
    // A graphic that is no raycast target lets the press through to what lies below.
    label->GetComponent<Text>()->raycastTarget = false;
    EXPECT_EQ(es->ObjectAt(EventSystem::ScreenCenter(label)), b->gameObject());
}

TEST_F(UIEvents, MaskClipsHitsOutsideItsRectangle) {
    auto view = Node("view", {0, 0}, {100, 100});
    view->AddComponent<RectMask2D>();
    int clicks = 0;
    auto b = MakeButton("wide", {0, 0}, {400, 50}, view);
    b->onClick.AddListener([&] { ++clicks; });
    // The mask spans x 617 to 717 and the button 467 to 867. 817 is on the button but clipped
    // away; 687 is inside both.
    es->Click({667 + 150, 375});  // on the button, outside the mask
    EXPECT_EQ(clicks, 0);
    es->Click({667 + 20, 375});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEvents, DragScrollsContentClampedAndReportsChanges) {
    auto viewGo = Node("scroll", {0, 0}, {200, 200});
    viewGo->AddComponent<Image>();
    auto scroll = viewGo->AddComponent<ScrollRect>();
    auto content = Node("content", {0, 0}, {200, 1000}, viewGo);
    auto ct = content->GetComponent<RectTransform>();
    // Anchors and pivot sit on the top edge, so anchoredPosition.y is the distance scrolled: 0 at
    // the top, 800 at the end, which is 1000 of content less 200 of viewport. The width follows
    // the viewport because the x anchors are stretched and the x size delta is 0.
    ct->SetAnchorMin({0, 1});
    ct->SetAnchorMax({1, 1});
    ct->SetPivot({0.5f, 1});
    ct->SetSizeDelta({0, 1000});
    ct->SetAnchoredPosition({0, 0});
    scroll->content = ct;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    int clicks = 0;
    auto item = MakeButton("item", {0, 0}, {200, 100}, content);
    item->GetComponent<RectTransform>()->SetAnchorMin({0.5f, 1});
    item->GetComponent<RectTransform>()->SetAnchorMax({0.5f, 1});
    // The item is 100 high, so a centre 50 below the content's top puts it flush with that edge
    // and in view.
    item->GetComponent<RectTransform>()->SetAnchoredPosition({0, -50});
    item->onClick.AddListener([&] { ++clicks; });
    std::vector<Vector2> changes;
    scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);

    // Dragging up by 300 px starts on the item: the scroll view drags, the item is not clicked.
    Vector2 start = EventSystem::ScreenCenter(item->gameObject());
    es->Drag(start, start + Vector2(0, 300), 6);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(ct->anchoredPosition().y, 300, 1e-3f);
    ASSERT_FALSE(changes.empty());
    // 300 of the 800 scrollable pixels are used up, and 1 means the top, so the value is 0.625.
    EXPECT_NEAR(changes.back().y, 1 - 300.0f / 800, 1e-4f);
    EXPECT_FALSE(scroll->isDragging());

    // Far past the end it stops with the content's bottom at the viewport's bottom.
    es->Drag({667, 375}, {667, 375 + 5000}, 2);
    // 300 from the first drag plus 5000 is cut to the range's end at 800.
    EXPECT_NEAR(ct->anchoredPosition().y, 800, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);

    // Moving the content by hand is reported after the frame's updates.
    size_t before = changes.size();
    // Going through the scroll view reports at once, without a step.
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(ct->anchoredPosition().y, 0, 1e-3f);
    EXPECT_EQ(changes.size(), before + 1);
    // This goes past the scroll view, which notices the new position in the next step. The second
    // step finds nothing changed and reports nothing.
    ct->SetAnchoredPosition({0, 100});
    world->Step();
    EXPECT_EQ(changes.size(), before + 2);
    world->Step();
    EXPECT_EQ(changes.size(), before + 2);
}

TEST_F(UIEvents, InputFieldTakesTypedTextWithinItsLimit) {
    auto go = Node("input", {0, 0}, {300, 40});
    go->AddComponent<Image>();
    auto label = Node("Text", {0, 0}, {300, 40}, go);
    auto text = label->AddComponent<Text>();
    // Lets the click on the label's area land on the field's own Image.
    text->raycastTarget = false;
    auto input = go->AddComponent<InputField>();
    input->textComponent = text;
    input->SetCharacterLimit(4);
    std::vector<std::string> changes, ends;
    input->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    input->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    es->TypeText("x");  // not selected yet: ignored
    EXPECT_EQ(input->text(), "");
    es->Click(EventSystem::ScreenCenter(go));
    EXPECT_TRUE(input->isFocused());
    // The literal is split because a \x escape takes in all hex digits that follow, and c, d and e
    // are hex digits.
    es->TypeText(
        "ab\xE4\xB8\xAD"
        "cde");  // a, b, a Chinese character, c; the rest is over the limit
    // The limit counts characters, not bytes: the four accepted ones take six bytes, since the
    // Chinese one needs three.
    EXPECT_EQ(input->text(),
              "ab\xE4\xB8\xAD"
              "c");
    EXPECT_EQ(text->text(), input->text());
    // One report per accepted character; d and e were refused and report nothing.
    EXPECT_EQ(changes.size(), 4u);
    // A backspace removes a whole character, so two of them take c and then all three bytes of the
    // Chinese one.
    es->TypeText("\b\b");
    EXPECT_EQ(input->text(), "ab");
    // Pressing outside ends the edit.
    es->Click({5, 5});
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>({"ab"}));
    // A listener that rewrites the text does not loop.
    input->onValueChanged.AddListener([&](const std::string& s) {
        // The nested SetText raises the event again with "he", whose size is 2, so this condition
        // ends the recursion.
        if (s.size() > 2) input->SetText(s.substr(0, 2));
    });
    input->SetText("hello");
    EXPECT_EQ(input->text(), "he");
}

TEST_F(UIEvents, EventTriggerSeesEnterDownUpClickExitInOrder) {
    auto go = Node("t", {0, 0}, {100, 100});
    go->AddComponent<Image>();
    auto trig = go->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    // The stored listener outlives this call, so it copies the name pointer and refers only to
    // seen, which lives as long as the test.
    auto record = [&](EventTriggerType t, const char* name) {
        trig->triggers[t].AddListener([&seen, name](BaseEventData&) { seen.push_back(name); });
    };
    record(EventTriggerType::PointerEnter, "enter");
    record(EventTriggerType::PointerDown, "down");
    record(EventTriggerType::PointerUp, "up");
    record(EventTriggerType::PointerClick, "click");
    record(EventTriggerType::PointerExit, "exit");
    record(EventTriggerType::BeginDrag, "begin");
    record(EventTriggerType::Drag, "drag");
    record(EventTriggerType::EndDrag, "end");
    record(EventTriggerType::Drop, "drop");
    Vector2 c = EventSystem::ScreenCenter(go);
    es->Click(c);
    // Leaving the object is what produces the exit; the click alone ends with the pointer still
    // over it.
    es->PointerMove({1, 1});
    EXPECT_EQ(seen, std::vector<std::string>({"enter", "down", "up", "click", "exit"}));
    // A drag that ends on the pressed object itself still clicks it.
    seen.clear();
    // The object reaches 50 px either side of its centre, so 30 px stays inside and no exit
    // occurs. Three steps give three drags, and the end of the drag comes after the click.
    es->Drag(c, c + Vector2(30, 0), 3);
    EXPECT_EQ(seen, std::vector<std::string>(
                        {"enter", "down", "begin", "drag", "drag", "drag", "up", "click", "end"}));
    // Released over another object: that one gets the drop, no click happens.
    auto other = Node("other", {300, 0}, {100, 100});
    other->AddComponent<Image>();
    std::vector<std::string> otherSeen;
    auto otherTrig = other->AddComponent<EventTrigger>();
    otherTrig->triggers[EventTriggerType::Drop].AddListener(
        [&](BaseEventData&) { otherSeen.push_back("drop"); });
    otherTrig->triggers[EventTriggerType::PointerClick].AddListener(
        [&](BaseEventData&) { otherSeen.push_back("click"); });
    // Parks the pointer outside both objects so that the next drag starts with an enter. The
    // record is cleared only after this move.
    es->PointerMove({1, 1});
    seen.clear();
    // The target is 300 px away, so the first of two steps already leaves the pressed object, and
    // exit comes before begin.
    es->Drag(c, EventSystem::ScreenCenter(other), 2);
    EXPECT_EQ(seen,
              std::vector<std::string>({"enter", "down", "exit", "begin", "drag", "drag", "up", "end"}));
    EXPECT_EQ(otherSeen, std::vector<std::string>({"drop"}));
}

TEST_F(UIEvents, DestroyedTargetsAreSkipped) {
    int clicks = 0;
    auto b = MakeButton("b", {0, 0}, {100, 100});
    // The button is destroyed while its own click event is still being invoked, which the event
    // system has to survive.
    b->onClick.AddListener([&] {
        ++clicks;
        Object::DestroyImmediate(b->gameObject());
    });
    // Has to be read before the first click, since the button no longer exists afterwards.
    Vector2 c = EventSystem::ScreenCenter(b->gameObject());
    es->Click(c);
    es->Click(c);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(es->ObjectAt(c));
}

}  // namespace
