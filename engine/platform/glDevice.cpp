/*
 * Creates and runs an OpenGL device behind the Direct3D-style device interface through SDL. Create
 * picks a core context, records which optional features the driver has, fills the caps, and sets
 * up the coordinate conventions and framebuffers that later calls rely on. Window focus and size
 * messages decide when a fullscreen device counts as lost, and TestCooperativeLevel, Reset and
 * Present report that state back. Create and Reset both rebuild the back buffer through
 * CreateBackBuffer and restore default render states, and Clear and Present go through BindTargets
 * around their framebuffer work.
 */
#include "engine/platform/glDevice.h"

#include "engine/core/log.h"
#include "engine/platform/deviceValidation.h"
#include "engine/platform/glDeviceState.h"
#include "engine/platform/libraryPin.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine::platform {

namespace {

// Source name passed with __LINE__ to every error logged here.
const char* const kSource = ".\\glDevice.cpp";

} // namespace

// Only stores the handles and a fresh state; Create does all the GL work once its context exists.
GlDevice::GlDevice(SDL_Window* window, void* context)
    : mWindow(window), mContext(context), mState(new State) {}

std::unique_ptr<GlDevice> GlDevice::Create(SDL_Window* window,
                                           const PresentParameters& parameters) {
    auto& log = *core::Logging::Get();
    if (window == nullptr) {
        log.Error("No window to create the OpenGL device on", kSource, __LINE__);
    }
    SDL_GLContext context = nullptr;
    // Tries 4.5 core first, then 3.3 core; minor 5 selects major 4 and minor 3 selects major 3.
    for (const int minor : {5, 3}) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, minor == 5 ? 4 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        context = SDL_GL_CreateContext(window);
        if (context != nullptr) {
            break;
        }
    }
    if (context == nullptr) {
        // An old driver may still offer a legacy context; report what it is.
        SDL_GL_ResetAttributes();
        context = SDL_GL_CreateContext(window);
        std::string found = "none";
        if (context != nullptr) {
            const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            found = version != nullptr ? version : "unknown";
            SDL_GL_DeleteContext(context);
        }
        log.Error("OpenGL 3.3 core with clip control is required, found OpenGL " + found + " (" +
                      SDL_GetError() + ")",
                  kSource, __LINE__);
    }
    PinLoadedLibraries();
    std::unique_ptr<GlDevice> device(new GlDevice(window, context));
    // epoxy reports the version times ten, so 4.5 is 45. Below 45, clip control must come from the
    // ARB extension.
    const int version = epoxy_gl_version();
    if (version < 33 || (version < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control"))) {
        const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        log.Error(std::string("OpenGL 3.3 core with clip control is required, found OpenGL ") +
                      (text != nullptr ? text : "unknown"),
                  kSource, __LINE__);
    }
    State& s = *device->mState;
    // Each optional feature is on when the core version includes it or the driver lists the
    // matching extension.
    s.textureStorage = version >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    s.programUniform = version >= 41 || epoxy_has_gl_extension("GL_ARB_separate_shader_objects");
    s.mirrorClamp = version >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
    if (version >= 46 || epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        // Without anisotropic filtering, maxAnisotropy keeps the value State starts with.
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &s.maxAnisotropy);
    }
    // Any positive presentInterval turns vertical sync on; 0 or less turns it off.
    SDL_GL_SetSwapInterval(parameters.presentInterval > 0 ? 1 : 0);

    DeviceCaps& caps = device->mCaps;
    caps.pixelShaderVersion = 0xFFFF0300;
    caps.vertexShaderVersion = 0xFFFF0300;
    caps.vertexProcessingCaps = 0x17B;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    glGetIntegerv(GL_MAX_SAMPLES, &caps.maxSamples);
    caps.driver = std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION));
    caps.description = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    caps.deviceName = reinterpret_cast<const char*>(glGetString(GL_VENDOR));

    // Direct3D's frame: image row 0 on top, depth [0, 1], clockwise front faces.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    // One vertex array object stays bound for the device's lifetime, because the core profile
    // keeps attribute and element-buffer state in a bound one.
    glGenVertexArrays(1, &s.vertexArray);
    glBindVertexArray(s.vertexArray);
    // targetFramebuffer carries the bound render targets, and Present reads the back buffer
    // through readFramebuffer.
    glGenFramebuffers(1, &s.targetFramebuffer);
    glGenFramebuffers(1, &s.readFramebuffer);
    glGenFramebuffers(1, &s.drawFramebuffer);
    for (auto& transform : s.transforms) {
        transform.fill(0.0f);
        // Indices 0, 5, 10 and 15 form the diagonal of a 4x4 matrix, so every transform starts as
        // the identity.
        transform[0] = transform[5] = transform[10] = transform[15] = 1.0f;
    }
    // The parameters must be stored before CreateBackBuffer, which reads them. The default render
    // states are applied once the targets exist.
    device->mParameters = parameters;
    device->CreateBackBuffer();
    device->ApplyRenderStates(RenderStates{});
    return device;
}

// The link is marked dead before the state goes, so buffers and declarations that still hold it
// skip their GL deletes against a context that no longer exists.
GlDevice::~GlDevice() {
    // Deleting the context deletes every object made in it.
    mState->link->alive = false;
    mState.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
}

void GlDevice::CreateBackBuffer() {
    State& s = *mState;
    int width = mParameters.width, height = mParameters.height;
    // A zero or negative size takes the window's drawable size instead.
    if (width <= 0 || height <= 0) {
        SDL_GL_GetDrawableSize(mWindow, &width, &height);
    }
    if (!IsBackBufferFormat(mParameters.backBufferFormat)) {
        mParameters.backBufferFormat = Format::X8R8G8B8;
    }
    // A multiSample of 0 or 1 gives an ordinary buffer; 4 gives four samples.
    const int samples = mParameters.multiSample > 1 ? mParameters.multiSample : 0;
    const Format depthFormat = IsDepthFormat(mParameters.depthStencilFormat)
                                   ? mParameters.depthStencilFormat
                                   : Format::D24S8;
    // Whoever holds the back buffer or depth buffer keeps holding them across Reset.
    if (s.backBuffer) {
        s.backBuffer->Allocate(width, height, mParameters.backBufferFormat, samples);
        s.depthStencil->Allocate(width, height, depthFormat, samples);
    } else {
        s.backBuffer =
            GlSurface::Renderbuffer(s.link, width, height, mParameters.backBufferFormat, samples);
        s.depthStencil = GlSurface::Renderbuffer(s.link, width, height, depthFormat, samples);
    }
    s.fallbackDepth.reset();
    // A multisampled back buffer gets an extra single-sample surface of the same size and format;
    // otherwise there is none.
    s.resolve = samples > 0 ? GlSurface::Renderbuffer(s.link, width, height,
                                                      mParameters.backBufferFormat, 0)
                            : nullptr;
    s.renderTarget = s.backBuffer.get();
    // Without autoDepthStencil, the depth buffer is made but left unbound.
    s.depthTarget = mParameters.autoDepthStencil ? s.depthStencil.get() : nullptr;
    // The completeness check below needs the new targets bound first.
    s.targetsDirty = true;
    BindTargets();
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        core::Logging::Get()->Error("Could not create the back buffer", kSource, __LINE__);
    }
    // The viewport covers the whole back buffer, so Clear needs no scissor until a smaller
    // viewport is set.
    s.viewport = {0, 0, width, height};
    s.viewportPartial = false;
    glViewport(0, 0, width, height);
}

bool GlDevice::Inactive() const {
    return !mState->focused || mState->minimized;
}

// The second argument is ignored. For a back buffer format, 0 or 1 sample always passes, and
// higher counts pass only up to caps.maxSamples.
bool GlDevice::CheckMultiSample(Format format, bool, int samples) const {
    if (!IsBackBufferFormat(format)) {
        return false;
    }
    return samples <= 1 || samples <= mCaps.maxSamples;
}

Result GlDevice::TestCooperativeLevel() {
    if (!mState->lost) {
        return Result::Ok;
    }
    // A lost device that is still inactive reports DeviceLost. Once it has focus and is not
    // minimized, it reports DeviceNotReset until Reset succeeds.
    return Inactive() ? Result::DeviceLost : Result::DeviceNotReset;
}

Result GlDevice::Reset(const PresentParameters& parameters) {
    State& s = *mState;
    // Reset is refused while the device is lost and inactive. Otherwise it rebuilds the buffers,
    // clears the lost flag, leaves any open scene and returns every render state to its default.
    if (s.lost && Inactive()) {
        return Result::DeviceLost;
    }
    mParameters = parameters;
    CreateBackBuffer();
    s.lost = false;
    s.inScene = false;
    ApplyRenderStates(RenderStates{});
    return Result::Ok;
}

void GlDevice::OnWindowMessage(const WindowMessage& message) {
    State& s = *mState;
    switch (message.message) {
    case WmSetFocus:
        s.focused = true;
        break;
    case WmKillFocus:
        s.focused = false;
        break;
    case WmSize:
        // Only a minimized size message sets minimized; any other size message clears it.
        s.minimized = message.wParam == kSizeMinimized;
        break;
    default:
        // Other messages leave the lost flag untouched.
        return;
    }
    // Only a fullscreen device becomes lost, as soon as it loses focus or is minimized. Regaining
    // focus does not clear lost; only Reset does.
    if (!mParameters.windowed && Inactive()) {
        s.lost = true;
    }
}

Result GlDevice::Clear(std::uint32_t flags, std::uint32_t color, float z, std::uint32_t stencil) {
    if (!ValidClear(flags)) {
        return Result::Failed;
    }
    const State& s = *mState;
    BindTargets();
    GLbitfield bits = 0;
    if (flags & ClearTarget) {
        bits |= GL_COLOR_BUFFER_BIT;
        // glClear obeys the write masks, so each cleared buffer's mask is opened first. The colour
        // and depth masks are put back from the render states afterwards.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // color is packed as ARGB: 0x80FF0000 gives red 1.0, green and blue 0, and alpha 128/255,
        // about 0.5.
        glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(color & 0xFF) / 255.0f,
                     static_cast<float>(color >> 24) / 255.0f);
    }
    if (flags & ClearZBuffer) {
        bits |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
        glClearDepth(z);
    }
    if (flags & ClearStencil) {
        bits |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(stencil));
    }
    // Direct3D clears the viewport only; OpenGL clears what the scissor leaves.
    if (s.viewportPartial) {
        const Rect& v = s.viewport;
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.left, v.top, v.right - v.left, v.bottom - v.top);
    }
    glClear(bits);
    if (s.viewportPartial) {
        glDisable(GL_SCISSOR_TEST);
    }
    const std::uint32_t mask = s.states.colorWriteEnable;
    glColorMask(mask & ColorWriteRed, mask & ColorWriteGreen, mask & ColorWriteBlue,
                mask & ColorWriteAlpha);
    glDepthMask(s.states.zWriteEnable ? GL_TRUE : GL_FALSE);
    return Result::Ok;
}

Result GlDevice::BeginScene() {
    // Scenes do not nest: BeginScene inside a scene and EndScene outside one both fail.
    if (mState->inScene) {
        return Result::Failed;
    }
    mState->inScene = true;
    return Result::Ok;
}

Result GlDevice::EndScene() {
    if (!mState->inScene) {
        return Result::Failed;
    }
    mState->inScene = false;
    return Result::Ok;
}

Result GlDevice::Present() {
    State& s = *mState;
    if (s.lost) {
        return Result::DeviceLost;
    }
    GlSurface* image = Resolved(s.backBuffer.get());
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
    // The back buffer's image is read and the window's default framebuffer is drawn into.
    // targetBound goes false because the draw binding no longer holds the render targets, and
    // BindTargets after the swap rebinds them.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.readFramebuffer);
    image->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    s.targetBound = false;
    // The window's row 0 is its bottom row: flip.
    const bool same = width == image->Width() && height == image->Height();
    // Destination rows run from height down to 0, which flips the image. Nearest filtering copies
    // pixel for pixel when the sizes match, and linear filtering smooths any scaling.
    glBlitFramebuffer(0, 0, image->Width(), image->Height(), 0, height, width, 0,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(mWindow);
    BindTargets();
    return Result::Ok;
}

} // namespace engine::platform
