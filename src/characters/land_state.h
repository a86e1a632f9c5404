/*
 * Integer codes for a body's contact with the ground, its ladder contact and its current action,
 * all stored as int32_t. States numbers itself from Idle = 0, so the order of its entries fixes
 * their values.
 */
#pragma once
// The land states, ladder states and the locomotion/action states shared by the motion components.
#include <cstdint>

namespace characters {

enum class LandState : int32_t { ARISING = 0, FALLING = 1, GROUNDED = 2, LADDERING = 3 };

enum class LadderState : int32_t { NONE = 0, UP_LADDER = 1, DOWN_LADDER = 2, BOTH_LADDER = 3, LADDERING = 4 };

enum class States : int32_t {
    Idle,
    WALK,
    Run,
    Arising,
    Falling,
    LightAttackSword01,
    LightAttackSword02,
    LightAttackSword03,
    PickUpSword,
    HeavyAttackSword,
    HeavyAttackEndSword,
    AirAttack01Sword,
    AirAttack02Sword,
    FallingAttackSword,
    FallingAttackEndSword,
    LightAttackLance01,
    LightAttackLance02,
    LightAttackLance03,
    PickUpLance,
    HeavyAttackLance,
    HeavyAttackEndLance,
    HeavyAttackLandingLance,
    AirAttack01Lance,
    AirAttack02Lance,
    FallingAttackLance,
    FallingAttackEndLance,
    LightAttackGun01,
    LightAttackGun02,
    LightAttackGun03,
    PickUpGun,
    HeavyAttackGun,
    HeavyAttackEndGun,
    AirAttackGun,
    FallingAttackGun,
    FallingAttackEndGun,
    ChangeToSword,
    ChangeToLance,
    ChangeToGun,
    SecondJump,
    Dash,
    Dead,
};
// An entry inserted before Dead would make it 41 and stop the build here; swapping two earlier
// entries keeps 40 and passes unseen.
static_assert(static_cast<int>(States::Dead) == 40);

}  // namespace characters
