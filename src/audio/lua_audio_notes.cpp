// The reference's sentences, parameter names and examples for the audio types.
#include "audio/lua_audio_notes.h"

#include "audio/audio_effect.h"
#include "audio/audio_manager.h"
#include "audio/playable_clip.h"
#include "binding/binding.h"

namespace audio {

// Adds text to members that RegisterAudio exports, matched by plain strings. The compiler does not
// check these names, so a member renamed there has to be renamed here too. Each note gives the
// member name, its sentence, then the parameter names in call order and, where useful, the result.
// Defaults quoted in the sentences, such as 400, 600, 15 and 3, repeat the initialisers in
// audio_manager.h and have to change together with them.
void NoteAudio(binding::Registry& r) {
    using P = std::vector<std::string>;
    // The nine names for SetParm follow the order of the lambda in RegisterAudio. The manager
    // calls SetParm before Play, because its own Play reads the owner key to tell music from
    // sounds. The manager's hook named under OnFinishCallback is the one Play3DSound installs: it
    // lowers both counts and then offers the player to the idle list. With isPool false the counts
    // still drop, but the player is not taken back. Play here expects a loaded clip, whereas the
    // manager's Play expects an asset path.
    r.Class<AudioEffect>("AudioEffect")
        .Note("adSource", "The wrapped audio source.")
        .Note("cBackFinish", "The caller's end-of-sound callback, cleared before it runs.")
        .Note("isPause", "Whether Pause stopped the sound.")
        .Note("isFinish", "Whether the sound has ended or been stopped.")
        .Note("audioPath", "The asset path of the sound.")
        .Note("objKey", "The owner key of the sound.")
        .Note("isActive", "Whether the player waits for its sound to end.")
        .Note("isAttach", "Whether the player follows its owner.")
        .Note("isDestroy", "Whether the player's object has been destroyed.")
        .Note("isPool", "Whether the player goes back to the manager's pool when its sound ends.")
        .Note("Init",
              "Adds the audio source when missing (not playing on creation) with the volume, distances and a "
              "linear roll-off.",
              P{"volume", "minDistance", "maxDistance"})
        .Note("SetParm",
              "Arms the player for a sound: loop, 2D or 3D at (x, y, z), callback, owner key and path.",
              P{"isLoop", "is3D", "x", "y", "z", "cb", "objKey", "path", "attach"})
        .Note("Play", "Plays the clip after delay seconds.", P{"clip", "delay"})
        .Note("Stop", "Stops the sound; it counts as ended.")
        .Note("Pause", "Pauses a playing sound.")
        .Note("Continue", "Resumes a paused sound, or starts a stopped one again.")
        .Note("SetAudioVolumn", "Sets the source's volume.", P{"volume"})
        .Note("SetMaxDistance", "Sets the source's max distance.", P{"maxDistance"})
        .Note("SetMinDistance", "Sets the source's min distance.", P{"minDistance"})
        .Note("SetIsPool", "Sets isPool.", P{"isPool"})
        .Note("GetIsPool", "isPool.")
        .Note("IsPlayFinish", "isFinish.")
        .Note("IsActive", "isActive.")
        .Note("IsAttach", "isAttach.")
        .Note("IsDestroy", "isDestroy.")
        .Note("GetAudioPath", "audioPath.")
        .Note("GetObjKey", "objKey.")
        .Note("OnFinishCallback",
              "Reports the end of the sound: the manager's hook, then cBackFinish (its errors logged); each "
              "runs once.");

    // The two limits work together: five owners with three copies each bring a path to 15, so a
    // sixth owner is refused although it has none playing. In the example PerMaxNum is 1, so the
    // first call finds a count of 0 and starts, and the second finds 1 and returns nil, even while
    // the clip is still loading. The volume 0.25 is exact in binary, so the equality test holds
    // after passing through a float. The example is a raw string, so its Lua text must not contain
    // a closing parenthesis directly followed by a double quote.
    r.Class<AudioManager>("AudioManager")
        .Note(
            "Instance",
            "The manager under \"Boot\", created on first use with the stored volumes and its music player.")
        .Note("Startup", "Does nothing: reading Instance has already created the manager.")
        .Note("DestroySelf", "Disposes the manager and forgets the instance.")
        .Note("adMusic", "The music player.")
        .Note("volMusic", "The music volume (stored as \"volMusic\", 0.5 at first).")
        .Note("volSound", "The sound volume (stored as \"volSound\", 1 at first).")
        .Note("volVoice", "The voice volume (stored as \"volVoice\", 0.5 at first).")
        .Note("minDistance", "The min distance of new sound players (400).")
        .Note("maxDistance", "The max distance of new sound players (600).")
        .Note("m_objMusicKey", "\"objMusicKey\": the music player's owner key.")
        .Note("adSoundCachedList", "The idle sound players.")
        .Note("dictAudioClip", "The cached clips by asset path.")
        .Note("audioNumDic_ObjKeyPath", "Sounds playing per owner key and path.")
        .Note("audioNumDic_Path", "Sounds playing per path.")
        .Note("adSoundCount", "Number of sound players.")
        .Note("MaxNum", "Copies of one path playing at once (15).")
        .Note("PerMaxNum", "Copies of one path per owner playing at once (3).")
        .Note("PlayMusic",
              "Plays the clip at path on the music player (cached or loaded through the bundles).",
              P{"path", "delay", "isCache"}, "the music player.")
        .Note("StopMusic", "Stops the music.")
        .Note("PauseMusic", "Pauses the music.")
        .Note("ContinueMusic", "Resumes the music.")
        .Note("Play3DSound",
              "Plays a sound on an idle or new player, unless the path or the owner's copies are at their "
              "limit; isCache keeps the clip. It ends (cb runs, the counts are released and the player goes "
              "back to the pool) at the first frame check that finds its source stopped on its own or by "
              "Stop; a clip still loading or a paused sound does not count as ended.",
              P{"objKey", "path", "delay", "isCache", "isLoop", "is3D", "x", "y", "z", "cb", "attach"},
              "the player, or nil at the limit.")
        .Note("Play2DSound",
              "Play3DSound without position. Either sound is under way until its source stops on its own "
              "(or Stop): the frames while its clip still loads and the time it is paused do not end it, "
              "so its player is not pooled and replayed under it and its counts stay held.",
              P{"objKey", "path", "delay", "isCache", "isLoop", "cb", "attach"},
              "the player, or nil at the limit.")
        .Note("Play", "Plays the clip at path on a player, from the cache or after loading it.",
              P{"player", "path", "delay", "isCache"})
        .Note("SetMusicVolume", "Sets and stores the music volume.", P{"volume"})
        .Note("SetSoundVolumn", "Sets and stores the sound volume of every sound player.", P{"volume"})
        .Note("SetTeamSoundVolumn", "Sets and stores the voice volume.", P{"volume"})
        .Note("GetMusicVolume", "volMusic.")
        .Note("GetSoundVolume", "volSound.")
        .Note("GetvolVoiceVolume", "volVoice.")
        .Note("SetMaxDistance", "Sets the max distance of every sound player.", P{"maxDistance"})
        .Note("SetMinDistance", "Sets the min distance of every sound player.", P{"minDistance"})
        .Note("GetAudioSoundList", "Every sound player.")
        .Note("ClearCache", "Forgets the cached clips.")
        .Note("Dispose", "Forgets the counts and the cache and destroys every player, the music player too.")
        .Note("RecycleadAudioEffectPool", "Puts a pooled, live player into the idle list (once).",
              P{"player"})
        .Note("GetAudioEffectPool", "Takes the first live idle player.", {}, "the player or nil.")
        .Example(R"(local audio = CS.AudioManager.Instance
audio:SetSoundVolumn(0.25)  -- stored as "volSound"
assert(audio:GetSoundVolume() == 0.25)
audio.PerMaxNum = 1
-- Sounds are asset paths in the bundles; the second copy for the same owner is refused.
local first = audio:Play2DSound("hero", "Sound/step.wav", 0, false, false)
assert(first ~= nil and audio:Play2DSound("hero", "Sound/step.wav", 0, false, false) == nil))");

    // One note serves both forms of Play, so it lists the parameters of the longer one; the short
    // form takes clip0 alone. A weight of 0.25 gives the first clip 0.75 and the second 0.25. If
    // the second clip is nil the first plays alone, and if the first is nil nothing starts. For
    // SetClipPlayable the index is 0 or 1, as the mixer has two inputs; it sets no weight but does
    // start the graph. ClearConnect leaves the stored playables in place, so a later Play can
    // reuse them.
    r.Class<PlayableClip>("PlayableClip")
        .Note("m_nTime", "Reset to 0 when enabled.")
        .Note("clipPlayable", "The clip playables by clip name.")
        .Note("playableGraph", "The graph, made when the component is enabled, nil while disabled.")
        .Note("mixerPlayable", "The two-input mixer of the graph.")
        .Note("Play",
              "Plays one clip at full weight, or two different clips with weights 1 - weight and weight (two "
              "of the "
              "same name play the first alone).",
              P{"clip0", "clip1", "weight"})
        .Note("SetClipPlayable",
              "Connects the clip's playable (made once per name, restarted) to mixer input index.",
              P{"clip", "index"})
        .Note("IsCanClip", "Whether both clips exist and have different names.", P{"clip0", "clip1"})
        .Note("ClearConnect", "Disconnects both mixer inputs.")
        .Note("Stop", "Stops the graph.")
        .Note("GetPlayableGraph", "The graph.");
}

}  // namespace audio
