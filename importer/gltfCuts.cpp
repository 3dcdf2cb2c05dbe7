/*
 * Turns the scene's "kovra_cuts" extras into schedule text of "frame object" lines. CameraSchedule
 * gathers raw (frame, name) pairs from the list or the object form, checks each with Frame and the
 * camera map, sorts the usable ones by frame and makes sure frame 0 has a camera.
 */
#include "importer/gltfCuts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace kovra::importer {

namespace {

constexpr const char* kWhat = "scene extras: kovra_cuts ";

// Accepts a JSON number, or a string that strtod reads in full, such as 12 or "12"; any other
// value, null included, keeps -1 and is refused below.
std::optional<int> Frame(const tinygltf::Value& value) {
    double frame = -1.0;
    if (value.IsNumber())
        frame = value.GetNumberAsDouble();
    else if (value.IsString()) {
        const std::string& text = value.Get<std::string>();
        char* end = nullptr;
        frame = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0')
            return std::nullopt;
    }
    // Only whole, non-negative frames below 1e9 pass, which keeps the int cast in range; NaN fails
    // every comparison and is refused as well.
    if (!(frame >= 0.0 && frame < 1e9 && frame == std::floor(frame)))
        return std::nullopt;
    return static_cast<int>(frame);
}

} // namespace

std::string CameraSchedule(const tinygltf::Value& extras,
                           const std::map<std::string, std::string>& cameras,
                           const std::string& first,
                           const std::function<void(const std::string&)>& warn) {
    // (frame, camera name) as the file gives them.
    std::vector<std::pair<tinygltf::Value, tinygltf::Value>> given;
    if (extras.IsObject() && extras.Has("kovra_cuts")) {
        const tinygltf::Value& cuts = extras.Get("kovra_cuts");
        if (cuts.IsArray()) {
            for (std::size_t i = 0; i < cuts.ArrayLen(); ++i) {
                const tinygltf::Value& cut = cuts.Get(static_cast<int>(i));
                // A malformed entry becomes a pair of null values, so the loop below warns about
                // it like any other unusable cut.
                if (cut.IsArray() && cut.ArrayLen() == 2)
                    given.emplace_back(cut.Get(0), cut.Get(1));
                else
                    given.emplace_back(); // reported below
            }
        } else if (cuts.IsObject()) {
            for (const std::string& frame : cuts.Keys())
                given.emplace_back(tinygltf::Value(frame), cuts.Get(frame));
        } else {
            warn(std::string(kWhat) + "is not a list of [frame, camera name] pairs; it is skipped");
        }
    }
    std::vector<std::pair<int, std::string>> schedule;
    for (const auto& [frameValue, nameValue] : given) {
        const std::optional<int> frame = Frame(frameValue);
        if (!frame || !nameValue.IsString()) {
            warn(std::string(kWhat) + "holds a cut that is not a [frame, camera name] pair of a "
                                      "whole frame and a name; it is skipped");
            continue;
        }
        const std::string& name = nameValue.Get<std::string>();
        const auto camera = cameras.find(name);
        if (camera == cameras.end()) {
            warn(std::string(kWhat) + "names no camera \"" + name + "\" (frame " +
                 std::to_string(*frame) + "); the cut is skipped");
            continue;
        }
        schedule.emplace_back(*frame, camera->second);
    }
    // Stable, so cuts given for the same frame keep the order they had in the file.
    std::stable_sort(schedule.begin(), schedule.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // E.g. cuts [[50, "B"]] with `first` "A" give the lines "0 " and A's object, then "50 " and
    // B's object; a cut of its own at frame 0 means `first` is not added.
    if (schedule.empty() || schedule.front().first > 0)
        schedule.insert(schedule.begin(), {0, first});
    std::string text;
    for (const auto& [frame, camera] : schedule)
        text += std::to_string(frame) + " " + camera + "\n";
    return text;
}

} // namespace kovra::importer
