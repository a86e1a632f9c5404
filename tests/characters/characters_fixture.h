#pragma once
// A world stepping one physics step per frame (0.02 s) and a Lua environment with the engine and the
// characters' exports; helpers to build colliders from Lua.
#include <gtest/gtest.h>

#include <string>

#include "binding/binding.h"
#include "characters/lua_characters.h"
#include "characters/motion_random.h"
#include "engine/world.h"
#include "engine_lua/lua_engine.h"
#include "kit/input_reader/input.h"

class CharactersTest : public ::testing::Test {
  protected:
    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        o.frameDelta = 0.02;
        return o;
    }
    CharactersTest() {
        kit::Input::ResetAll();
        mrv::MotionRandom::InitState(1);
        world.RegisterScene(0, "Test", [] {});
        world.LoadSceneNow(0);
        mrv::RegisterEngine(reg);
        mrv::RegisterCharacters(reg);
        env.Install(reg);
        Run(R"(
            E = CS.Engine
            function Collider(kind, layer, x, y)
                local go = E.GameObject(kind .. '@' .. layer)
                go.layer = E.LayerMask.NameToLayer(layer)
                go.transform.position = E.Vector3(x, y, 0)
                return go:AddComponent(E[kind])
            end
            function Box(layer, x, y, w, h)
                local b = Collider('BoxCollider2D', layer, x, y)
                b.size = E.Vector2(w, h)
                return b
            end
            function Edge(layer, points)
                local e = Collider('EdgeCollider2D', layer, 0, 0)
                e.points = points
                return e
            end
            function Body(kind, x, y)
                local go = E.GameObject(kind)
                go.transform.position = E.Vector3(x, y, 0)
                return go:AddComponent(CS[kind])
            end
            function Near(a, b, eps) return math.abs(a - b) < (eps or 1e-4) end
        )");
    }
    ~CharactersTest() override { kit::Input::ResetAll(); }

    void Run(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            ADD_FAILURE() << e.message();
        }
    }
    std::string Eval(const std::string& expr) {
        try {
            auto r = env.DoString("return " + expr, "test");
            return r.empty() || !r[0].Valid() ? "nil" : r[0].As<binding::Value>().ToString();
        } catch (const binding::LuaError& e) {
            return "error: " + e.message();
        }
    }
    void Frames(int n) { world.RunFrames(n); }

    engine::World world{Opts()};
    binding::Registry reg;
    binding::LuaEnv env;
};
