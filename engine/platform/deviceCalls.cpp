/*
 * Expands the device call list into two tables indexed by the enumerator's value, one holding each
 * call's name as text and one holding its argument count. Lookups answer from those tables and
 * fall back to a default for values past the list.
 */
#include "engine/platform/deviceCalls.h"

namespace engine::platform {

namespace {

// Counts runs of non-space characters, so '|' joins alternatives into one label:
// "offset|face|level size|level flags" gives 3 and "" gives 0.
constexpr int WordCount(const char* labels) {
    int words = 0;
    for (bool inWord = false; *labels != '\0'; ++labels) {
        const bool letter = *labels != ' ';
        words += letter && !inWord;
        inWord = letter;
    }
    return words;
}

constexpr const char* kNames[] = {
#define KOVRA_DEVICE_CALL_NAME(name, arguments) #name,
    KOVRA_DEVICE_CALLS(KOVRA_DEVICE_CALL_NAME)
#undef KOVRA_DEVICE_CALL_NAME
};

constexpr int kArgumentCounts[] = {
#define KOVRA_DEVICE_CALL_ARGUMENTS(name, arguments) WordCount(arguments),
    KOVRA_DEVICE_CALLS(KOVRA_DEVICE_CALL_ARGUMENTS)
#undef KOVRA_DEVICE_CALL_ARGUMENTS
};

} // namespace

const char* CallName(DeviceCall call) {
    const auto index = static_cast<std::size_t>(call);
    // Count itself and every larger value fall outside both tables.
    return index < kDeviceCallCount ? kNames[index] : "?";
}

int ArgumentCount(DeviceCall call) {
    const auto index = static_cast<std::size_t>(call);
    return index < kDeviceCallCount ? kArgumentCounts[index] : 0;
}

} // namespace engine::platform
