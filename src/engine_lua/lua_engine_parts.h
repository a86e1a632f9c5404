#pragma once
// The parts of RegisterEngine, one file each.
namespace binding {
class Registry;
}

namespace mrv::lua_engine {
void RegisterObjects(binding::Registry& r);    // Object, GameObject, Component, Behaviour, Transform
void RegisterValues(binding::Registry& r);     // vectors, colour, quaternion, rectangle
void RegisterStatics(binding::Registry& r);    // Time, Application, Screen, Debug, PlayerPrefs, SceneManager
void RegisterAssets(binding::Registry& r);     // TextAsset, Texture2D, Sprite, AudioClip
void RegisterUi(binding::Registry& r);         // built-in UI
void RegisterCamera(binding::Registry& r);     // Camera, Ray
void RegisterPhysics2D(binding::Registry& r);  // layers, colliders, Rigidbody2D, Physics2D
void RegisterPhysics(binding::Registry& r);    // Ray2D, 3D colliders, Physics, RaycastHit
void RegisterInputAndEvents(binding::Registry& r);  // Input, SkeletalAnimation, Animator, pointer events
void RegisterEventSystem(binding::Registry& r);     // the built-in UI's EventSystem
void RegisterSkeletonParts(binding::Registry& r);   // skeleton slots, attachments, the parts renderer
void RegisterRender(binding::Registry& r);          // renderers, sorting, meshes, materials, shaders, atlases
void RegisterMeshes(binding::Registry& r);          // part of RegisterRender
void RegisterTextures(binding::Registry& r);        // part of RegisterRender: Texture2D packing
void RegisterWeb(binding::Registry& r);             // web requests, the legacy request and its form
void RegisterKinds(
    binding::Registry& r);  // key frames, particles, video, raycaster, Mathf, Resources, GUIUtility
void RegisterAudioAnimation(binding::Registry& r);  // audio sources and output, animation, playables
void RegisterUiToolkit(binding::Registry& r);       // CS.UI: the UI toolkit
void RegisterTweening(binding::Registry& r);        // CS.Tweening: eases, tweens, sequences, shortcuts
void RegisterCameraKit(binding::Registry& r);       // CS.CameraKit: 2-D camera, shake, trigger boundaries
void RegisterHighlight(binding::Registry& r);       // CS.Highlight: the highlight effect
}  // namespace mrv::lua_engine
