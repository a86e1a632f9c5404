// The reference's sentences, parameter names and examples for the character motion components.
#include "characters/lua_characters_notes.h"

#include "binding/binding.h"
#include "characters/monster_collider.h"
#include "characters/monster_controller.h"
#include "characters/player_collider.h"
#include "characters/player_controller.h"

namespace characters {
namespace {

using P = std::vector<std::string>;

// The probe records and tuning every motion component has.
template <class T>
void NoteProbes(binding::ClassBuilder<T>& b) {
    // The builder is taken by reference so that one list serves four classes. The names must equal
    // those given in ProbeFields and HitFields: a rename there needs the same rename here.
    b.Note("ray2D", "The centre ground probe's hit, nil when it hit nothing.")
        .Note("ray2D01", "The right ground probe's hit, nil when it hit nothing.")
        .Note("ray2D02", "The left ground probe's hit, nil when it hit nothing.")
        .Note("ray0", "An edge probe's hit, nil when it hit nothing.")
        .Note("ray1", "An edge probe's hit, nil when it hit nothing.")
        .Note("ray2", "An edge probe's hit, nil when it hit nothing.")
        .Note("fallingSpeedLimit", "The lowest vertical speed gravity may reach.")
        .Note("groundCheckDown", "How far below the position the ground probes reach.")
        .Note("heroGroundOffsetH", "How far above the position the ground probes start.")
        .Note("landState", "ARISING, FALLING, GROUNDED or LADDERING, set by the ground probes.")
        .Note("gravity", "The downward acceleration.")
        .Note("velocity", "The velocity the body moves by each physics step.")
        .Note("speed", "A speed kept for the scripts.")
        .Note("edgeCheckHeightOffset01", "The height of the edge probes above the position.");
}

}  // namespace

// Fetches each component class by the type and name used in RegisterMotion and attaches its
// documentation. No field or method is bound here, so a new member needs an entry in both places.
// Shared probe fields go through NoteProbes, while jump fields are written out per controller,
// since horiSpeed reads differently for player and monster.
void NoteCharacters(binding::Registry& r) {
    auto pc = r.Class<PlayerController>("PlayerController");
    NoteProbes(pc);
    // The example at the end of this chain is Lua inside a raw string: quotes need no escapes, but
    // the text must not contain a closing parenthesis directly followed by a double quote, which
    // would end it. It checks one jump from rest, where jumpHeight 8 gives velocity.y 8 and
    // jumpNumber 1.
    pc.Note("rigid", "The body's rigid body.")
        .Note("skeletonAnimation", "The skeletal animation that plays \"idle\" and \"walk\".")
        .Note("fsmState", "The locomotion state: Idle, WALK, Run, Arising or Falling.")
        .Note("jumpHeight", "The upward speed a jump adds.")
        .Note("horiSpeed", "The horizontal speed at full input.")
        .Note("allowJump", "Jumps allowed before landing (2: one mid-air jump).")
        .Note("jumpNumber", "Jumps since the last landing.")
        .Note("capsule2d", "The body's capsule collider.")
        .Note("joystickVelocity", "The virtual joystick's value; its x steers when the keyboard axis is 0.")
        .Note("skillMap", "Skill numbers by name, kept for the scripts.")
        .Note("ChangeState",
              "Enters a different state: Idle stops, WALK and Run take the input's speed, Arising jumps, "
              "Falling "
              "plays \"idle\"; the same state does nothing.",
              P{"state"})
        .Note("onJump", "Logs the number and enters Arising.", P{"test"})
        .Note("GravitySwitch", "Does nothing.", P{"on"})
        .Note("EdgeCheck", "Does nothing.")
        .Example(R"(local go = CS.Engine.GameObject("hero")
local pc = go:AddComponent(CS.PlayerController)
pc.jumpHeight = 8
pc:ChangeState(CS.States.Arising)  -- a jump: upward speed and one jump counted
assert(pc.fsmState == CS.States.Arising and pc.landState == CS.LandState.ARISING)
assert(pc.velocity.y == 8 and pc.jumpNumber == 1)
pc.joystickVelocity = CS.Engine.Vector2(1, 0)  -- full right on the virtual joystick)");

    auto pcol = r.Class<PlayerCollider>("PlayerCollider");
    // No jump notes follow for this class, since RegisterMotion gives it no jump fields. The
    // landState text comes from NoteProbes, and getLandState below refers back to that field.
    NoteProbes(pcol);
    // "Kept for the scripts" tells script authors that the body does not act on the value, so
    // these sentences must change if the component starts to use ladderState or joystickVelocity.
    pcol.Note("capsule2d", "The body's capsule collider.")
        .Note("ladderState", "The ladder state kept for the scripts.")
        .Note("joystickVelocity", "The joystick value kept for the scripts.")
        .Note("fsm", "The owner's state number; 6 and 7 freeze the body.")
        .Note("ladderCheckHeightOffset", "The height of the ladder probe above the position.")
        .Note("setVelocity", "Sets the velocity.", P{"x", "y"})
        .Note("getLandState", "landState.");

    auto mc = r.Class<MonsterController>("MonsterController");
    NoteProbes(mc);
    // Close to the PlayerController notes but not the same: fsmState lists four states, without
    // WALK, and horiSpeed is a running speed, not one scaled by input.
    mc.Note("rigid", "The body's rigid body.")
        .Note("w", "The body's width.")
        .Note("h", "The body's height.")
        .Note("fsmState", "The state: Idle, Run, Arising or Falling.")
        .Note("jumpHeight", "The upward speed a jump adds.")
        .Note("horiSpeed", "The running speed.")
        .Note("allowJump", "Jumps allowed before landing.")
        .Note("jumpNumber", "Jumps since the last landing.")
        .Note("stateTime", "Seconds in the current state.")
        .Note("animator", "The animator told \"velocityX\" (0 idle, 1 running).")
        .Note("ChangeState",
              "Enters a different state and restarts stateTime: Idle stops, Run picks a random direction.",
              P{"state"})
        .Note("AIUpdate", "Does nothing.")
        .Note("RandomPause", "A whole number of seconds from 2 to 7, drawn afresh at each call.");

    auto mcol = r.Class<MonsterCollider>("MonsterCollider");
    NoteProbes(mcol);
    // Half the width is the reach of the edge probes, so a width of 3 puts them 1.5 from the
    // position.
    mcol.Note("joystickVelocity", "The steering value kept for the scripts.")
        .Note("width", "The body's width (the edge probes reach half of it).")
        .Note("height", "The body's height.")
        .Note("setVelocity", "Sets the velocity.", P{"x", "y"});

    // The summary sits here because RegisterMotion registers NPC without one; the other four
    // component classes get theirs there, next to the bindings.
    r.Class<NPC>("NPC")
        .Summary("The data of a non-player character for the scripts; no behaviour.")
        .Note("Id", "The character's id.")
        .Note("param", "The character's parameters.");
}

}  // namespace characters
