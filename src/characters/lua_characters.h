#pragma once
namespace binding {
class Registry;
}
namespace characters {
// CS.PlayerController, CS.PlayerCollider, CS.MonsterController, CS.MonsterCollider, CS.NPC, the land and
// locomotion states, CS.MotionRandom, the cameras and the joystick. Also names the physics layers from
// the settings.
void RegisterCharacters(binding::Registry& r);
}  // namespace characters
