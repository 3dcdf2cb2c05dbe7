/*
 * Declares one list of every device call with its argument labels and expands it into an enum.
 * Because the enum and the name and argument-count tables are built from the same list, they
 * always line up by position. Each enumerator's value is its position in the list, so inserting or
 * moving an entry changes the value of every later call for any code that stores or reads these
 * values as numbers.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::platform {

// Every Device call a recording or a tape names, with the labels of the
// numeric arguments a record keeps, in the order of the call's parameters.
// Lock and Unlock cover buffers (offset, size, flags), texture levels (level)
// and cube levels (face, level).
#define KOVRA_DEVICE_CALLS(X)                                                                      \
    X(TestCooperativeLevel, "")                                                                    \
    X(Reset, "width height backBufferFormat windowed multiSample")                                 \
    X(CreateVertexBuffer, "size usage")                                                            \
    X(CreateIndexBuffer, "size format usage")                                                      \
    X(CreateVertexDeclaration, "elementCount")                                                     \
    X(CreateTexture, "width height levels format usage")                                           \
    X(CreateCubeTexture, "edgeLength levels format")                                               \
    X(CreateDepthStencilSurface, "width height format multiSample")                                \
    X(CreateProgram, "")                                                                           \
    X(GetBackBuffer, "")                                                                           \
    X(GetDepthStencilSurface, "")                                                                  \
    X(SetRenderTarget, "index")                                                                    \
    X(GetRenderTarget, "index")                                                                    \
    X(SetDepthStencilSurface, "")                                                                  \
    X(SetViewport, "left top right bottom")                                                        \
    X(StretchRect, "left top right bottom")                                                        \
    X(Clear, "flags color z stencil")                                                              \
    X(BeginScene, "")                                                                              \
    X(EndScene, "")                                                                                \
    X(Present, "")                                                                                 \
    X(SaveSurfaceToPng, "")                                                                        \
    X(ReadSurface, "")                                                                             \
    X(SetTransform, "state")                                                                       \
    X(SetCullMode, "mode")                                                                         \
    X(ApplyRenderStates,                                                                           \
      "zEnable zWriteEnable cullMode alphaBlendEnable alphaTestEnable fillMode")                   \
    X(SetVertexDeclaration, "")                                                                    \
    X(SetStreamSource, "offset stride")                                                            \
    X(SetIndices, "")                                                                              \
    X(DrawIndexedPrimitive, "type baseVertexIndex minIndex numVertices startIndex primitiveCount") \
    X(DrawPrimitive, "type startVertex primitiveCount")                                            \
    X(SetProgram, "")                                                                              \
    X(SetUniform, "location type count value0 value1 value2")                                      \
    X(SetTexture, "unit")                                                                          \
    X(SetSamplerState, "unit minFilter magFilter mipFilter addressU addressV")                     \
    X(Lock, "offset|face|level size|level flags")                                                  \
    X(Unlock, "level")                                                                             \
    X(GetSurfaceLevel, "level")

// Enumerators come out in list order from 0: TestCooperativeLevel is 0, Reset is 1, and
// GetSurfaceLevel, the 37th entry, is 36. Count follows the last entry and equals 37. The
// std::uint8_t base holds 256 values, so the list must stay under 256 entries for Count to fit.
enum class DeviceCall : std::uint8_t {
// Each X(name, labels) entry becomes one enumerator. The labels are dropped here and only counted
// in the tables.
#define KOVRA_DEVICE_CALL_ENUMERATOR(name, arguments) name,
    KOVRA_DEVICE_CALLS(KOVRA_DEVICE_CALL_ENUMERATOR)
#undef KOVRA_DEVICE_CALL_ENUMERATOR
        Count
};

// Size of the name and argument tables, and the bound that CallName and ArgumentCount check an
// index against.
inline constexpr std::size_t kDeviceCallCount = static_cast<std::size_t>(DeviceCall::Count);

// "Clear"; "?" for a value outside the list.
const char* CallName(DeviceCall call);
// How many numeric arguments a record of `call` keeps.
int ArgumentCount(DeviceCall call);

} // namespace engine::platform
