/*
 * Describes the audio player, its manager and the clip player to the Lua registry, so scripts can
 * read their fields and call their methods. Most members are bound by pointer. Lambdas stand in
 * where a call needs adapting: optional arguments, a raw pointer parameter, a static function or
 * an overloaded name. Playback rules stay in the classes themselves, so a script call meets the
 * same limits and null checks as a host call.
 */
#include "audio/lua_audio.h"

#include "audio/audio_manager.h"
#include "audio/playable_clip.h"
#include "binding/binding.h"

namespace audio {

// Only describes types and starts nothing. AudioManager::Instance() sits inside a lambda, so the
// manager is not fetched until a script reads Instance.
void RegisterAudio(binding::Registry& r) {
    using engine::Ref;
    using Cb = std::function<void()>;
    // The fields are bound directly, so a script that writes one bypasses the methods. The manager
    // relies on some of them: isPool decides whether a finished player may be reused, and objKey
    // is how Play tells music from sounds. The loadingPath marker and the manager's own finish
    // hook are not bound here, which keeps load tracking and count release on the host side.
    r.Class<AudioEffect>("AudioEffect")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("One player of the audio manager, wrapping one audio source.")
        .Field("adSource", &AudioEffect::adSource)
        .Field("cBackFinish", &AudioEffect::cBackFinish)
        .Field("isPause", &AudioEffect::isPause)
        .Field("isFinish", &AudioEffect::isFinish)
        .Field("audioPath", &AudioEffect::audioPath)
        .Field("objKey", &AudioEffect::objKey)
        .Field("isActive", &AudioEffect::isActive)
        .Field("isAttach", &AudioEffect::isAttach)
        .Field("isDestroy", &AudioEffect::isDestroy)
        .Field("isPool", &AudioEffect::isPool)
        .Method("Init", &AudioEffect::Init)
        .Method("SetParm",
                [](AudioEffect& e, bool loop, bool is3D, float x, float y, float z, Cb cb,
                   const std::string& key, const std::string& path,
                   bool attach) { e.SetParm(loop, is3D, x, y, z, std::move(cb), key, path, attach); })
        .Method("Play", &AudioEffect::Play)
        .Method("Stop", &AudioEffect::Stop)
        .Method("Pause", &AudioEffect::Pause)
        .Method("Continue", &AudioEffect::Continue)
        .Method("SetAudioVolumn", &AudioEffect::SetAudioVolumn)
        .Method("SetMaxDistance", &AudioEffect::SetMaxDistance)
        .Method("SetMinDistance", &AudioEffect::SetMinDistance)
        .Method("SetIsPool", &AudioEffect::SetIsPool)
        .Method("GetIsPool", &AudioEffect::GetIsPool)
        .Method("IsPlayFinish", &AudioEffect::IsPlayFinish)
        .Method("IsActive", &AudioEffect::IsActive)
        .Method("IsAttach", &AudioEffect::IsAttach)
        .Method("IsDestroy", &AudioEffect::IsDestroy)
        .Method("GetAudioPath", &AudioEffect::GetAudioPath)
        .Method("GetObjKey", &AudioEffect::GetObjKey)
        .Method("OnFinishCallback", &AudioEffect::OnFinishCallback);

    // Scripts reach the manager through Instance, as it is not marked Creatable. The map fields
    // are live objects, so a script that edits audioNumDic_Path changes what the limits see, while
    // adSoundCachedList arrives as a copied sequence. A new MaxNum counts from the next request
    // and stops nothing: set to 2 with 5 copies playing, it refuses more until the count falls to
    // 1. Play goes straight to the given player, without checking a limit or raising a count.
    r.Class<AudioManager>("AudioManager")
        .Base<engine::Behaviour>()
        .Summary("Music and sounds: the music player, the pooled sound players, copy limits, stored volumes.")
        .StaticProperty("Instance", [] { return AudioManager::Instance(); })
        .Method("Startup", [](AudioManager& m) { m.Startup(); })
        .Method("DestroySelf", [](AudioManager& m) { m.DestroySelf(); })
        .Field("adMusic", &AudioManager::adMusic)
        .Field("volMusic", &AudioManager::volMusic)
        .Field("volSound", &AudioManager::volSound)
        .Field("volVoice", &AudioManager::volVoice)
        .Field("minDistance", &AudioManager::minDistance)
        .Field("maxDistance", &AudioManager::maxDistance)
        .Field("m_objMusicKey", &AudioManager::m_objMusicKey)
        .Field("adSoundCachedList", &AudioManager::adSoundCachedList)
        .Field("dictAudioClip", &AudioManager::dictAudioClip)
        .Field("audioNumDic_ObjKeyPath", &AudioManager::audioNumDic_ObjKeyPath)
        .Field("audioNumDic_Path", &AudioManager::audioNumDic_Path)
        .Property("adSoundCount", [](const AudioManager& m) { return static_cast<int>(m.adSoundDic.size()); })
        .Property("MaxNum", &AudioManager::MaxNum, &AudioManager::SetMaxNum)
        .Property("PerMaxNum", &AudioManager::PerMaxNum, &AudioManager::SetPerMaxNum)
        .Method("PlayMusic", &AudioManager::PlayMusic)
        .Method("StopMusic", &AudioManager::StopMusic)
        .Method("PauseMusic", &AudioManager::PauseMusic)
        .Method("ContinueMusic", &AudioManager::ContinueMusic)
        .Method("Play3DSound",
                [](AudioManager& m, const std::string& key, const std::string& path, float delay,
                   bool isCache, bool isLoop, bool is3D, float x, float y, float z,
                   const std::optional<Cb>& cb, std::optional<bool> attach) {
                    // A missing or nil cb becomes an empty function and a missing attach becomes
                    // false, so a script may stop after z. To pass attach without a callback it
                    // has to put nil in the place of cb.
                    return m.Play3DSound(key, path, delay, isCache, isLoop, is3D, x, y, z,
                                         cb.value_or(nullptr), attach.value_or(false));
                })
        .Method("Play2DSound",
                [](AudioManager& m, const std::string& key, const std::string& path, float delay,
                   bool isCache, bool isLoop, const std::optional<Cb>& cb, std::optional<bool> attach) {
                    // The same two defaults apply, so five arguments are enough: ("hero", path, 0,
                    // false, false) plays once with no callback and no attachment.
                    return m.Play2DSound(key, path, delay, isCache, isLoop, cb.value_or(nullptr),
                                         attach.value_or(false));
                })
        .Method("Play", &AudioManager::Play)
        .Method("SetMusicVolume", &AudioManager::SetMusicVolume)
        .Method("SetSoundVolumn", &AudioManager::SetSoundVolumn)
        .Method("SetTeamSoundVolumn", &AudioManager::SetTeamSoundVolumn)
        .Method("GetMusicVolume", &AudioManager::GetMusicVolume)
        .Method("GetSoundVolume", &AudioManager::GetSoundVolume)
        .Method("GetvolVoiceVolume", &AudioManager::GetvolVoiceVolume)
        .Method("SetMaxDistance", &AudioManager::SetMaxDistance)
        .Method("SetMinDistance", &AudioManager::SetMinDistance)
        .Method("GetAudioSoundList", &AudioManager::GetAudioSoundList)
        .Method("ClearCache", &AudioManager::ClearCache)
        .Method("Dispose", &AudioManager::Dispose)
        .Method("RecycleadAudioEffectPool",
                [](AudioManager& m, const Ref<AudioEffect>& e) { m.RecycleadAudioEffectPool(e.get()); })
        .Method("GetAudioEffectPool", &AudioManager::GetAudioEffectPool);

    // The two Play overloads are told apart by argument count, one clip against two clips and a
    // weight. IsCanClip is static in C++, so the lambda takes an instance it ignores and scripts
    // can call it with a colon like the rest. The graph and mixer have getters only, so scripts
    // cannot replace them; both read as nil after OnDisable has reset them.
    r.Class<PlayableClip>("PlayableClip")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("Plays one clip, or two blended by a weight, on a playable graph.")
        .Field("m_nTime", &PlayableClip::m_nTime)
        .Field("clipPlayable", &PlayableClip::clipPlayable)
        .Property("playableGraph", [](const PlayableClip& p) { return p.playableGraph; })
        .Property("mixerPlayable", [](const PlayableClip& p) { return p.mixerPlayable; })
        .Method("Play", [](PlayableClip& p, const Ref<engine::AnimationClip>& c) { p.Play(c); })
        .Method("Play", [](PlayableClip& p, const Ref<engine::AnimationClip>& a,
                           const Ref<engine::AnimationClip>& b, float w) { p.Play(a, b, w); })
        .Method("SetClipPlayable", &PlayableClip::SetClipPlayable)
        .Method("IsCanClip",
                [](const PlayableClip&, const Ref<engine::AnimationClip>& a,
                   const Ref<engine::AnimationClip>& b) { return PlayableClip::IsCanClip(a, b); })
        .Method("ClearConnect", &PlayableClip::ClearConnect)
        .Method("Stop", &PlayableClip::Stop)
        .Method("GetPlayableGraph", &PlayableClip::GetPlayableGraph);
}

}  // namespace audio
