#pragma once
// A playable graph: clip playables and mixers connected into a tree whose root feeds an animation output
// bound to an object. While the graph plays, each frame (after Update) advances every playing node by
// the frame's delta time times its speed and applies the blended pose to the output's object.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/animation_clip.h"
#include "engine/scene/game_object.h"

namespace engine {

class PlayableGraph;
class World;

enum class PlayState { Paused = 0, Playing = 1 };

class Playable {
  public:
    virtual ~Playable() = default;
    bool IsValid() const;
    bool IsNull() const { return !IsValid(); }
    double GetTime() const { return time_; }
    void SetTime(double t);
    double GetSpeed() const { return speed_; }
    void SetSpeed(double s) { speed_ = s; }
    PlayState GetPlayState() const { return state_; }
    void Play() { state_ = PlayState::Playing; }
    void Pause() { state_ = PlayState::Paused; }
    // Clip playables: played past their clip's length (never for looping clips); mixers: never.
    virtual bool IsDone() const { return false; }
    virtual double GetDuration() const { return 1e300; }

    int GetInputCount() const { return static_cast<int>(inputs_.size()); }
    void SetInputCount(int n);
    std::shared_ptr<Playable> GetInput(int port) const;
    float GetInputWeight(int port) const;
    void SetInputWeight(int port, float w);
    std::shared_ptr<PlayableGraph> GetGraph() const { return graph_.lock(); }

  protected:
    friend class PlayableGraph;
    std::weak_ptr<PlayableGraph> graph_;
    std::vector<std::shared_ptr<Playable>> inputs_;
    std::vector<float> weights_;
    double time_ = 0, speed_ = 1;
    PlayState state_ = PlayState::Playing;
    bool destroyed_ = false;
    uint64_t visited_ = 0;
};

class AnimationClipPlayable : public Playable {
  public:
    static std::shared_ptr<AnimationClipPlayable> Create(const std::shared_ptr<PlayableGraph>& graph,
                                                         const Ref<AnimationClip>& clip);
    Ref<AnimationClip> GetAnimationClip() const { return clip_; }
    bool IsDone() const override;
    double GetDuration() const override { return clip_ ? clip_->length() : 0; }
    // Seconds into the clip for the playable's time (looping clips wrap, others hold their end).
    float ClipTime() const;

  private:
    Ref<AnimationClip> clip_;
};

class AnimationMixerPlayable : public Playable {
  public:
    static std::shared_ptr<AnimationMixerPlayable> Create(const std::shared_ptr<PlayableGraph>& graph,
                                                          int inputCount = 0);
};

class AnimationPlayableOutput {
  public:
    static std::shared_ptr<AnimationPlayableOutput> Create(const std::shared_ptr<PlayableGraph>& graph,
                                                           const std::string& name,
                                                           const Ref<GameObject>& target);
    const std::string& name() const { return name_; }
    Ref<GameObject> GetTarget() const { return target_; }
    void SetTarget(const Ref<GameObject>& t) { target_ = t; }
    std::shared_ptr<Playable> GetSourcePlayable() const { return source_; }
    void SetSourcePlayable(const std::shared_ptr<Playable>& p) { source_ = p; }
    bool IsOutputValid() const { return !graph_.expired() && !destroyed_; }

  private:
    friend class PlayableGraph;
    std::weak_ptr<PlayableGraph> graph_;
    std::string name_;
    Ref<GameObject> target_;
    std::shared_ptr<Playable> source_;
    bool destroyed_ = false;
};

class PlayableGraph : public std::enable_shared_from_this<PlayableGraph> {
  public:
    ~PlayableGraph();
    static std::shared_ptr<PlayableGraph> Create(std::string name = "");
    const std::string& GetEditorName() const { return name_; }
    bool IsValid() const { return !destroyed_; }
    bool IsPlaying() const { return !destroyed_ && playing_; }
    void Play();
    void Stop();
    // Destroys every playable and output of the graph; the graph is invalid afterwards.
    void Destroy();
    // Advances by `dt` seconds and applies the outputs (the frame hook calls it with the frame delta).
    void Evaluate(float dt = 0);

    bool Connect(const std::shared_ptr<Playable>& source, int sourcePort,
                 const std::shared_ptr<Playable>& dest, int destPort);
    void Disconnect(const std::shared_ptr<Playable>& dest, int destPort);
    int GetOutputCount() const { return static_cast<int>(outputs_.size()); }
    std::shared_ptr<AnimationPlayableOutput> GetOutput(int index) const;
    int GetPlayableCount() const { return static_cast<int>(playables_.size()); }

    // ---- used by the node types
    void Adopt(const std::shared_ptr<Playable>& p);
    void Adopt(const std::shared_ptr<AnimationPlayableOutput>& o) { outputs_.push_back(o); }

  private:
    PlayableGraph() = default;
    void Advance(Playable& p, double dt, uint64_t pass);
    std::string name_;
    bool destroyed_ = false;
    bool playing_ = false;
    World* world_ = nullptr;
    uint64_t hook_ = 0;
    uint64_t pass_ = 0;
    std::vector<std::shared_ptr<Playable>> playables_;
    std::vector<std::shared_ptr<AnimationPlayableOutput>> outputs_;
};

}  // namespace engine
