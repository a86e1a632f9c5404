/*
 * Gives each UI test a fresh world with a canvas and an event system, and builds rectangles and
 * buttons under them. SetUp creates the world first, because the objects made after it have no
 * other way to be told where they belong. Node is the base helper: it attaches a sized rectangle
 * to a parent, and MakeButton adds an image and a button on top of it.
 */
#pragma once
// A world with a screen-space canvas and an event system, and helpers to build UI objects under it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace uitest {

class UIScene : public ::testing::Test {
  protected:
    std::unique_ptr<engine::World> world;
    engine::Ref<engine::GameObject> canvasGo;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::EventSystem> es;

    void SetUp() override {
        engine::WorldOptions o;
        o.loadPrefs = false;
        world = std::make_unique<engine::World>(o);
        engine::Screen::SetResolution(1334, 750);
        canvasGo = engine::GameObject::Create("Canvas");
        canvas = canvasGo->AddComponent<engine::Canvas>();
        es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    // Ends the world while the references above still exist; they are released later, with the
    // fixture.
    void TearDown() override { world.reset(); }

    // A child rectangle at `pos` (anchored at the parent's centre) of the given size.
    engine::Ref<engine::GameObject> Node(const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                                         const engine::Ref<engine::GameObject>& parent = {}) {
        auto go = engine::GameObject::Create(name);
        // An empty parent, which is the default, means directly under the canvas. Node depends on
        // SetUp having filled canvasGo.
        go->transform()->SetParent(parent ? parent->transform() : canvasGo->transform(), false);
        auto rt = go->AddComponent<engine::RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return go;
    }
    engine::Ref<engine::Button> MakeButton(const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                                           const engine::Ref<engine::GameObject>& parent = {}) {
        auto go = Node(name, pos, size, parent);
        go->AddComponent<engine::Image>();
        return go->AddComponent<engine::Button>();
    }
};

}  // namespace uitest
