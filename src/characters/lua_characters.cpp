// The motion components as the scripts see them: every field under its own name; hit-record fields are
// nil when their probe hit nothing.
#include "characters/lua_characters.h"

#include <optional>

#include "binding/binding.h"
#include "characters/lua_characters_parts.h"
#include "characters/monster_collider.h"
#include "characters/monster_controller.h"
#include "characters/motion.h"
#include "characters/motion_random.h"
#include "characters/physics_layers.h"
#include "characters/player_collider.h"
#include "characters/player_controller.h"
#include "engine/animation/animator.h"
#include "engine/physics2d/colliders2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "kit/skeleton/skeleton_animation.h"

namespace characters {

namespace lua_characters {
namespace {

using engine::RaycastHit2D;
using P = std::vector<std::string>;

// Each pair ties a script name to its enumerator, so renaming the C++ side leaves scripts working
// as long as the string stays.
constexpr binding::EnumName<LandState> kLandNames[] = {{"ARISING", LandState::ARISING},
                                                       {"FALLING", LandState::FALLING},
                                                       {"GROUNDED", LandState::GROUNDED},
                                                       {"LADDERING", LandState::LADDERING}};
constexpr binding::EnumName<LadderState> kLadderNames[] = {{"NONE", LadderState::NONE},
                                                           {"UP_LADDER", LadderState::UP_LADDER},
                                                           {"DOWN_LADDER", LadderState::DOWN_LADDER},
                                                           {"BOTH_LADDER", LadderState::BOTH_LADDER},
                                                           {"LADDERING", LadderState::LADDERING}};
// The array's length is deduced from the list, which lets the assertion below count it. The
// strings are what scripts write, as in CS.States.Arising; each entry carries its own value rather
// than relying on its position.
constexpr binding::EnumName<States> kStateNames[] = {
    {"Idle", States::Idle},
    {"WALK", States::WALK},
    {"Run", States::Run},
    {"Arising", States::Arising},
    {"Falling", States::Falling},
    {"LightAttackSword01", States::LightAttackSword01},
    {"LightAttackSword02", States::LightAttackSword02},
    {"LightAttackSword03", States::LightAttackSword03},
    {"PickUpSword", States::PickUpSword},
    {"HeavyAttackSword", States::HeavyAttackSword},
    {"HeavyAttackEndSword", States::HeavyAttackEndSword},
    {"AirAttack01Sword", States::AirAttack01Sword},
    {"AirAttack02Sword", States::AirAttack02Sword},
    {"FallingAttackSword", States::FallingAttackSword},
    {"FallingAttackEndSword", States::FallingAttackEndSword},
    {"LightAttackLance01", States::LightAttackLance01},
    {"LightAttackLance02", States::LightAttackLance02},
    {"LightAttackLance03", States::LightAttackLance03},
    {"PickUpLance", States::PickUpLance},
    {"HeavyAttackLance", States::HeavyAttackLance},
    {"HeavyAttackEndLance", States::HeavyAttackEndLance},
    {"HeavyAttackLandingLance", States::HeavyAttackLandingLance},
    {"AirAttack01Lance", States::AirAttack01Lance},
    {"AirAttack02Lance", States::AirAttack02Lance},
    {"FallingAttackLance", States::FallingAttackLance},
    {"FallingAttackEndLance", States::FallingAttackEndLance},
    {"LightAttackGun01", States::LightAttackGun01},
    {"LightAttackGun02", States::LightAttackGun02},
    {"LightAttackGun03", States::LightAttackGun03},
    {"PickUpGun", States::PickUpGun},
    {"HeavyAttackGun", States::HeavyAttackGun},
    {"HeavyAttackEndGun", States::HeavyAttackEndGun},
    {"AirAttackGun", States::AirAttackGun},
    {"FallingAttackGun", States::FallingAttackGun},
    {"FallingAttackEndGun", States::FallingAttackEndGun},
    {"ChangeToSword", States::ChangeToSword},
    {"ChangeToLance", States::ChangeToLance},
    {"ChangeToGun", States::ChangeToGun},
    {"SecondJump", States::SecondJump},
    {"Dash", States::Dash},
    {"Dead", States::Dead}};
// Idle = 0 up to Dead = 40 makes 41 names. A state added to the enum raises the number needed
// here, in step with the assertion in land_state.h; the count does not compare names with values.
static_assert(std::size(kStateNames) == 41);

// A hit-record field: the record when its probe hit, else nil.
template <class T>
void HitField(binding::ClassBuilder<T>& b, const std::string& name, RaycastHit2D T::*m) {
    // The lambda copies the member pointer m, so it stays valid after this function returns. Only
    // a getter is handed over. A record that tests false becomes nullopt; otherwise the caller
    // gets a copy of the record as it stands at the read, not a live view.
    b.Property(name, [m](const T& self) -> std::optional<RaycastHit2D> {
        if (!(self.*m)) return std::nullopt;
        return self.*m;
    });
}
template <class T>
void HitFields(binding::ClassBuilder<T>& b) {
    // T is deduced both from the builder and from the member pointer, and the two must agree. The
    // records therefore have to be declared in the component itself: a record moved into a base
    // would have the type RaycastHit2D Base::* and stop compiling without a cast like OwnField's.
    HitField(b, "ray2D", &T::ray2D);
    HitField(b, "ray2D01", &T::ray2D01);
    HitField(b, "ray2D02", &T::ray2D02);
    HitField(b, "ray0", &T::ray0);
    HitField(b, "ray1", &T::ray1);
    HitField(b, "ray2", &T::ray2);
}

// The ground-probe tuning every motion component has.
// The settings live in shared bases; the scripts see them as the component's own fields.
template <class T, class M, class B>
void OwnField(binding::ClassBuilder<T>& b, const std::string& name, M B::*m) {
    // For &ProbeSettings::gravity B is ProbeSettings, while the builder is for T. The cast turns
    // the pointer into a member pointer of T; it needs B to be an accessible, unambiguous and
    // non-virtual base of T.
    b.Field(name, static_cast<M T::*>(m));
}

template <class T>
void ProbeFields(binding::ClassBuilder<T>& b) {
    OwnField(b, "fallingSpeedLimit", &ProbeSettings::fallingSpeedLimit);
    OwnField(b, "groundCheckDown", &ProbeSettings::groundCheckDown);
    OwnField(b, "heroGroundOffsetH", &ProbeSettings::heroGroundOffsetH);
    OwnField(b, "gravity", &ProbeSettings::gravity);
    OwnField(b, "speed", &ProbeSettings::speed);
    OwnField(b, "edgeCheckHeightOffset01", &ProbeSettings::edgeCheckHeightOffset01);
    // These two are looked up through T rather than through a settings base.
    b.Field("landState", &T::landState).Field("velocity", &T::velocity);
}

template <class T>
void JumpFields(binding::ClassBuilder<T>& b) {
    // Called for PlayerController and MonsterController; the two colliders register no jump
    // fields.
    OwnField(b, "jumpHeight", &MotionSettings::jumpHeight);
    OwnField(b, "horiSpeed", &MotionSettings::horiSpeed);
    OwnField(b, "allowJump", &MotionSettings::allowJump);
}

}  // namespace

// Registers enums, then components, then the random source. Components that share settings go
// through ProbeFields, JumpFields and HitFields, so a field added to one of those helpers appears
// on each component that calls it. The sentences for the components' fields are attached in
// NoteCharacters, under the same names.
void RegisterMotion(binding::Registry& r) {
    r.Enum<LandState>("LandState", kLandNames);
    r.Enum<LadderState>("LadderState", kLadderNames);
    r.Enum<States>("States", kStateNames);

    // The builder is kept in a variable because the helpers below take it by non-const reference,
    // which a temporary cannot bind to.
    auto pc = r.Class<PlayerController>("PlayerController");
    pc.Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "The player's motion controller (input reader + joystickVelocity.x, three ground probes on "
            "\"Map\").")
        .Field("rigid", &PlayerController::rigid)
        .Field("skeletonAnimation", &PlayerController::skeletonAnimation)
        .Field("fsmState", &PlayerController::fsmState)
        .Field("jumpNumber", &PlayerController::jumpNumber)
        .Field("capsule2d", &PlayerController::capsule2d)
        .Field("joystickVelocity", &PlayerController::joystickVelocity)
        .Field("skillMap", &PlayerController::skillMap)
        .Method("ChangeState", &PlayerController::ChangeState)
        .Method("onJump", &PlayerController::onJump)
        .Method("GravitySwitch", &PlayerController::GravitySwitch)
        .Method("EdgeCheck", &PlayerController::EdgeCheck);
    ProbeFields(pc);
    JumpFields(pc);
    HitFields(pc);

    auto pcol = r.Class<PlayerCollider>("PlayerCollider");
    pcol.Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "A player body moved by its velocity: edges on \"EdgeCollider\", ground on \"GroundCollider\"; "
            "fsm 6 and 7 freeze it.")
        .Field("capsule2d", &PlayerCollider::capsule2d)
        .Field("ladderState", &PlayerCollider::ladderState)
        .Field("joystickVelocity", &PlayerCollider::joystickVelocity)
        .Field("fsm", &PlayerCollider::fsm)
        .Field("ladderCheckHeightOffset", &PlayerCollider::ladderCheckHeightOffset)
        .Method("setVelocity", &PlayerCollider::setVelocity)
        .Method("getLandState", &PlayerCollider::getLandState);
    ProbeFields(pcol);
    HitFields(pcol);

    auto mc = r.Class<MonsterController>("MonsterController");
    mc.Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "A monster that idles and runs for random pauses, stops at \"Edge\" colliders and lands on "
            "\"Map\".")
        .Field("rigid", &MonsterController::rigid)
        .Field("w", &MonsterController::w)
        .Field("h", &MonsterController::h)
        .Field("fsmState", &MonsterController::fsmState)
        .Field("jumpNumber", &MonsterController::jumpNumber)
        .Field("stateTime", &MonsterController::stateTime)
        .Field("animator", &MonsterController::animator)
        .Method("ChangeState", &MonsterController::ChangeState)
        .Method("AIUpdate", &MonsterController::AIUpdate)
        .Static("RandomPause", &MonsterController::RandomPause);
    // Same three helpers as PlayerController, so scripts can tune jumps and probes on both by the
    // same names.
    ProbeFields(mc);
    JumpFields(mc);
    HitFields(mc);

    // The size fields are called width and height here, whereas MonsterController registers w and
    // h; a script cannot use one set of names for both.
    auto mcol = r.Class<MonsterCollider>("MonsterCollider");
    mcol.Base<engine::Behaviour>()
        .Creatable()
        .Summary("A monster body the scripts steer through its velocity.")
        .Field("joystickVelocity", &MonsterCollider::joystickVelocity)
        .Field("width", &MonsterCollider::width)
        .Field("height", &MonsterCollider::height)
        .Method("setVelocity", &MonsterCollider::setVelocity);
    ProbeFields(mcol);
    HitFields(mcol);

    // No helper needs this builder, so the calls are chained on the temporary. The summary is set
    // in NoteCharacters.
    r.Class<NPC>("NPC")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("Id", &NPC::Id)
        .Field("param", &NPC::param);

    // An empty local type stands as the key for a class that offers only static members; the
    // functions behind them come from MotionRandom.
    struct MotionRandomStatics {};
    // The seed arrives as int64_t and the cast to uint32_t wraps it: -1 becomes 4294967295, and
    // 4294967296 becomes 0.
    r.Class<MotionRandomStatics>("MotionRandom")
        .Summary(
            "The random source of the motion components: InitState(seed), or Queue(v) values for the next "
            "draws.")
        .Static("InitState", [](int64_t seed) { MotionRandom::InitState(static_cast<uint32_t>(seed)); })
        .Static("Queue",
                [](const binding::Params<int>& values) {
                    // Values go in one by one in argument order: Queue(3, 5) makes two calls, 3
                    // first, so the next draws meet them in that order.
                    for (int v : values) MotionRandom::Queue(v);
                })
        .StaticProperty("queuedCount", &MotionRandom::queuedCount)
        .Static("Range", &MotionRandom::Range)
        .Note("InitState",
              "Restarts the sequence from seed (taken modulo 2^32; 0: a fixed seed) and drops queued values.",
              P{"seed"})
        .Note("Queue",
              "Queues values for the next draws, before the seeded sequence; each is clamped into the range "
              "asked.",
              P{"values"})
        .Note("queuedCount", "Queued values not drawn yet.")
        .Note("Range",
              "An integer in [minInclusive, maxExclusive): the next queued value clamped into it, else the "
              "next of the seeded sequence.",
              P{"minInclusive", "maxExclusive"}, "minInclusive, without a draw, when the range is empty.");
}

}  // namespace lua_characters

// The single entry for the three Register functions of lua_characters: motion is bound in this
// source, cameras and joystick in lua_characters_ui.cpp, and ChangeBehaviourScript comes in with
// the joystick. NoteCharacters is a separate call and is not made here.
void RegisterCharacters(binding::Registry& r) {
    ApplyPhysicsLayers();
    lua_characters::RegisterMotion(r);
    lua_characters::RegisterCameras(r);
    lua_characters::RegisterJoystick(r);
}

}  // namespace characters
