#pragma once
namespace binding {
class Registry;
}
namespace characters::lua_characters {
void RegisterMotion(binding::Registry& r);    // states, controllers, colliders, NPC, MotionRandom
void RegisterCameras(binding::Registry& r);   // GoalCamera, BgCamera, FgCamera, FlyingCamera
void RegisterJoystick(binding::Registry& r);  // Joystick, DirectionArrow, ChangeBehaviourScript
}  // namespace characters::lua_characters
