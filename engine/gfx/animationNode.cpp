#include "engine/gfx/animationNode.h"

#include "engine/core/timer.h"
#include "engine/gfx/animationController.h"

#include <cmath>
#include <numbers>

namespace engine::gfx {

namespace {
constexpr double kFramesPerSecond = 25.0;
// Layer values are whole numbers: 1 shows the node, 2 and above hide it.
constexpr float kHiddenLayer = 1.1f;
} // namespace

AnimationNode::AnimationNode(Spatial* parent) : Node(parent) {}

AnimationNode::~AnimationNode() = default;

void AnimationNode::SetController(std::shared_ptr<AnimationController> controller) {
    mController = std::move(controller);
}

Transformation AnimationNode::BuildTransformation() const {
    Transformation t;
    if (mController) {
        // Node placement has no use for the time delta a Time curve reports.
        float timeDelta = 0.0f;
        mController->ApplyToTransformation(timeDelta, t);
    }
    return t;
}

core::CameraLens AnimationNode::BuildLens() const {
    const core::CameraLens fallback;
    core::CameraLens lens;
    if (!mController)
        return lens;
    const float* fovY = mController->GetNamedValue("FovY");
    if (fovY && *fovY > 0.0f && *fovY < std::numbers::pi_v<float>)
        lens.fovY = *fovY;
    const float* clipStart = mController->GetNamedValue("ClipStart");
    if (clipStart && *clipStart > 0.0f && std::isfinite(*clipStart))
        lens.nearPlane = *clipStart;
    const float* clipEnd = mController->GetNamedValue("ClipEnd");
    if (clipEnd && std::isfinite(*clipEnd))
        lens.farPlane = *clipEnd;
    // Planes out of order make no depth range; both keep the default then.
    if (!(lens.farPlane > lens.nearPlane)) {
        lens.nearPlane = fallback.nearPlane;
        lens.farPlane = fallback.farPlane;
    }
    return lens;
}

void AnimationNode::Update(RenderQueue& queue) {
    if (mController) {
        const double seconds = core::Timer::Get()->GetSinceLast();
        mController->Advance(static_cast<float>(seconds * kFramesPerSecond));
        if (mFirstUpdate)
            mLayer = mController->GetNamedValue("Layer");
    }
    mFirstUpdate = false;
    if (mLayer && *mLayer > kHiddenLayer)
        return;
    mTransformation = BuildTransformation();
    Node::Update(queue);
}

} // namespace engine::gfx
