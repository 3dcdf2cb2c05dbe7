/*
 * CWin32Window owns an SDL window and the graphics device that draws into it. Create must run
 * first and makes the window from WindowSettings; InitDevice then builds the device, through a
 * factory when one is installed or as an OpenGL device otherwise. It settles the multisample count
 * and back-buffer format, registers the device as the global graphics device, sets the initial
 * view, projection and cull mode, and shows the window. SetLens keeps the projection and
 * view-projection in step with the lens. WindowProc routes input messages to Input and the rest to
 * the device; a close shuts the device down and posts a quit that TakeQuitPosted reports once.
 */
#include "engine/core/Window.h"

#include "engine/core/frameCapture.h"
#include "engine/core/graphicsDevice.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/stringConversion.h"
#include "engine/math/matrixHelpers.h"
#include "engine/platform/glDevice.h"
#include "engine/platform/glErrorLog.h"

#include <SDL.h>

#include <filesystem>
#include <string>

namespace engine::core {

namespace {

// The source name passed with every log row of this file.
constexpr const char* kSource = ".\\Window.cpp";

// One function-local factory shared by every window, empty until SetDeviceFactory installs one.
CWin32Window::DeviceFactory& Factory() {
    static CWin32Window::DeviceFactory factory;
    return factory;
}

std::unique_ptr<platform::Device> MakeDevice(SDL_Window* window,
                                             const platform::PresentParameters& parameters) {
    // An installed factory replaces the OpenGL device entirely, and the error hook below is then
    // not installed.
    if (Factory())
        return Factory()(window, parameters);
    auto device = platform::GlDevice::Create(window, parameters);
    // The device checks its own calls; anything else the driver rejects is
    // still worth a row in the log. A WARNING: the report comes from inside
    // the driver, where the exception of an ERROR row must not be thrown.
    platform::ReportGlErrors([](const std::string& message) {
        Logging::Get()->Warning("OpenGL error: " + message, kSource, __LINE__);
    });
    return device;
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

} // namespace

CWin32Window::CWin32Window() = default;

// The global pointer is cleared only while it still names this window's device, so a device
// another window registered is left alone.
CWin32Window::~CWin32Window() {
    if (GraphicsDevice() == mDevice.get())
        SetGraphicsDevice(nullptr);
}

// Takes effect for devices made afterwards; an empty factory restores the OpenGL default.
void CWin32Window::SetDeviceFactory(DeviceFactory factory) {
    Factory() = std::move(factory);
}

int CWin32Window::Create(const WindowSettings& settings) {
    Logging* log = Logging::Get();
    std::error_code ec;
    const std::filesystem::path directory = std::filesystem::current_path(ec);
    // A failed lookup is logged and directory stays empty.
    if (ec)
        log->Error("Could not get working directory", kSource, 25);
    log->Message("Working from " + directory.string(), kSource, 26);

    mSettings = settings;
    // The previous window, if any, is destroyed before the new one is made.
    mWindow.reset();

    platform::WindowDescription description;
    description.title = settings.title;
    description.width = settings.width;
    description.height = settings.height;
    description.fullscreen = settings.fullscreen;
    // The window is placed at 100,100 whatever the settings say.
    description.x = 100;
    description.y = 100;
    log->Message("Creating window \"" + Narrow(settings.title) + "\" " +
                     std::to_string(settings.width) + "x" + std::to_string(settings.height) + "x" +
                     std::to_string(settings.refreshRate) + "hz fullscreen: " +
                     Bool(settings.fullscreen) + " AA: " + std::to_string(settings.multiSample) +
                     " Backbuffer: " + std::to_string(settings.backBufferFormat),
                 kSource, 84);
    mWindow = std::make_unique<platform::SdlWindow>(description);
    if (!mWindow->Handle())
        log->Error("Could not create window handle", kSource, 86);
    if (settings.alwaysOnTop)
        SDL_SetWindowAlwaysOnTop(mWindow->Handle(), SDL_TRUE);
    // Every path that returns gives 0.
    return 0;
}

int CWin32Window::InitDevice() {
    // The device needs mWindow, so Create must have run; the window is shown only once the device
    // and user state are ready.
    CreateDevice();
    if (InitUserState() < 0)
        Logging::Get()->Error("Could not initialize user stuff", kSource, 102);
    SDL_ShowWindow(mWindow->Handle());
    return 0;
}

// Returns the sample count and may change format. kBestMultiSample first picks 4 when format
// supports it, else 2 when X8R8G8B8 supports it, else 0; the count then steps down until format
// supports it, so a chosen 4 with only 2 supported tries 4, 3, 2 and returns 2.
int CWin32Window::ChooseMultiSample(platform::Format& format) {
    const platform::Device& device = *mDevice;
    auto supported = [&](platform::Format f, int samples) {
        return device.CheckMultiSample(f, true, samples);
    };
    constexpr auto k16Bit = static_cast<platform::Format>(kFormatR5G6B5);
    int samples = mSettings.multiSample;
    if (samples == kBestMultiSample) {
        if (supported(format, 4))
            samples = 4;
        else if (supported(platform::Format::X8R8G8B8, 2))
            samples = 2;
        else
            samples = 0;
    }
    const int chosen = samples;
    while (!supported(format, samples)) {
        if (--samples >= 0)
            continue;
        // Every count down to 0 failed; failing again at the 16-bit format is logged as an error,
        // otherwise the search restarts from the chosen count at 16 bits.
        if (format == k16Bit)
            Logging::Get()->Error("No supported window format found", kSource, 242);
        format = k16Bit;
        samples = chosen;
        // Error rows throw (see MakeDevice), which is what ends this loop when no count fits.
        while (!supported(format, samples))
            if (--samples < 0)
                Logging::Get()->Error("No supported window format found", kSource, 235);
        // The inner loop found a count for the 16-bit format, so the outer test is not repeated.
        break;
    }
    return samples;
}

// A GL context has to exist before its capabilities can be read, so the
// device is made first with the requested format and no multisampling, and
// then reset to what the checks below settle on.
void CWin32Window::CreateDevice() {
    Logging* log = Logging::Get();
    platform::PresentParameters initial;
    initial.windowed = !mSettings.fullscreen;
    initial.backBufferFormat = static_cast<platform::Format>(mSettings.backBufferFormat);
    initial.depthStencilFormat = static_cast<platform::Format>(mSettings.depthStencilFormat);
    // Windowed creation passes 0 for both sizes; fullscreen passes the settings.
    initial.width = mSettings.fullscreen ? mSettings.width : 0;
    initial.height = mSettings.fullscreen ? mSettings.height : 0;
    mDevice = MakeDevice(mWindow->Handle(), initial);
    if (!mDevice)
        log->Error("Could not initialize Direct3D 9. Probably older version installed.", kSource,
                   133);

    // Caps are read from the first device, before the format and sample count are settled.
    mCaps = mDevice->GetCaps();
    log->Message("Driver " + mCaps.driver, kSource, 142);
    log->Message("Description " + mCaps.description, kSource, 143);
    log->Message("Device Name " + mCaps.deviceName, kSource, 144);
    if (platform::SdlWindow::DesktopDisplayMode().width <= 0)
        log->Error("Error getting the display mode.", kSource, 149);

    if (mCaps.vertexProcessingCaps != 0)
        log->Message("Hardware vertex processing chosen", kSource, 163);
    else
        log->Message("Software vertex processing chosen", kSource, 168);
    if (mCaps.vertexShaderVersion < 0xFFFF0101)
        log->Warning("Vertex shaders 1.1 not found. Switching to software vertex processing.",
                     kSource, 179);
    // Only the versions listed are logged; any other value logs nothing.
    switch (mCaps.pixelShaderVersion) {
    case 0xFFFF0101:
        log->Message("Shader version 1.1 available", kSource, 185);
        break;
    case 0xFFFF0102:
        log->Message("Shader version 1.2 available", kSource, 188);
        break;
    case 0xFFFF0103:
        log->Message("Shader version 1.3 available", kSource, 191);
        break;
    case 0xFFFF0104:
        log->Message("Shader version 1.4 available", kSource, 194);
        break;
    case 0xFFFF0200:
        log->Message("Shader version 2.0 available", kSource, 197);
        break;
    case 0xFFFF0300:
        log->Message("Shader version 3.0 available", kSource, 200);
        break;
    default:
        break;
    }

    platform::Format format = initial.backBufferFormat;
    const int samples = ChooseMultiSample(format);
    // The chosen values are written back to the settings, so later logs report what the device
    // uses.
    mSettings.multiSample = samples;
    mSettings.backBufferFormat = static_cast<std::int32_t>(format);

    mPresentParameters = initial;
    mPresentParameters.backBufferFormat = format;
    mPresentParameters.multiSample = samples;
    // A refresh rate is given only in fullscreen; windowed passes 0.
    mPresentParameters.refreshRate = mSettings.fullscreen ? mSettings.refreshRate : 0;
    // A capture runs as fast as it can draw; the display's refresh is no clock.
    mPresentParameters.presentInterval = FrameCapture::mInstance ? 0 : 1;
    // The device is reset only when the checks changed the format or sample count from what it was
    // created with.
    if (samples != initial.multiSample || format != initial.backBufferFormat) {
        if (mDevice->Reset(mPresentParameters) != platform::Result::Ok)
            log->Error("Failed to create Direct3D Device.", kSource, 302);
    }
    // Registered as the global device once its final parameters are in place.
    SetGraphicsDevice(mDevice.get());
    log->Message(
        "Successfully created " + std::to_string(mSettings.width) + "x" +
            std::to_string(mSettings.height) + "x" + std::to_string(mSettings.refreshRate) +
            "hz fullscreen: " + Bool(mSettings.fullscreen) + " AA: " + std::to_string(samples) +
            " Backbuffer: " + std::to_string(mSettings.backBufferFormat),
        kSource, 313);
}

int CWin32Window::InitUserState() {
    // The view is set before ApplyLens, which multiplies mView into mViewProjection; the inverse
    // is then taken of the same identity.
    mView = math::Matrix4x4::Identity;
    mDevice->SetTransform(platform::TransformState::View, mView);
    ApplyLens();
    math::MatrixInverse(mView, mInverseView);
    mDevice->SetCullMode(platform::CullMode::CounterClockwise);
    return 0;
}

void CWin32Window::SetLens(const CameraLens& lens) {
    // An equal lens returns early, skipping the matrix rebuild and the device call.
    if (lens == mLens)
        return;
    mLens = lens;
    ApplyLens();
}

void CWin32Window::ApplyLens() {
    // The aspect is width over height from the settings: 1280x720 gives 1.777…
    mProjection = math::MatrixPerspectiveFovLH(
        mLens.fovY, static_cast<float>(mSettings.width) / static_cast<float>(mSettings.height),
        mLens.nearPlane, mLens.farPlane);
    // Without a device, as before InitDevice, only the matrices change; InitUserState sends the
    // projection later.
    if (mDevice)
        mDevice->SetTransform(platform::TransformState::Projection, mProjection);
    mViewProjection = mView * mProjection;
}

int CWin32Window::ReleaseUserState() {
    return 0;
}

void CWin32Window::Shutdown() {
    // ReleaseUserState returns 0, so this path always goes on to release the device.
    if (ReleaseUserState() < 0)
        return;
    Logging* log = Logging::Get();
    log->Message("Releasing D3DDevice", kSource, 330);
    // Cleared before the reset, so the global never names a destroyed device.
    if (GraphicsDevice() == mDevice.get())
        SetGraphicsDevice(nullptr);
    mDevice.reset();
    // The GL context belongs to the device; nothing else stands between the
    // window and the driver.
    log->Message("Releasing Direct3D", kSource, 332);
}

void CWin32Window::WindowProc(const platform::WindowMessage& message) {
    using namespace platform;
    Input* input = Input::Get();
    switch (message.message) {
    // After Shutdown mDevice is null, so later unhandled messages are not forwarded.
    case WmClose: // closing destroys the window, as the default handling does
        Logging::Get()->Message("Destroy message received", kSource, 357);
        Shutdown();
        mQuitPosted = true;
        break;
    case WmKeyDown:
        input->KeyDown(static_cast<int>(message.wParam));
        break;
    case WmKeyUp:
        input->KeyUp(static_cast<int>(message.wParam));
        break;
    case WmMouseMove:
        if (mSettings.fullscreen) {
            int x = 0, y = 0;
            // Fullscreen reads the global mouse position instead of the coordinates the message
            // carries.
            SDL_GetGlobalMouseState(&x, &y);
            input->MouseMove(x, y);
        } else {
            input->MouseMove(message.x, message.y);
        }
        break;
    case WmLButtonDown:
        input->ButtonDown(MouseButton::Left);
        break;
    case WmLButtonUp:
        input->ButtonUp(MouseButton::Left);
        break;
    case WmRButtonDown:
        input->ButtonDown(MouseButton::Right);
        break;
    case WmRButtonUp:
        input->ButtonUp(MouseButton::Right);
        break;
    default:
        // Messages the switch does not handle go to the device while one exists.
        if (mDevice)
            mDevice->OnWindowMessage(message);
        break;
    }
}

bool CWin32Window::TakeQuitPosted() {
    // Read and clear: each close is reported once.
    const bool posted = mQuitPosted;
    mQuitPosted = false;
    return posted;
}

} // namespace engine::core
