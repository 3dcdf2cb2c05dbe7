// kovra-import [--music FILE] SCENE.gltf|SCENE.glb SHOWDIR: a glTF 2.0 scene
// as a show folder.
#include "importer/gltfShow.h"

#include <iostream>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    std::string music;
    // --music is recognised only as the first argument and only with exactly two arguments after
    // it; shifting argv by two leaves the plain two-argument form for the check below.
    if (argc == 5 && std::string(argv[1]) == "--music") {
        music = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::cerr << "usage: kovra-import [--music FILE.mp3] SCENE.gltf|SCENE.glb SHOWDIR\n";
        return 1;
    }
    // Any std::exception from the import is reported on stderr and ends with status 1.
    try {
        kovra::importer::ImportGltf(argv[1], argv[2], std::cerr, music);
    } catch (const std::exception& e) {
        std::cerr << "kovra-import: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
