/*
 * Runs a graph of playables that ends in outputs, each posing one target object. Create methods
 * hand new nodes to the graph through Adopt, and Connect joins them without allowing loops.
 * Evaluate first advances the time of the nodes behind the outputs, then Collect walks each
 * output's tree, multiplying weights on the way down, and the resulting pose is applied. The graph
 * owns its nodes while they point back weakly, so a handle kept by a caller turns invalid once the
 * graph is destroyed or gone.
 */
#include "engine/animation/playable_graph.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/animation/animation_pose.h"
#include "engine/frame/time.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

void Collect(const Playable& p, float weight, AnimationPose& pose, int depth) {
    // Branches with zero, negative or NaN weight are cut here, together with everything below
    // them.
    if (depth > 64 || !(weight > 0)) return;
    if (auto* clip = dynamic_cast<const AnimationClipPlayable*>(&p)) {
        if (auto c = clip->GetAnimationClip()) pose.Add(*c, clip->ClipTime(), weight);
        return;
    }
    // Weights multiply along the path: a clip at 0.5 in a mixer that itself has 0.4 is added at
    // 0.2.
    for (int i = 0; i < p.GetInputCount(); ++i)
        if (auto in = p.GetInput(i)) Collect(*in, weight * p.GetInputWeight(i), pose, depth + 1);
}

// Whether `node` is `p` or one of its inputs, however deep.
bool Feeds(const Playable& node, const Playable& p) {
    std::vector<const Playable*> todo{&p};
    // An input can be reached by several routes; the set keeps it from being expanded again.
    std::unordered_set<const Playable*> seen;
    while (!todo.empty()) {
        const Playable* at = todo.back();
        todo.pop_back();
        if (at == &node) return true;
        if (!seen.insert(at).second) continue;
        for (int i = 0; i < at->GetInputCount(); ++i)
            if (auto in = at->GetInput(i)) todo.push_back(in.get());
    }
    return false;
}

}  // namespace

// A node that was never adopted has an empty graph pointer and counts as invalid too.
bool Playable::IsValid() const {
    return !destroyed_ && !graph_.expired() && graph_.lock()->IsValid();
}

void Playable::SetTime(double t) {
    time_ = std::isfinite(t) ? t : 0;
}

// Shrinking lets go of the inputs on the removed ports. New ports are empty and have weight 0, so
// whatever is connected there adds nothing to the pose until SetInputWeight is called.
void Playable::SetInputCount(int n) {
    n = std::clamp(n, 0, 1024);
    inputs_.resize(static_cast<size_t>(n));
    weights_.resize(static_cast<size_t>(n), 0.0f);
}

std::shared_ptr<Playable> Playable::GetInput(int port) const {
    return port >= 0 && port < GetInputCount() ? inputs_[static_cast<size_t>(port)] : nullptr;
}

float Playable::GetInputWeight(int port) const {
    return port >= 0 && port < GetInputCount() ? weights_[static_cast<size_t>(port)] : 0.0f;
}

void Playable::SetInputWeight(int port, float w) {
    if (port >= 0 && port < GetInputCount()) weights_[static_cast<size_t>(port)] = w;
}

std::shared_ptr<AnimationClipPlayable> AnimationClipPlayable::Create(
    const std::shared_ptr<PlayableGraph>& graph, const Ref<AnimationClip>& clip) {
    // Without a valid graph there is no owner for the node, so the caller gets null. The clip
    // itself may be null: such a node adds nothing to a pose and is never done.
    if (!graph || !graph->IsValid()) return nullptr;
    auto p = std::make_shared<AnimationClipPlayable>();
    p->clip_ = clip;
    graph->Adopt(p);
    return p;
}

// A looping clip never ends; other clips are done once their unwrapped time reaches the length.
bool AnimationClipPlayable::IsDone() const {
    if (!clip_ || clip_->isLooping()) return false;
    return time_ >= clip_->length();
}

float AnimationClipPlayable::ClipTime() const {
    if (!clip_) return 0;
    return WrapClipTime(static_cast<float>(time_), clip_->length(),
                        clip_->isLooping() ? WrapMode::Loop : WrapMode::Once);
}

std::shared_ptr<AnimationMixerPlayable> AnimationMixerPlayable::Create(
    const std::shared_ptr<PlayableGraph>& graph, int inputCount) {
    if (!graph || !graph->IsValid()) return nullptr;
    auto p = std::make_shared<AnimationMixerPlayable>();
    p->SetInputCount(inputCount);
    graph->Adopt(p);
    return p;
}

std::shared_ptr<AnimationPlayableOutput> AnimationPlayableOutput::Create(
    const std::shared_ptr<PlayableGraph>& graph, const std::string& name, const Ref<GameObject>& target) {
    if (!graph || !graph->IsValid()) return nullptr;
    auto o = std::make_shared<AnimationPlayableOutput>();
    o->graph_ = graph;
    o->name_ = name;
    o->target_ = target;
    graph->Adopt(o);
    return o;
}

std::shared_ptr<PlayableGraph> PlayableGraph::Create(std::string name) {
    auto g = std::shared_ptr<PlayableGraph>(new PlayableGraph());
    g->name_ = std::move(name);
    if (World* w = World::current()) {
        g->world_ = w;
        // The hook holds the graph weakly: a shared pointer in the lambda would keep the graph
        // alive for as long as the hook exists. Without a current world no hook is made, and
        // Evaluate has to be called by hand.
        std::weak_ptr<PlayableGraph> weak = g;
        // Sampled like animators: after Update, before LateUpdate.
        g->hook_ = w->AddFrameHook(FramePhase::AfterUpdate, [weak] {
            if (auto self = weak.lock())
                if (self->IsPlaying()) self->Evaluate(Time::deltaTime());
        });
    }
    return g;
}

PlayableGraph::~PlayableGraph() {
    // The world is compared before it is used, because the pointer may refer to one that is no
    // longer current.
    if (hook_ && World::current() == world_) world_->RemoveFrameHook(hook_);
}

// Needs the graph to be held by a shared_ptr already, as Create arranges; otherwise weak_from_this
// gives an empty pointer and the node is invalid.
void PlayableGraph::Adopt(const std::shared_ptr<Playable>& p) {
    p->graph_ = weak_from_this();
    playables_.push_back(p);
}

void PlayableGraph::Play() {
    if (!destroyed_) playing_ = true;
}

void PlayableGraph::Stop() {
    playing_ = false;
}

void PlayableGraph::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    playing_ = false;
    for (auto& p : playables_) {
        p->destroyed_ = true;
        // Callers may still hold these nodes, so their links are cut here; a kept mixer then does
        // not keep its inputs alive.
        p->inputs_.clear();
        p->weights_.clear();
    }
    for (auto& o : outputs_) {
        o->destroyed_ = true;
        o->source_ = nullptr;
    }
    playables_.clear();
    outputs_.clear();
    if (hook_ && World::current() == world_) world_->RemoveFrameHook(hook_);
    // Keeps the destructor from removing the hook a second time.
    hook_ = 0;
}

bool PlayableGraph::Connect(const std::shared_ptr<Playable>& source, int sourcePort,
                            const std::shared_ptr<Playable>& dest, int destPort) {
    if (destroyed_ || !source || !dest || !source->IsValid() || !dest->IsValid() || source == dest)
        return false;
    if (sourcePort != 0 || destPort < 0) return false;
    if (Feeds(*dest, *source)) return false;  // a loop: evaluation would never bottom out
    if (destPort >= dest->GetInputCount()) dest->SetInputCount(destPort + 1);
    if (dest->inputs_[static_cast<size_t>(destPort)]) return false;  // the port is taken
    dest->inputs_[static_cast<size_t>(destPort)] = source;
    return true;
}

// Port count and weight stay as they were, so a playable connected to this port later takes over
// the old weight.
void PlayableGraph::Disconnect(const std::shared_ptr<Playable>& dest, int destPort) {
    if (!dest || destPort < 0 || destPort >= dest->GetInputCount()) return;
    dest->inputs_[static_cast<size_t>(destPort)] = nullptr;
}

std::shared_ptr<AnimationPlayableOutput> PlayableGraph::GetOutput(int index) const {
    return index >= 0 && index < GetOutputCount() ? outputs_[static_cast<size_t>(index)] : nullptr;
}

void PlayableGraph::Advance(Playable& p, double dt, uint64_t pass) {
    if (p.visited_ == pass) return;  // a node feeding two mixers advances once
    p.visited_ = pass;
    // Speeds multiply down the tree: with dt 0.1, a mixer at speed 2 passes 0.2 on, and a clip at
    // speed 0.5 moves by 0.1.
    if (p.state_ == PlayState::Playing) p.time_ += dt * p.speed_;
    for (auto& in : p.inputs_)
        if (in) Advance(*in, dt * p.speed_, pass);
}

void PlayableGraph::Evaluate(float dt) {
    if (destroyed_) return;
    // A fresh number per call marks the nodes already advanced, with no flags to reset afterwards.
    ++pass_;
    for (auto& o : outputs_)
        if (o->source_) Advance(*o->source_, dt, pass_);
    // Starts only after all outputs have advanced, so a node shared by two outputs shows both the
    // same time. With a dt of 0 this poses the targets without moving time.
    for (auto& o : outputs_) {
        if (!o->source_ || !o->target_) continue;
        AnimationPose pose;
        Collect(*o->source_, 1.0f, pose, 0);
        pose.Apply(*o->target_);
    }
}

}  // namespace engine
