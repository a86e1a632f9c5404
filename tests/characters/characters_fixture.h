/*
 * Prepares everything a character test needs before its body runs and clears the input again
 * afterwards. Input and random state are reached through static calls rather than through the
 * fixture, so each test starts by resetting both.
 */
#pragma once
// A world stepping one physics step per frame (0.02 s) and a Lua environment with the engine and the
// characters' exports; helpers to build colliders from Lua.
#include "characters/lua_characters.h"
#include "characters/motion_random.h"
#include "kit/input_reader/input.h"
#include "support/lua_world_test.h"

class CharactersTest : public mrv::test::LuaWorldTest {
  protected:
    // Order matters: the exports go into reg before Install, and the Lua chunk comes last because
    // its first line already reads CS.Engine.
    CharactersTest() : LuaWorldTest(0.02) {
        kit::Input::ResetAll();
        characters::MotionRandom::InitState(1);
        characters::RegisterCharacters(reg);
        Install();
        // The helpers are Lua globals, so later chunks can call them. Collider, Box, Edge and Body
        // return the component, not its game object.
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
    // Keeps axes and buttons set by one test from reaching the next.
    ~CharactersTest() override { kit::Input::ResetAll(); }

    void Frames(int n) { world.RunFrames(n); }
};
