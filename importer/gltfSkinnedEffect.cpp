/*
 * Builds the effect script text for a skinned mesh from the material's base colour, or from opaque
 * light grey when there is none. The text is formatted into a fixed buffer and returned as a
 * string. The script uses the skinnedLit effect with the pos, normal and bone streams, once as the
 * "Skinned" technique at priority 2 and once as "SkinnedSimple" at priority 1.
 */
#include "importer/gltfSkinnedEffect.h"

#include <cstdio>
#include <vector>

namespace kovra::importer {

std::string SkinnedEffectScript(const tinygltf::Model& model, int material) {
    // Kept as the colour when material is negative or out of range, or when its base colour factor
    // does not hold exactly four numbers.
    std::vector<double> colour{0.8, 0.8, 0.8, 1.0};
    if (material >= 0 && material < static_cast<int>(model.materials.size()) &&
        model.materials[material].pbrMetallicRoughness.baseColorFactor.size() == 4)
        colour = model.materials[material].pbrMetallicRoughness.baseColorFactor;
    // snprintf cuts the text at the buffer's end rather than writing past it.
    char text[600];
    std::snprintf(text, sizeof text,
                  "-- Imported: skinned by its skeleton; the material's base colour, lit by the "
                  "scene's first lamp.\n"
                  "local function skinned(technique)\n"
                  "  return { priority = 10, fx = \"skinnedLit\", tec = technique,\n"
                  "           streams = { \"pos\", \"normal\", \"bone\" },\n"
                  "           params = { { \"float4\", \"colour\", { %g, %g, %g, %g } } } }\n"
                  "end\n"
                  "\n"
                  "effect = {\n"
                  "  { priority = 2, pass = { skinned(\"Skinned\") } },\n"
                  "  { priority = 1, pass = { skinned(\"SkinnedSimple\") } },\n"
                  "}\n",
                  colour[0], colour[1], colour[2], colour[3]);
    return text;
}

} // namespace kovra::importer
